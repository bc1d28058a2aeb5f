/*
 * Describes the stock check list for the shared bill list: its SQL, columns, captions and the
 * functions to run. Updating stock and cancelling that go to LedgerActions, while opening and
 * printing create their dialogs on demand. The editor posts through the same updateStockCheck(),
 * so a check can be updated from either place by the same rules. The constructor passes the
 * declaration to the base class, then loads the rows.
 */
#include "client/stockmoves/stockchecklistwindow.h"

#include "client/data/ledger/ledgeractions.h"
#include "client/stockmoves/stockcheckeditor.h"
#include "client/stockmoves/stockmoveprints.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A check over several storages names no storage row: it says so.
const auto CheckList = uR"(Select A.*, Case When A.StorageID=-99 Then '多个仓库' Else B.StorageName End As StorageName
  From StockCheck A Left Join StorageInfo B On (A.StorageID=B.StorageID)
 Where 2>1)"_s;

const auto CheckLines = uR"(Select A.*, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.GoodsTypeID, C.GoodsTypeName, D.GoodsUnitName,
       E.StorageName, (A.CheckAmount-A.Amount)*A.Price As Balance
  From (((StockCheckDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID))
       Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID))
       Left Join StorageInfo E On (A.StorageID=E.StorageID)
 Where A.CheckID=:key Order By A.CheckDetailID)"_s;
} // namespace

BillListDeclaration StockCheckListWindow::declaration()
{
    BillListDeclaration d;
    // StockCheckEditor refreshes the open list by this exact name after a save. Change it in both
    // places, or the list will not show the saved check until it is reloaded.
    d.windowName = u"Fm_StockCheck"_s;
    d.title = u"库存盘点"_s;
    d.kind = &BillKinds::StockCheck;
    d.statement = CheckList;
    d.defaultOrder = u"A.CheckID"_s;
    d.defaultType = 0;
    d.periodSearch = false;
    d.exportable = false;
    d.addCaption = u"添加(&A)"_s;
    GridColumn updated = column(u"IsUpdate"_s, u"是否更新"_s, 60);
    updated.editor = GridColumn::Editor::Check;
    // Balance here is the total stored with the check and arrives through A.*; the detail column
    // of the same name is computed for each line.
    d.columns = {column(u"Title"_s, u"标题"_s, 160), column(u"StorageName"_s, u"盘点库房"_s, 100),
                 dateColumn(u"CheckDate"_s, u"盘点日期"_s, 90), column(u"CheckCode"_s, u"盘点单号"_s, 150),
                 column(u"UserID"_s, u"制单人"_s, 60), column(u"Manager"_s, u"经办人"_s, 80),
                 sumColumn(u"Balance"_s, u"盘点盈亏"_s, 100), updated, column(u"Remark"_s, u"备注"_s, 180),
                 GridColumn{u"CheckID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}};
    // Must be a field the statement returns; the check box column above shows the same one.
    d.postedFlagField = u"IsUpdate"_s;
    d.detailCaption = u"盘点明细"_s;
    d.detailColumns = {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 90),
                       column(u"Spec"_s, u"商品规格"_s, 90), column(u"GoodsUnitName"_s, u"单位"_s, 50),
                       dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90), sumColumn(u"Amount"_s, u"数量"_s, 80),
                       sumColumn(u"CheckAmount"_s, u"盘点数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
                       sumColumn(u"Balance"_s, u"盘点盈亏"_s, 90), column(u"StorageName"_s, u"所在仓库"_s, 90),
                       column(u"Remark"_s, u"备注"_s, 160)};
    d.detailStatement = CheckLines;
    d.deleteQuestion = u"您确信要删除此盘点单吗?"_s;
    d.postCaption = u"更新库存"_s;
    d.postMenuCaption = u"更新库存(&F)"_s;
    d.postQuestion = u"您确信要更新库存吗?数据更新后将不能再修改"_s;
    d.post = LedgerActions::updateStockCheck;
    d.unpostMenuCaption = u"取消更新库存"_s;
    d.unpostQuestion = u"您确信要取消更新库存吗?取消后将会改变库存"_s;
    d.unpost = LedgerActions::cancelStockCheck;
    // ID 0 opens a new check, another ID a stored one. When opening fails the editor has shown the
    // error and is dropped without running.
    d.openEditor = [](QWidget *parent, int, int billId) {
        StockCheckEditor editor(parent);
        if (billId == 0 ? editor.openNewCheck() : editor.openCheck(billId))
            editor.exec();
    };
    d.printBill = [](QWidget *parent, int billId) { StockMovePrints::printStockCheck(parent, billId); };
    return d;
}

StockCheckListWindow::StockCheckListWindow(QWidget *parent)
    : BillListWindow(declaration(), parent)
{
    resize(1100, 640);
    reload();
}
