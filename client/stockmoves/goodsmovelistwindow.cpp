#include "client/stockmoves/goodsmovelistwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/documents/billstore.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/gridmodel.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stockmoves/goodsmoveeditor.h"
#include "client/stockmoves/stockmoveprints.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const auto MoveList = uR"(Select A.*, B.UserName, C.StorageName As SourceStorageName, D.StorageName As DestStorageName
  From ((GoodsMove A Left Join UserInfo B On (A.UserID=B.UserID))
       Left Join StorageInfo C On (A.SourceStorageID=C.StorageID))
       Left Join StorageInfo D On (A.DestStorageID=D.StorageID)
 Where 2>1)"_s;

const auto MoveLines = uR"(Select A.*, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.GoodsTypeID, C.GoodsTypeName, D.GoodsUnitName,
       Case When A.MoveAmount<>0 And A.Price<>0 Then A.MoveAmount*A.Price End As TotalPrice
  From ((GoodsMoveDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID))
       Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)
 Where A.MoveID=:key Order By A.MoveDetailID)"_s;

LedgerContext clientContext()
{
    return {currentUser().CurrentUserID, QDate::currentDate()};
}

GridColumn checkColumn(const QString &field, const QString &caption)
{
    GridColumn c = column(field, caption, 60);
    c.editor = GridColumn::Editor::Check;
    return c;
}
} // namespace

GoodsMoveListWindow::GoodsMoveListWindow(QWidget *parent)
    : ListWindow(u"Fm_GoodsMove"_s, u"库存调拨"_s, parent)
{
    setColumns({column(u"MoveCode"_s, u"调拨单号"_s, 150), column(u"SourceStorageName"_s, u"源仓库"_s, 100),
                column(u"DestStorageName"_s, u"目标仓库"_s, 100), dateColumn(u"MoveDate"_s, u"调拨日期"_s, 90),
                column(u"Manager"_s, u"经办人"_s, 80), column(u"UserName"_s, u"制单人"_s, 80),
                checkColumn(u"IsExec"_s, u"是否执行"_s), column(u"Remark"_s, u"备注"_s, 200),
                GridColumn{u"MoveID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"MoveID"_s);
    setDefaultOrder(u"A.MoveID Desc"_s);
    grid()->setRowColorRule(RowColors::postedWhen(u"IsExec"_s));
    setReportKind(4, 1, u"调拨单"_s);
    // "打印(&P)" prints the current bill, not the list.
    setStandardCommands(false, false, true);

    const auto hasRow = [this] { return currentKey() != 0; };
    const auto open = [this] { return currentKey() != 0 && !executed(); };
    addCommand({u" 添加(&A) "_s, {}, [this] { addBill(); }});
    addCommand({u"删除(&D)"_s, {}, [this] { deleteBill(); }, open});
    addCommand({u"修改(&E)"_s, {}, [this] { editBill(); }, hasRow});
    addCommand({u"执行(&E)"_s, u"执行(&F)"_s, [this] { execute(); }, open});
    if (currentUser().CurrentUserID == 1)
        addCommand({{}, u"取消执行"_s, [this] { cancelExecution(); }, [this] { return executed(); }});
    addCommand({u"打印(&P)"_s, {}, [this] { printBill(); }, hasRow});
    setRowActivated([this] { editBill(); });

    setDetail(u"调拨明细"_s,
              {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 90),
               column(u"Spec"_s, u"商品规格"_s, 90), column(u"Model"_s, u"商品型号"_s, 90),
               column(u"GoodsUnitName"_s, u"单位"_s, 50), sumColumn(u"Amount"_s, u"数量"_s, 80),
               sumColumn(u"MoveAmount"_s, u"调拨数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
               sumColumn(u"TotalPrice"_s, u"总价"_s, 90), column(u"Remark"_s, u"备注"_s, 160)},
              MoveLines);
    reloadOnStockChange();
    resize(1100, 640);
    reload();
}

ListQuery GoodsMoveListWindow::buildQuery() const
{
    return ListQuery(MoveList);
}

bool GoodsMoveListWindow::executed() const
{
    return currentValue(u"IsExec"_s).toInt() == 1;
}

void GoodsMoveListWindow::addBill()
{
    GoodsMoveEditor editor(this);
    editor.openNewMove();
    connect(&editor, &BillEditor::saved, this, [this](int id) {
        reload();
        selectKey(id);
    });
    editor.exec();
}

void GoodsMoveListWindow::editBill()
{
    const int id = currentKey();
    if (id == 0)
        return;
    GoodsMoveEditor editor(this);
    if (!editor.openMove(id))
        return;
    connect(&editor, &BillEditor::saved, this, [this, id] {
        reload();
        selectKey(id);
    });
    editor.exec();
    reload();
    selectKey(id);
}

void GoodsMoveListWindow::deleteBill()
{
    const int id = currentKey();
    if (id == 0 || executed())
        return;
    runAction(u"您确信要删除此调拨单吗?"_s, [id] { Bills::deleteBill(Database::connection(), BillKinds::GoodsMove, id); });
}

void GoodsMoveListWindow::execute()
{
    const int id = currentKey();
    if (id == 0 || executed())
        return;
    runAction(u"您确信要执行吗?数据执行后将不能再修改"_s,
              [id] { LedgerActions::executeGoodsMove(Database::connection(), clientContext(), id); });
}

void GoodsMoveListWindow::cancelExecution()
{
    const int id = currentKey();
    if (id == 0 || !executed())
        return;
    if (runAction(u"您确信取消执行吗?"_s, [id] { LedgerActions::cancelGoodsMove(Database::connection(), clientContext(), id); }))
        ShellMessages::inform(this, u"取消执行操作完成!"_s);
}

void GoodsMoveListWindow::printBill()
{
    const int id = currentKey();
    if (id != 0)
        StockMovePrints::printGoodsMove(this, id);
}
