/*
 * Configures the general bill list for stock-in bills. Nearly all behaviour is data: declaration
 * fills a BillListDeclaration with statements, filter conditions, columns, questions and
 * callbacks, and the base class BillListWindow works from it. Posting and unposting go to
 * LedgerActions, while editing, printing and export go to functions of this area. The window
 * itself adds one action, which opens the formula viewer through the window table.
 * StockInList::refresh lets other code update an open list by its window name.
 */
#include "client/stockin/depositingwindow.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/stockinlist.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/shell/mainwindow.h"
#include "client/shell/windowfactories.h"
#include "client/stockin/depostingbill.h"
#include "client/stockin/stockbillprint.h"
#include "client/stockin/stockinexport.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace StockInList {

void refresh()
{
    // The name has to equal windowName in declaration, or the open list is not found.
    BillListWindow::refreshOpen(u"Fm_Depositing"_s);
}

}

namespace {

const auto FormulasCommand = u"formulaView"_s;

// "查看配方": the read-only formula viewer, through the window table, so this area needs no link to it.
void openFormulas(QWidget *parent)
{
    // With a main window the command takes the normal way of opening. The rest of the function
    // serves the case where none exists and creates the window straight from its factory.
    if (MainWindow *main = MainWindow::instance()) {
        main->openWindow(FormulasCommand);
        return;
    }
    const WindowFactory *factory = findWindowFactory(FormulasCommand);
    if (!factory)
        return;
    // Only a modal window gets the parent; other kinds become top-level windows. Without an owner
    // to delete them, they depend on WA_DeleteOnClose below.
    QWidget *window = factory->create(factory->kind == WindowKind::Modal ? parent : nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace

BillListDeclaration DepositingWindow::declaration()
{
    BillListDeclaration d;
    d.windowName = u"Fm_Depositing"_s;
    d.title = u"入库管理"_s;
    d.kind = &BillKinds::StockIn;
    d.statement = StockInList::BillStatement;
    // Columns with the prefix A refer to an alias in BillStatement and have to follow it if that
    // statement changes.
    d.dateColumn = u"A.StockDate"_s;
    d.defaultOrder = u"StockBillID Desc"_s;
    d.statusText = u"入库记录可先保存暂不执行出库操作,记录入库后将不能再做任何修改"_s;
    d.typeLabel = u"入库方式"_s;
    d.typeTable = u"StockType"_s;
    // typeKey and typeText are columns of the lookup table StockType, which fills the type choice;
    // typeColumn is the bill's own column that the chosen key is compared with.
    d.typeKey = u"StockTypeID"_s;
    d.typeText = u"StockTypeName"_s;
    d.typeColumn = u"A.StockTypeID"_s;
    d.defaultType = 1;
    // A bill matches when at least one of its lines has such a goods, and In lists it once even if
    // three lines match. The inner A is StockDetail and hides the outer alias of the same name;
    // the placeholder name is part of the contract with the code that binds it.
    d.goodsNameCondition = u"StockBillID In (Select A.StockBillID From StockDetail A,GoodsInfo B Where A.GoodsID=B.GoodsID And B.GoodsName like :goodsName)"_s;
    d.goodsCodeCondition = u"StockBillID In (Select A.StockBillID From StockDetail A,GoodsInfo B Where A.GoodsID=B.GoodsID And B.GoodCode like :goodsCode)"_s;
    d.paperColumn = u"A.PaperCode"_s;
    d.partyLabel = u"供货商"_s;
    d.partyCondition = StockInList::PartyCondition;
    d.postedStateCaption = u"已入库"_s;
    d.unpostedStateCaption = u"未入库"_s;
    d.postedFlagField = u"IsSent"_s;

    // IsSent is both this check column and postedFlagField above, so the statement has to deliver
    // it under that name.
    GridColumn posted = column(u"IsSent"_s, u"是否入库"_s, 60);
    posted.editor = GridColumn::Editor::Check;
    d.columns = {column(u"StockBillCode"_s, u"入库单号"_s, 150), column(u"StockTypeName"_s, u"入库方式"_s, 100),
                 column(u"PaperCode"_s, u"原始单号"_s), column(u"CustomerName"_s, u"单位或部门名称"_s, 140),
                 dateColumn(u"StockDate"_s, u"进货日期"_s), column(u"Manager"_s, u"经办人"_s, 70),
                 column(u"UserName"_s, u"制单人"_s, 70), column(u"StorageName"_s, u"收入仓库"_s), posted,
                 column(u"Carriage"_s, u"运费"_s, 70), column(u"OtherCharge"_s, u"其他费用"_s, 70),
                 sumColumn(u"ShouldPay"_s, u"应付"_s), sumColumn(u"RealPay"_s, u"实付"_s),
                 column(u"Director"_s, u"主管"_s, 60), column(u"FinanceStaff"_s, u"财务"_s, 60),
                 column(u"BookKeeper"_s, u"记帐"_s, 60), column(u"StoreKeeper"_s, u"保管"_s, 60),
                 column(u"Remark"_s, u"备注"_s, 150)};
    // Counts the bills in the footer under the bill code. It has to follow the assignment of
    // d.columns, which replaces the whole list.
    d.columns.first().footer = GridColumn::Footer::Count;
    d.detailCaption = u"入库明细"_s;
    d.detailColumns = {column(u"GoodsName"_s, u"商品名称"_s, 150), column(u"GoodCode"_s, u"商品编码"_s),
                       column(u"Spec"_s, u"商品规格"_s), column(u"Model"_s, u"商品型号"_s),
                       column(u"GoodsUnitName"_s, u"单位"_s, 50), dateColumn(u"ProduceDate"_s, u"生产日期"_s),
                       sumColumn(u"Amount"_s, u"数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
                       sumColumn(u"TotalPrice"_s, u"总价"_s, 90), column(u"StorageName"_s, u"收入仓库"_s),
                       column(u"Width"_s, u"宽"_s, 50), column(u"Height"_s, u"高"_s, 50), column(u"Area"_s, u"面积"_s, 50),
                       column(u"Remark"_s, u"备注"_s, 150)};
    d.detailStatement = StockInList::LineStatement;

    d.deleteQuestion = u"您确信要删除此入库单吗"_s;
    d.postCaption = u"入库(&I)"_s;
    d.postMenuCaption = u"入库(&F)"_s;
    d.postQuestion = u"您确信入库吗?数据入库后将不能再修改"_s;
    d.post = LedgerActions::postStockBill;
    d.unpostMenuCaption = u"取消入库(&C)"_s;
    d.unpostQuestion = u"您确信取消入库吗?数据取消入库后将会影响库存数量"_s;
    d.unpost = LedgerActions::unpostStockBill;
    d.openEditor = [](QWidget *parent, int typeId, int billId) { OpenStockBillEditor(parent, typeId, billId); };
    d.printBill = PrintStockBill;
    d.exportBills = exportStockInBills;
    d.reportType = 1;
    d.designDefault = 1;
    // The numbers are the subKind handed to designLayout, which looks them up as StockTypeID; they
    // have to agree with the keys in StockType.
    d.designEntries = {{u"采购收货入库报表"_s, 1}, {u"销售退货入库报表"_s, 2}, {u"生产产品入库报表"_s, 3},
                       {u"领用退货入库报表"_s, 4}, {u"借货入库报表"_s, 5},     {u"借出还入报表"_s, 6}};
    d.designHelpCaption = u"报表设计帮助"_s;
    // Entry 2 binds :t to 2 and reads that type's name for the layout. A DbError is swallowed on
    // purpose: typeName stays empty and the designer still gets a layout.
    d.designLayout = [](int subKind) {
        QString typeName;
        try {
            typeName = QueryScalarText(Database::connection(), u"Select StockTypeName From StockType Where StockTypeID=:t"_s,
                                       {{u":t"_s, subKind}});
        } catch (const DbError &) {
        }
        return StockBillPrint::builtInLayout(subKind, typeName);
    };
    // Field names paired with the captions offered for report design. Some captions differ from
    // the list's: StockDate reads 收货日期 here but 进货日期 there, and TotalPrice 金额 instead of 总价.
    d.designFields = {{u"RecNo"_s, u"序号"_s},          {u"GoodsName"_s, u"商品名称"_s},   {u"GoodCode"_s, u"商品编码"_s},
                      {u"Spec"_s, u"商品规格"_s},       {u"Model"_s, u"商品型号"_s},       {u"GoodsTypeName"_s, u"商品分类"_s},
                      {u"GoodsUnitName"_s, u"单位"_s},  {u"Amount"_s, u"数量"_s},          {u"Price"_s, u"单价"_s},
                      {u"TotalPrice"_s, u"金额"_s},     {u"Remark"_s, u"备注"_s},          {u"StockBillCode"_s, u"入库单号"_s},
                      {u"PaperCode"_s, u"原始单号"_s},  {u"StockDate"_s, u"收货日期"_s},   {u"StockTypeName"_s, u"入库方式"_s},
                      {u"CustomerName"_s, u"单位或部门名称"_s}, {u"PartyLabel"_s, u"单位标签"_s},
                      {u"StorageName"_s, u"收货仓库"_s}, {u"Manager"_s, u"经办人"_s},      {u"UserName"_s, u"制单人"_s},
                      {u"ShouldPay"_s, u"应付"_s},      {u"RealPay"_s, u"实付"_s},         {u"Carriage"_s, u"运费"_s},
                      {u"OtherCharge"_s, u"其他费用"_s}, {u"TotalBalance"_s, u"累计应付"_s},
                      {u"CorpName"_s, u"公司名称"_s}};
    return d;
}

DepositingWindow::DepositingWindow(QWidget *parent)
    : BillListWindow(declaration(), parent)
{
    m_formulas = addExtraAction(u"查看配方"_s, [this] { openFormulas(this); });
    // Enabled once the formula window is there to open.
    m_formulas->setEnabled(findWindowFactory(FormulasCommand) != nullptr);
}
