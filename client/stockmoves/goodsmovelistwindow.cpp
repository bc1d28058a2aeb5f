/*
 * Describes the goods move list as data for the shared bill list: two SQL statements, the columns
 * and captions, and the functions to run. declaration() is static because the constructor passes
 * its result to the base class before the window itself exists. Executing and cancelling go to
 * LedgerActions, opening runs a GoodsMoveEditor modally, and printing goes through
 * StockMovePrints.
 */
#include "client/stockmoves/goodsmovelistwindow.h"

#include "client/data/ledger/ledgeractions.h"
#include "client/stockmoves/goodsmoveeditor.h"
#include "client/stockmoves/stockmoveprints.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// StorageInfo is joined twice, as C for the source and as D for the destination. The left joins
// keep a move in the list when its user or storage row is gone. 2>1 holds for every row, so a
// further condition can be added with And.
const auto MoveList = uR"(Select A.*, B.UserName, C.StorageName As SourceStorageName, D.StorageName As DestStorageName
  From ((GoodsMove A Left Join UserInfo B On (A.UserID=B.UserID))
       Left Join StorageInfo C On (A.SourceStorageID=C.StorageID))
       Left Join StorageInfo D On (A.DestStorageID=D.StorageID)
 Where 2>1)"_s;

// TotalPrice has no Else branch: 3 moved at 2.50 gives 7.50, but a zero or null amount or price
// gives null instead of 0.
const auto MoveLines = uR"(Select A.*, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.GoodsTypeID, C.GoodsTypeName, D.GoodsUnitName,
       Case When A.MoveAmount<>0 And A.Price<>0 Then A.MoveAmount*A.Price End As TotalPrice
  From ((GoodsMoveDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID))
       Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)
 Where A.MoveID=:key Order By A.MoveDetailID)"_s;
} // namespace

BillListDeclaration GoodsMoveListWindow::declaration()
{
    BillListDeclaration d;
    d.windowName = u"Fm_GoodsMove"_s;
    d.title = u"库存调拨"_s;
    d.kind = &BillKinds::GoodsMove;
    d.statement = MoveList;
    d.defaultOrder = u"A.MoveID Desc"_s;
    d.defaultType = 0;
    d.periodSearch = false;
    d.exportable = false;
    GridColumn executed = column(u"IsExec"_s, u"是否执行"_s, 60);
    executed.editor = GridColumn::Editor::Check;
    d.columns = {column(u"MoveCode"_s, u"调拨单号"_s, 150), column(u"SourceStorageName"_s, u"源仓库"_s, 100),
                 column(u"DestStorageName"_s, u"目标仓库"_s, 100), dateColumn(u"MoveDate"_s, u"调拨日期"_s, 90),
                 column(u"Manager"_s, u"经办人"_s, 80), column(u"UserName"_s, u"制单人"_s, 80), executed,
                 column(u"Remark"_s, u"备注"_s, 200),
                 GridColumn{u"MoveID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}};
    d.postedFlagField = u"IsExec"_s;
    d.detailCaption = u"调拨明细"_s;
    d.detailColumns = {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 90),
                       column(u"Spec"_s, u"商品规格"_s, 90), column(u"Model"_s, u"商品型号"_s, 90),
                       column(u"GoodsUnitName"_s, u"单位"_s, 50), sumColumn(u"Amount"_s, u"数量"_s, 80),
                       sumColumn(u"MoveAmount"_s, u"调拨数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
                       sumColumn(u"TotalPrice"_s, u"总价"_s, 90), column(u"Remark"_s, u"备注"_s, 160)};
    d.detailStatement = MoveLines;
    d.deleteQuestion = u"您确信要删除此调拨单吗?"_s;
    d.postCaption = u"执行(&E)"_s;
    d.postMenuCaption = u"执行(&F)"_s;
    d.postQuestion = u"您确信要执行吗?数据执行后将不能再修改"_s;
    d.post = LedgerActions::executeGoodsMove;
    d.unpostMenuCaption = u"取消执行"_s;
    d.unpostQuestion = u"您确信取消执行吗?"_s;
    d.unpost = LedgerActions::cancelGoodsMove;
    d.unpostDoneMessage = u"取消执行操作完成!"_s;
    // A bill ID of 0 asks for a new move. The editor runs only if its data could be read;
    // otherwise it has already shown the error.
    d.openEditor = [](QWidget *parent, int, int billId) {
        GoodsMoveEditor editor(parent);
        if (billId == 0 ? editor.openNewMove() : editor.openMove(billId))
            editor.exec();
    };
    d.printBill = [](QWidget *parent, int billId) { StockMovePrints::printGoodsMove(parent, billId); };
    // The same number goodsMoveReport() passes as the type when it asks for the print layout.
    d.reportType = 4;
    d.designDefault = 1;
    return d;
}

GoodsMoveListWindow::GoodsMoveListWindow(QWidget *parent)
    : BillListWindow(declaration(), parent)
{
    resize(1100, 640);
    reload();
}
