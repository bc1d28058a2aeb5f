/*
 * Drives the move, check and opening stock windows as a user would and compares messages, enabled
 * states and stock with what the ledger should hold. Qt Test runs init before each test, which
 * builds a fresh database with two storages and 10 pens at price 5 in the first, so no test
 * depends on another. The tests fill editors through pickers or insert bills directly, then save,
 * execute or cancel them. MessageLog gathers the texts the windows would show, and it must exist
 * before the action whose message is checked.
 */
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/shell/grid/datagrid.h"
#include "client/stockmoves/fm_selectmoverecord.h"
#include "client/stockmoves/fm_selectstockrecord.h"
#include "client/stockmoves/goodsmoveeditor.h"
#include "client/stockmoves/goodsmovelistwindow.h"
#include "client/stockmoves/openingstockwindow.h"
#include "client/stockmoves/stockcheckeditor.h"
#include "client/stockmoves/stockchecklistwindow.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Fx;

namespace {

int goodsNamed(const QString &name)
{
    return insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, IsValid) Values (:n, :c, 1)"_s,
                              u"GoodsID"_s, {{u":n"_s, name}, {u":c"_s, name + u"-1"_s}});
}

// Captions keep their shortcut marks, so a test has to look for 更新库存(&F) and not the bare words.
// Separators are left out.
QStringList menuCaptions(const ListWindow &window)
{
    QStringList captions;
    for (const QAction *action : window.menuActions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

// Returns null when no action has exactly this caption, shortcut mark included. Callers use the
// result at once, so the caption must match the menu's text.
QAction *menuAction(const ListWindow &window, const QString &caption)
{
    for (QAction *action : window.menuActions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

} // namespace

class TestStockMovesWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ShellTest::isolateSettings(); }
    void init();
    void cleanup() { Database::close(); }
    void moveEditorPicksSavesAndExecutes();
    void cancelOfferedToFirstUserOnly();
    void checkEditorShowsBalanceAndLocks();
    void openingWindowActsOnSelection();

private:
    // Keys of the two storages and the product. init sets them again for each test, because the
    // database is new each time.
    int m_s1 = 0, m_s2 = 0, m_pen = 0;
};

void TestStockMovesWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    currentUser().CurrentUserID = 1;
    currentUser().LoggedIn = true;
    m_s1 = storage(u"一号库"_s);
    m_s2 = storage(u"二号库"_s);
    m_pen = goodsNamed(u"钢笔"_s);
    // The expected numbers in the tests start from this batch: 10 pens at 5 in the first storage,
    // none in the second.
    LedgerActions::postStockBill(db(), context(), stockBill({{m_pen, m_s1, 10, 5}}, m_s1));
}

