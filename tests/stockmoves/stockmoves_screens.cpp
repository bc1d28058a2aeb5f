// Shows the goods move, stock check and opening stock windows over a small SQLite ledger
// and saves each as a PNG into the folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/openingstockrows.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/reports/preview/reportpreview.h"
#include "client/shell/editor/openingstockeditor.h"
#include "client/stockmoves/fm_goodmovedetailedit.h"
#include "client/stockmoves/fm_selectmoverecord.h"
#include "client/stockmoves/fm_selectstockrecord.h"
#include "client/stockmoves/fm_stockmapfield.h"
#include "client/stockmoves/goodsmoveeditor.h"
#include "client/stockmoves/goodsmovelistwindow.h"
#include "client/stockmoves/openingstockwindow.h"
#include "client/stockmoves/stockcheckeditor.h"
#include "client/stockmoves/stockchecklistwindow.h"
#include "client/stockmoves/stockmoveprints.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/screenshots.h"

#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

namespace {
// Inserts a valid product and returns its GoodsID. Each row points at goods type 1 and unit 1, so
// main inserts a type and a unit before the first call. Model is derived from the code, as in
// WJ001-X.
int goods(const QString &name, const QString &code, const QString &spec)
{
    return insertReturningKey(Database::connection(),
                              u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, GoodsTypeID, GoodsUnitID, IsValid) "
                              "Values (:n, :c, :s, :m, 1, 1, 1)"_s,
                              u"GoodsID"_s, {{u":n"_s, name}, {u":c"_s, code}, {u":s"_s, spec}, {u":m"_s, code + u"-X"_s}});
}
} // namespace

