#include "client/stockmoves/stockchecklistwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/documents/billstore.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/gridmodel.h"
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

LedgerContext clientContext()
{
    return {currentUser().CurrentUserID, QDate::currentDate()};
}
} // namespace

StockCheckListWindow::StockCheckListWindow(QWidget *parent)
    : ListWindow(u"Fm_StockCheck"_s, u"库存盘点"_s, parent)
{
    GridColumn flag = column(u"IsUpdate"_s, u"是否更新"_s, 60);
    flag.editor = GridColumn::Editor::Check;
    setColumns({column(u"Title"_s, u"标题"_s, 160), column(u"StorageName"_s, u"盘点库房"_s, 100),
                dateColumn(u"CheckDate"_s, u"盘点日期"_s, 90), column(u"CheckCode"_s, u"盘点单号"_s, 150),
                column(u"UserID"_s, u"制单人"_s, 60), column(u"Manager"_s, u"经办人"_s, 80),
                sumColumn(u"Balance"_s, u"盘点盈亏"_s, 100), flag, column(u"Remark"_s, u"备注"_s, 180),
                GridColumn{u"CheckID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"CheckID"_s);
    setDefaultOrder(u"A.CheckID"_s);
    grid()->setRowColorRule(RowColors::postedWhen(u"IsUpdate"_s));
    setStandardCommands(false, false, false);

    const auto hasRow = [this] { return currentKey() != 0; };
    const auto open = [this] { return currentKey() != 0 && !updated(); };
    addCommand({u"添加(&A)"_s, u"添加(&A)"_s, [this] { addBill(); }});
    addCommand({u"删除(&D)"_s, u"删除(&D)"_s, [this] { deleteBill(); }, open});
    addCommand({u"修改(&E)"_s, u"修改(&E)"_s, [this] { editBill(); }, hasRow});
    addCommand({u"更新库存"_s, u"更新库存(&F)"_s, [this] { updateStock(); }, open});
    if (currentUser().CurrentUserID == 1)
        addCommand({{}, u"取消更新库存"_s, [this] { cancelUpdate(); }, [this] { return updated(); }});
    addCommand({u"打印(&P)"_s, u"打印(&P)"_s, [this] { printBill(); }, hasRow});
    setRowActivated([this] { editBill(); });

    setDetail(u"盘点明细"_s,
              {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 90),
               column(u"Spec"_s, u"商品规格"_s, 90), column(u"GoodsUnitName"_s, u"单位"_s, 50),
               dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90), sumColumn(u"Amount"_s, u"数量"_s, 80),
               sumColumn(u"CheckAmount"_s, u"盘点数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
               sumColumn(u"Balance"_s, u"盘点盈亏"_s, 90), column(u"StorageName"_s, u"所在仓库"_s, 90),
               column(u"Remark"_s, u"备注"_s, 160)},
              CheckLines);
    reloadOnStockChange();
    resize(1100, 640);
    reload();
}

ListQuery StockCheckListWindow::buildQuery() const
{
    return ListQuery(CheckList);
}

bool StockCheckListWindow::updated() const
{
    return currentValue(u"IsUpdate"_s).toInt() == 1;
}

void StockCheckListWindow::addBill()
{
    StockCheckEditor editor(this);
    if (!editor.openNewCheck())
        return;
    int saved = 0;
    connect(&editor, &BillEditor::saved, this, [&saved](int id) { saved = id; });
    editor.exec();
    reload();
    if (saved != 0)
        selectKey(saved);
}

void StockCheckListWindow::editBill()
{
    const int id = currentKey();
    if (id == 0)
        return;
    StockCheckEditor editor(this);
    if (!editor.openCheck(id))
        return;
    editor.exec();
    reload();
    selectKey(id);
}

void StockCheckListWindow::deleteBill()
{
    const int id = currentKey();
    if (id == 0 || updated())
        return;
    runAction(u"您确信要删除此盘点单吗?"_s, [id] { Bills::deleteBill(Database::connection(), BillKinds::StockCheck, id); });
}

void StockCheckListWindow::updateStock()
{
    const int id = currentKey();
    if (id == 0 || updated())
        return;
    runAction(u"您确信要更新库存吗?数据更新后将不能再修改"_s,
              [id] { LedgerActions::updateStockCheck(Database::connection(), clientContext(), id); });
}

void StockCheckListWindow::cancelUpdate()
{
    const int id = currentKey();
    if (id == 0 || !updated())
        return;
    runAction(u"您确信要取消更新库存吗?取消后将会改变库存"_s,
              [id] { LedgerActions::cancelStockCheck(Database::connection(), clientContext(), id); });
}

void StockCheckListWindow::printBill()
{
    const int id = currentKey();
    if (id != 0)
        StockMovePrints::printStockCheck(this, id);
}