void TestStockMovesWindows::moveEditorPicksSavesAndExecutes()
{
    MessageLog messages;
    GoodsMoveEditor editor;
    QVERIFY(editor.openNewMove());
    editor.pickBatches();
    // value(0) yields an empty string when nothing was logged, so a missing message fails the
    // comparison instead of reading past the end.
    QCOMPARE(messages.texts().value(0), u"请先选择源仓库"_s);

    // Source and target are the same on purpose; the save further down must be refused for it.
    editor.setFieldValues({{u"SourceStorageID"_s, m_s1}, {u"DestStorageID"_s, m_s1}});
    Fm_SelectMoveRecord picker(m_s1, &editor);
    picker.setTarget(editor.lines());
    QCOMPARE(picker.rowCount(), 1);
    picker.textBox()->setText(u"墨水"_s);
    picker.search();
    QCOMPARE(picker.rowCount(), 0);
    // The search for ink hid the pen batch. Clearing the text and searching again brings it back,
    // so that row 0 can be ticked.
    picker.textBox()->clear();
    picker.search();
    picker.setTicked(0, true);
    picker.accept();
    QCOMPARE(editor.lines()->rowCount(), 1);
    // A picked line starts with the whole batch as its quantity to move, here 10.
    QCOMPARE(editor.lines()->value(0, u"MoveAmount"_s).toDouble(), 10.0);

    // Nothing is stored while the storages are the same.
    QVERIFY(!editor.save());
    QCOMPARE(messages.texts().last(), u"目标仓库与源仓库不能相同!"_s);
    QCOMPARE(count(u"GoodsMove"_s), 0);
    // A quantity of 0 is refused as it is typed.
    const QModelIndex moved = editor.lineGrid()->gridModel()->index(0, editor.lineGrid()->gridModel()->gridColumnOfField(u"MoveAmount"_s));
    QVERIFY(!editor.lineGrid()->gridModel()->setData(moved, 0));
    QCOMPARE(messages.texts().last(), u"调拨数量必须大于0!"_s);

    // Changes the target only; the source set earlier stays, which makes the storages differ.
    editor.setFieldValues({{u"DestStorageID"_s, m_s2}});
    editor.lines()->setValue(db(), 0, u"MoveAmount"_s, 4);
    QVERIFY(editor.saveWithMessage());
    QCOMPARE(messages.texts().last(), u"保存成功"_s);
    QVERIFY(editor.code().startsWith(u"DB-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"-00000"_s));
    QCOMPARE(editor.modeText(), u"Edit"_s);

    QVERIFY(editor.execute());
    QVERIFY(editor.isClosed());
    QVERIFY(!editor.executeButton()->isEnabled());
    QVERIFY(!editor.sourceBox()->isEnabled());
    // One quantity per batch: the second storage was empty and now holds a single batch of 4.
    QCOMPARE(retains(m_pen, m_s2), (QList<double>{4}));
    QVERIFY(!editor.lines()->flags(editor.lines()->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

void TestStockMovesWindows::cancelOfferedToFirstUserOnly()
{
    // Stores and executes the move through the ledger, without an editor. 3 of the 10 pens leave
    // the first storage.
    const int move = goodsMove(m_s1, m_s2, {{batches(m_pen, m_s1).first().detailId, 3}});
    LedgerActions::executeGoodsMove(db(), context(), move);
    {
        GoodsMoveListWindow list;
        list.selectKey(move);
        QVERIFY(menuCaptions(list).contains(u"取消执行"_s));
        QVERIFY(menuAction(list, u"取消执行"_s)->isEnabled());
        QVERIFY(!menuAction(list, u"执行(&F)"_s)->isEnabled());
        QVERIFY(!menuAction(list, u"删除(&D)"_s)->isEnabled());
        MessageLog messages;
        list.unpostBill();
        // The question is logged first and the cancel then runs to its end, so the log also
        // answers yes. The 3 pens return to their batch, 7 + 3 = 10, and no second batch appears.
        QCOMPARE(messages.texts(), (QStringList{u"您确信取消执行吗?"_s, u"取消执行操作完成!"_s}));
        QCOMPARE(retains(m_pen, m_s1), (QList<double>{10}));
    }
    // Set before the next two windows are built, so that their menus are made for user 2.
    currentUser().CurrentUserID = 2;
    GoodsMoveListWindow moves;
    StockCheckListWindow checks;
    QVERIFY(!menuCaptions(moves).contains(u"取消执行"_s));
    QVERIFY(!menuCaptions(checks).contains(u"取消更新库存"_s));
    QVERIFY(menuCaptions(checks).contains(u"更新库存(&F)"_s));
}

void TestStockMovesWindows::checkEditorShowsBalanceAndLocks()
{
    MessageLog messages;
    StockCheckEditor editor;
    QVERIFY(editor.openNewCheck());
    editor.pickBatches();
    QCOMPARE(messages.texts().value(0), u"请先选择盘点仓库!"_s);
    editor.setFieldValues({{u"StorageID"_s, -99}});
    Fm_SelectStockRecord picker(-99, &editor);
    QVERIFY(picker.storageBox()->isEnabled());
    picker.setTarget(editor.lines());
    picker.setTicked(0, true);
    picker.accept();
    editor.lines()->setValue(db(), 0, u"CheckAmount"_s, 12);     // +2 at 5
    // Balance is the difference times the price: (12 - 10) * 5 = 10.00.
    QCOMPARE(editor.balanceBox()->text(), u"10.00"_s);
    QVERIFY(!editor.save());
    QCOMPARE(messages.texts().last(), u"请输入盘点标题"_s);
    editor.setFieldValues({{u"Title"_s, u"月末盘点"_s}});
    // The batches page is filled only when it is first shown, so switching to page 1 triggers the
    // load.
    QVERIFY(!editor.batchesLoaded());
    editor.pages()->setCurrentIndex(1);
    QVERIFY(editor.batchesLoaded());

    // The last save was refused for the missing title, so the check is not stored yet. updateStock
    // stores it as well as changing the stock, and billId is valid afterwards.
    QVERIFY(editor.updateStock());
    QCOMPARE(messages.texts().last(), u"更新成功!"_s);
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{12}));
    const int check = editor.billId();
    QCOMPARE(queryScalar(db(), u"Select Balance From StockCheck Where CheckID=:id"_s, {{u":id"_s, check}}).toDouble(), 10.0);
    QCOMPARE(queryScalar(db(), u"Select StorageID From StockCheck Where CheckID=:id"_s, {{u":id"_s, check}}).toInt(), -99);

    // Opened again, the updated check is locked; saving changes nothing.
    StockCheckEditor again;
    QVERIFY(again.openCheck(check));
    QVERIFY(again.isClosed());
    QVERIFY(!again.storageBox()->isEnabled());
    QVERIFY(!again.saveWithMessage());
    QCOMPARE(messages.texts().last(), u"该盘点单已经更新库存,不能修改!"_s);
}

void TestStockMovesWindows::openingWindowActsOnSelection()
{
    const int ink = goodsNamed(u"墨水"_s);
    const int first = openingRow(m_pen, m_s1, 5, 2);
    const int noAmount = openingRow(ink, m_s2, 3, 1);
    // openingRow takes a number for the quantity, so the missing one has to be written by SQL.
    runBound(db(), u"Update StockInit Set Amount=Null Where InitID=:id"_s, {{u":id"_s, noAmount}});
    OpeningStockWindow window;
    window.reload();
    QCOMPARE(window.grid()->gridModel()->rowCount(), 2);
    window.grid()->view()->selectAll();
    QCOMPARE(window.selectedKeys().size(), 2);

    MessageLog messages;
    window.editRow();
    QCOMPARE(messages.texts().last(), u"请选择单条记录进行修改!"_s);
    window.updateRows();
    QCOMPARE(messages.texts().last(), u"商品“墨水”(库房“二号库”)的期初记录没有数量,不能更新到库存!"_s);
    // One row without a quantity stops the whole update: the pen row is complete but stays
    // unposted too.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From StockInit Where IsImport=1"_s).toInt(), 0);

    window.selectKey(first);
    // Both rows are still selected from selectAll. Clearing and selecting the current row leaves
    // only the pen row to update.
    window.grid()->view()->clearSelection();
    window.grid()->view()->selectRow(window.grid()->currentRow());
    window.updateRows();
    // Opening stock becomes a batch of its own, so the result is 10 and 5 rather than one batch of
    // 15.
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{10, 5}));
    window.selectKey(first);
    QVERIFY(!menuAction(window, u"更新"_s)->isEnabled());
    QVERIFY(menuCaptions(window).contains(u"取消更新"_s));
}

// Supplies main with an application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestStockMovesWindows)
#include "tst_stockmoveswindows.moc"