int main(int argc, char **argv)
{
    // Declared before any window: locals are destroyed in reverse order, so the session outlives
    // every editor and list below.
    ScreenShots::Session session(argc, argv, u"/tmp/stockmoves-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    // Signs the user in by hand, without a login window. The row for UserID 1 is added further
    // down if the database lacks it.
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;

    runBound(db, u"Insert Into GoodsType (GoodsTypeName) Values ('五金工具')"_s);
    runBound(db, u"Insert Into GoodsUnit (GoodsUnitName) Values ('把')"_s);
    if (queryScalar(db, u"Select Count(*) From UserInfo Where UserID=1"_s).toInt() == 0)
        runBound(db, u"Insert Into UserInfo (UserName, LoginName, IsValid) Values ('张明', 'zhangming', 1)"_s);
    // Old company rows go first, which leaves exactly one.
    runBound(db, u"Delete From CompanyInfo"_s);
    runBound(db, u"Insert Into CompanyInfo (ShortName, FullName) Values ('永康五金', '永康五金贸易有限公司')"_s);
    const int north = Fx::storage(u"北京总仓"_s), south = Fx::storage(u"上海分仓"_s);
    runBound(db, u"Update StorageInfo Set StorageCode='BJ' Where StorageID=:s"_s, {{u":s"_s, north}});
    const int wrench = goods(u"活动扳手"_s, u"WJ001"_s, u"10寸"_s);
    const int pliers = goods(u"尖嘴钳"_s, u"WJ002"_s, u"6寸"_s);
    const int tape = goods(u"钢卷尺"_s, u"WJ003"_s, u"5米"_s);
    const auto ctx = Fx::context(QDate::currentDate());
    // Each entry is goods, storage, quantity and price. The two bills make five batches, three in
    // the north storage and two in the south, and all later pictures build on them.
    LedgerActions::postStockBill(db, ctx, Fx::stockBill({{wrench, north, 100, 21.5}, {pliers, north, 40, 9.8}, {tape, north, 60, 6.2}}));
    LedgerActions::postStockBill(db, ctx, Fx::stockBill({{wrench, south, 30, 22}, {tape, south, 10, 6.5}}));

    // A move saved through the editor, then executed; a second one left open.
    GoodsMoveEditor moveEditor;
    moveEditor.openNewMove();
    moveEditor.setFieldValues({{u"SourceStorageID"_s, north}, {u"DestStorageID"_s, south}, {u"Manager"_s, u"李强"_s},
                               {u"PaperCode"_s, u"YD-0301"_s}, {u"Remark"_s, u"补充上海分仓"_s}});
    {
        // The picker is on the stack yet has the editor as parent. Its own scope ends first, so it
        // leaves the parent's child list before the editor is destroyed.
        Fm_SelectMoveRecord picker(north, &moveEditor);
        picker.setTarget(moveEditor.lines());
        picker.setTicked(0, true);
        picker.setTicked(2, true);
        shoot(&picker, u"move-picker.png"_s);
        picker.accept();
    }
    moveEditor.lines()->setValue(db, 0, u"MoveAmount"_s, 25);
    moveEditor.lines()->setValue(db, 1, u"MoveAmount"_s, 12.5);
    moveEditor.save();
    shoot(&moveEditor, u"move-editor.png"_s);
    {
        Fm_GoodMoveDetailEdit line(u"活动扳手"_s, u"WJ001"_s, 100, 25, u"急用"_s, &moveEditor);
        shoot(&line, u"move-line.png"_s);
    }
    moveEditor.execute();
    shoot(&moveEditor, u"move-editor-executed.png"_s);
    // The key is kept because the list selection and the print further down look the move up by
    // it.
    const int executed = moveEditor.billId();
    GoodsMoveEditor second;
    second.openNewMove();
    second.setFieldValues({{u"SourceStorageID"_s, south}, {u"DestStorageID"_s, north}, {u"Manager"_s, u"王芳"_s}});
    // Lines can also be appended from field maps without a picker. This move is saved but not
    // executed, so the list shows one open move beside the executed one.
    second.lines()->appendLines(db, {{{u"GoodsID"_s, pliers}, {u"GoodsName"_s, u"尖嘴钳"_s}, {u"Amount"_s, 5},
                                      {u"MoveAmount"_s, 5}, {u"Price"_s, 9.8}, {u"StorageID"_s, south}}});
    second.save();

    GoodsMoveListWindow moves;
    moves.resize(1150, 560);
    moves.reload();
    moves.selectKey(executed);
    shoot(&moves, u"move-list.png"_s);
    {
        // The report is built from the database by key, so it prints the stored move and not what
        // the editor holds.
        ReportPreview preview(StockMovePrints::goodsMoveReport(db, executed));
        preview.resize(900, 700);
        shoot(&preview, u"move-print.png"_s);
    }

    // A check of several storages with a gain and a loss.
    StockCheckEditor checkEditor;
    checkEditor.openNewCheck();
    // StorageID -99 marks a check that is not tied to one storage; the picker below is given the
    // same value.
    checkEditor.setFieldValues({{u"StorageID"_s, -99}, {u"Title"_s, u"三月月末盘点"_s}, {u"Manager"_s, u"李强"_s}});
    {
        Fm_SelectStockRecord picker(-99, &checkEditor);
        picker.setTarget(checkEditor.lines());
        picker.setTicked(0, true);
        picker.setTicked(1, true);
        // Row 4 exists because the two bills made five batches and the move emptied none: it took
        // 25 and 12.5 from batches of at least 40.
        picker.setTicked(4, true);
        shoot(&picker, u"check-picker.png"_s);
        picker.accept();
    }
    checkEditor.lines()->setValue(db, 0, u"CheckAmount"_s, 48);
    checkEditor.lines()->setValue(db, 1, u"CheckAmount"_s, 41);
    checkEditor.lines()->setValue(db, 2, u"Remark"_s, u"破损两把"_s);
    checkEditor.save();
    shoot(&checkEditor, u"check-editor.png"_s);
    checkEditor.pages()->setCurrentIndex(1);
    shoot(&checkEditor, u"check-editor-batches.png"_s);
    const int check = checkEditor.billId();
    // Updates the stock through the ledger, not the editor, so both editor pictures above show the
    // check before its update. The list opened next reads the result.
    LedgerActions::updateStockCheck(db, ctx, check);
    StockCheckListWindow checks;
    checks.resize(1150, 560);
    checks.reload();
    checks.selectKey(check);
    shoot(&checks, u"check-list.png"_s);
    {
        ReportPreview preview(StockMovePrints::stockCheckReport(db, check));
        preview.resize(900, 700);
        shoot(&preview, u"check-print.png"_s);
    }

    // Opening stock: rows typed and imported, some updated.
    const int third = Fx::storage(u"广州仓"_s);
    QList<int> rows;
    // The order of this list matters: the first two rows are posted below, and the third, 30 tapes
    // at 6, is the one opened in the row editor.
    for (const auto &[g, s, a, p] : QList<std::tuple<int, int, double, double>>{
             {wrench, north, 20, 21}, {pliers, south, 15, 9.5}, {tape, third, 30, 6}, {wrench, third, 8, 21.8}})
        rows << Fx::openingRow(g, s, a, p);
    // Without a Where clause this dates all opening rows today.
    runBound(db, u"Update StockInit Set InitDate=:d"_s, {{u":d"_s, QDate::currentDate()}});
    // mid(0, 2) takes the north wrenches and south pliers. The two rows of the third storage stay
    // unposted, so the list shows both states.
    LedgerActions::postOpeningStock(db, ctx, rows.mid(0, 2));
    OpeningStockWindow opening;
    opening.resize(1150, 480);
    opening.reload();
    shoot(&opening, u"opening-list.png"_s);
    {
        OpeningStockEditor row(rows.at(2));
        shoot(&row, u"opening-editor.png"_s);
    }
    {
        Fm_StockMapField map;
        // STOCKMOVES_FIXTURES must be defined by the build as a string literal, since
        // QStringLiteral accepts nothing else. The workbook is opened for the picture and not
        // imported.
        map.openWorkbook(QStringLiteral(STOCKMOVES_FIXTURES) + u"/opening-stock.xlsx"_s);
        shoot(&map, u"opening-import.png"_s);
    }
    return 0;
}
