/*
 * Drives the kit's bill editor, goods picker, list window and dialogs against a fresh database
 * that init() builds before a test and cleanup() closes after it. Two small windows supply the
 * declarations their base classes work from; the tests act on widgets and models, then check both
 * what the window shows and which rows are stored. Bills that must already exist come from the
 * bill() helper, and SQL run straight on the connection plays another client. A MessageLog has to
 * be alive before the action whose message it should catch, because it installs the message
 * handler and its destructor removes it.
 */
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billstore.h"
#include "client/data/documents/openingstockrows.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/ledger/ledgernotifier.h"
#include "client/shell/editor/billeditor.h"
#include "client/shell/editor/goodspicker.h"
#include "client/shell/editor/openingstockeditor.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/tabletree.h"
#include "client/shell/listwindow/listwindow.h"
#include "client/shell/listwindow/perioddialog.h"
#include "client/shell/listwindow/treepanel.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The left join keeps a line even when its goods row is missing. Ordering by DetailID makes row 0
// the line inserted first, which the tests rely on when they address lines by row number.
// TotalPrice is not selected here; the editor works it out.
const auto LineStatement = uR"(Select A.DetailID, A.GoodsID, A.Amount, A.UnitPrice, B.GoodsName
    From StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID) Where A.StockBillID=:bill Order By A.DetailID)"_s;

// A stock-in editor as a later window would declare it, reduced to what the kit does.
class StockInEditor : public BillEditor
{
public:
    StockInEditor()
        : BillEditor(BillKinds::StockIn, u"Fm_TestBill"_s, u"入库单"_s)
    {
        setCodeField(addDisplayField(u"入库单号"_s, u"StockBillCode"_s));
        // The pick list is read while the constructor runs, so the database must be open and the
        // storage row inserted before an editor is created. init() sees to both.
        addLookupField(u"收货仓库"_s, u"StorageID"_s,
                       FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s));
        addDateField(u"收货日期"_s, u"StockDate"_s);
        addTextField(u"备注"_s, u"Remark"_s);
        // GoodsName uses column() and stays read-only, while Amount and UnitPrice use
        // editColumn(). GoodsID has no column of its own but is named separately, since a line
        // needs it to identify its goods.
        setLines({column(u"GoodsName"_s, u"商品名称"_s, 140), editColumn(u"Amount"_s, u"数量"_s),
                  editColumn(u"UnitPrice"_s, u"单价"_s), sumColumn(u"TotalPrice"_s, u"总价"_s)},
                 {u"GoodsID"_s}, LineStatement);
        // TotalPrice is Amount times UnitPrice, and the footer adds it up over the lines: amounts
        // 1 and 6 at price 2 give 2 + 12 = 14.00.
        addLineProduct({u"TotalPrice"_s, u"Amount"_s, u"UnitPrice"_s});
    }

protected:
    // The bill type has no input field, so fieldValues() alone would leave StockTypeID out of the
    // saved header.
    QVariantMap headerToSave() const override
    {
        QVariantMap header = fieldValues();
        header.insert(u"StockTypeID"_s, typeId());
        return header;
    }
};

// A bill list as the bill windows declare it: key, a command with a row rule, the lines
// below, the period menu.
class BillListWindow : public ListWindow
{
public:
    BillListWindow()
        : ListWindow(u"Fm_TestBillList"_s, u"入库管理"_s)
    {
        setColumns({column(u"StockBillCode"_s, u"入库单号"_s, 160), column(u"StockDate"_s, u"进货日期"_s)});
        setKeyField(u"StockBillID"_s);
        setDefaultOrder(u"StockBillID"_s);
        // The rule reads IsSent from the current row, so buildQuery() must select that field
        // although no column shows it. A null IsSent converts to 0 and counts as not posted.
        post = addCommand({u"入库(&I)"_s, u"入库(&F)"_s, [this] { ++posts; },
                           [this] { return currentValue(u"IsSent"_s).toInt() != 1; }});
        // The two sub-entries do nothing when run; they are here so that the toolbar button gets a
        // drop-down menu.
        add = addCommand({u" 添加(&A) "_s, {}, [] {}, {}, {{u"采购收货入库"_s, [] {}}, {u"销售退货入库"_s, [] {}}}});
        // The lower grid runs this statement with :key set to the StockBillID of the current row,
        // so it has to be filled again when another row becomes current.
        setDetail(u"入库明细"_s, {column(u"GoodsName"_s, u"商品名称"_s), sumColumn(u"Amount"_s, u"数量"_s)},
                  u"Select A.Amount, B.GoodsName From StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)"
                  u" Where A.StockBillID=:key Order By A.DetailID"_s);
        addPeriodSearch();
    }
    using ListWindow::reloadOnMoneyChange;
    using ListWindow::reloadOnStockChange;
    QAction *post = nullptr;
    QAction *add = nullptr;
    int posts = 0;

protected:
    ListQuery buildQuery() const override
    {
        // The condition 2>1 is true for any row. It gives the statement a Where clause to which
        // the date conditions can be added.
        ListQuery query(u"Select StockBillID, StockBillCode, StockDate, IsSent From StockBill Where 2>1"_s);
        // period() is read when the query is built, not when the window is constructed, so a
        // reload after applyPeriod() uses the new bounds.
        query.whereDateFrom(u"StockDate"_s, u":from"_s, period().from);
        query.whereDateTo(u"StockDate"_s, u":to"_s, period().to);
        return query;
    }
};

} // namespace

// Qt Test runs init() and cleanup() around each test function, and again around each data row of
// periodRanges(), so rows stored by one test are gone in the next. Local settings are different:
// initTestCase() redirects them once and they last for the whole run.
class TestKitWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ShellTest::isolateSettings(); }
    void init();
    void cleanup() { Database::close(); }
    void periodRanges_data();
    void periodRanges();
    void addModeKeepsLinesUntilSaved();
    void editModeWritesEachLine();
    void postedBillRefusesEditorPickerAndRoutine();
    void pickerCategoryListsItsOwnGoods();
    void openingStockEditorSavesAndRefuses();
    void listCommandsFollowTheRow();
    void listReloadsOncePerAction();
    void selectionModeReturnsKey();
    void dateRangeDialogNeedsBothDates();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // Returns the first value of the result as an integer, so it also serves to read a single
    // amount or id. An id of 0 means that nothing is bound; a statement containing :id therefore
    // needs a non-zero one.
    int count(const QString &sql, int id = 0)
    {
        return queryScalar(db(), sql, id ? QVariantMap{{u":id"_s, id}} : QVariantMap()).toInt();
    }
    // Stores a stock-in bill of type 1 without going through an editor and returns its id. Lines
    // are pairs of goods id and amount, all at unit price 2. The code is numbered within the
    // prefix for type and date, so two bills of the same day get consecutive numbers. init() must
    // have set m_storage.
    int bill(const QDate &date, int isSent, const QList<QPair<int, double>> &lines = {})
    {
        QList<QVariantMap> rows;
        for (const auto &[goodsId, amount] : lines)
            rows << QVariantMap{{u"GoodsID"_s, goodsId}, {u"Amount"_s, amount}, {u"UnitPrice"_s, 2}};
        const int id = Bills::insertBill(db(), BillKinds::StockIn, {{u"StockTypeID"_s, 1}, {u"StockDate"_s, date},
                                                                    {u"StorageID"_s, m_storage}},
                                         BillKinds::StockIn.codePrefix(1, date), rows).id;
        // The flag is written directly, after the lines are in, because a bill that is already
        // posted refuses new lines. No posting routine runs.
        runBound(db(), u"Update StockBill Set IsSent=:s Where StockBillID=:id"_s, {{u":s"_s, isSent}, {u":id"_s, id}});
        return id;
    }
    int m_pen = 0, m_ink = 0, m_storage = 0;
};

void TestKitWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    // The goods below name category 1 literally, which relies on this being the first row of a
    // fresh GoodsType table. The goods and storage ids are read back instead.
    runBound(db(), u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('文具', 0)"_s);
    runBound(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, StockPrice, IsValid) Values ('钢笔', 'P1', 1, 2.5, 1)"_s);
    runBound(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, StockPrice, IsValid) Values ('墨水', 'I1', 1, 1.2, 1)"_s);
    m_pen = queryScalar(db(), u"Select GoodsID From GoodsInfo Where GoodCode='P1'"_s).toInt();
    m_ink = queryScalar(db(), u"Select GoodsID From GoodsInfo Where GoodCode='I1'"_s).toInt();
    runBound(db(), u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s);
    m_storage = queryScalar(db(), u"Select Max(StorageID) From StorageInfo"_s).toInt();
}

void TestKitWindows::periodRanges_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // A Sunday is the telling case for weeks: the expected start is Monday 7 December, six days
    // back, so the week must not begin on the Sunday itself.
    const QDate sunday(2026, 12, 13);
    QTest::newRow("week of a Sunday") << int(Period::ThisWeek) << QDate(2026, 12, 7) << QDate(2026, 12, 14);
    QTest::newRow("month") << int(Period::ThisMonth) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("year") << int(Period::ThisYear) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("last week") << int(Period::LastWeek) << QDate(2026, 12, 7) << QDate(2026, 12, 14);
    // Even the widest choice has a lower bound: 3650 days before 13 December 2026 is 15 December
    // 2016.
    QTest::newRow("all") << int(Period::All) << sunday.addDays(-3650) << QDate(2026, 12, 14);
}

void TestKitWindows::periodRanges()
{
    QFETCH(int, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // The day is passed in, so the expected ranges hold whenever the test is run.
    const DateRange range = periodRange(Period(period), QDate(2026, 12, 13));
    QCOMPARE(range.from, from);
    QCOMPARE(range.to, to);
}

// In add mode the editor keeps header and lines in memory, and save() writes them together. The
// test follows one line from the picker into the editor and then into the tables.
void TestKitWindows::addModeKeepsLinesUntilSaved()
{
    StockInEditor editor;
    editor.openNew(1, {{u"StorageID"_s, m_storage}});
    // The proposed code is made of the prefix, the type in two digits, today's date and a
    // six-digit number. With no bill stored yet the number is 1.
    const QString proposal = u"RK-01-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"-000001"_s;
    QCOMPARE(editor.code(), proposal);
    QCOMPARE(editor.modeText(), u"Add"_s);

    GoodsPicker picker(GoodsPicker::Mode::Lines, u"Fm_SelectGoods"_s);
    picker.setTarget(editor.lines());
    // Codes and pinyin initials match whatever the case, on both back ends.
    picker.search(u"p1"_s);
    QCOMPARE(picker.goodsGrid()->gridModel()->rowCount(), 1);
    picker.search(u"笔"_s);
    // pickCurrent() takes the grid's current row, so a row has to be made current first.
    picker.goodsGrid()->view()->setCurrentIndex(picker.goodsGrid()->gridModel()->index(0, 1));
    picker.quantityBox()->setValue(4);
    QVERIFY(picker.pickCurrent());
    picker.accept();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(editor.lines()->rowCount(), 1);
    // 4 pens at their StockPrice of 2.5 give 10.00, which shows that the price came along with the
    // goods.
    QCOMPARE(editor.lineGrid()->footerText(u"TotalPrice"_s), u"10.00"_s);
    QCOMPARE(count(u"Select Count(*) From StockDetail"_s), 0);
    QCOMPARE(count(u"Select Count(*) From StockBill"_s), 0);

    // Another client saves a bill of the same type and day meanwhile: the proposal moves on.
    bill(QDate::currentDate(), 0);
    MessageLog log;
    // The bill just inserted has taken number 000001, so the code shown when the editor opened can
    // no longer be used. save() must settle on 000002 by itself and without a message.
    QVERIFY(editor.save());
    QVERIFY(log.shown.isEmpty());
    QCOMPARE(editor.modeText(), u"Edit"_s);
    QCOMPARE(editor.code(), u"RK-01-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"-000002"_s);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, editor.billId()), 1);
    QCOMPARE(count(u"Select StorageID From StockBill Where StockBillID=:id"_s, editor.billId()), m_storage);
}

// In edit mode a changed cell or a deleted line reaches StockDetail at once; save() is not called
// anywhere in this test.
void TestKitWindows::editModeWritesEachLine()
{
    const int id = bill(QDate::currentDate(), 0, {{m_pen, 1}, {m_ink, 2}});
    StockInEditor editor;
    editor.openBill(id);
    QVERIFY(!editor.isClosed());
    QCOMPARE(editor.lines()->rowCount(), 2);
    GridModel *grid = editor.lineGrid()->gridModel();
    // Row 1 is the ink, the second line inserted. The column is looked up by field name, so the
    // check does not depend on the column order.
    const QModelIndex amount = grid->index(1, grid->gridColumnOfField(u"Amount"_s));
    QVERIFY(grid->flags(amount) & Qt::ItemIsEditable);
    QVERIFY(!(grid->flags(grid->index(1, grid->gridColumnOfField(u"GoodsName"_s))) & Qt::ItemIsEditable));
    QVERIFY(grid->setData(amount, 6.0));
    QCOMPARE(count(u"Select Amount From StockDetail Where GoodsID=:id"_s, m_ink), 6);
    QCOMPARE(editor.lineGrid()->footerText(u"TotalPrice"_s), u"14.00"_s);

    // The log answers yes by default, so the confirmation question is recorded and the deletion
    // goes ahead.
    MessageLog log;
    editor.lineGrid()->view()->setCurrentIndex(grid->index(0, 1));
    QVERIFY(editor.deleteCurrentLine());
    QCOMPARE(log.texts(), QStringList{u"您确认删除吗?"_s});
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, id), 1);
}

// The editor was opened while the bill could still be changed, so a refusal can't come from what
// it loaded then. The posted flag has to be read again from the database at the moment of writing.
void TestKitWindows::postedBillRefusesEditorPickerAndRoutine()
{
    const int id = bill(QDate::currentDate(), 0, {{m_pen, 1}});
    StockInEditor editor;
    editor.openBill(id);
    // Posted by another client while the editor is open.
    runBound(db(), u"Update StockBill Set IsSent=1 Where StockBillID=:id"_s, {{u":id"_s, id}});
    const QString closed = u"该入库单已经入库,不能修改!"_s;

    MessageLog log;
    // This edit, the save and the picker's accept are refused in turn, each with one message. That
    // gives the three equal texts compared below.
    QVERIFY(!editor.lineGrid()->gridModel()->setData(editor.lineGrid()->gridModel()->index(0, 2), 9.0));
    QVERIFY(!editor.save());
    GoodsPicker picker(GoodsPicker::Mode::Lines, u"Fm_SelectGoods"_s);
    picker.setTarget(editor.lines());
    picker.search(u"墨"_s);
    picker.goodsGrid()->view()->setCurrentIndex(picker.goodsGrid()->gridModel()->index(0, 1));
    // Picking still succeeds because it only collects the line inside the picker. The bill is not
    // touched until accept().
    QVERIFY(picker.pickCurrent());
    picker.accept();
    QVERIFY(picker.result() != QDialog::Accepted); // the picked line stays in the picker
    QCOMPARE(picker.pickedLines().size(), 1);
    QCOMPARE(log.texts(), (QStringList{closed, closed, closed}));
    // The data routine refuses as well when called without a window, so the rule does not depend
    // on the editor's own check.
    QVERIFY_THROWS_EXCEPTION(Refusal, Bills::insertLine(db(), BillKinds::StockIn, id, {{u"GoodsID"_s, m_ink}}));
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, id), 1);
    QCOMPARE(count(u"Select Amount From StockDetail Where StockBillID=:id"_s, id), 1);

    // Opened again, the bill shows read-only.
    StockInEditor again;
    again.openBill(id);
    QVERIFY(again.isClosed());
    QVERIFY(!(again.lineGrid()->gridModel()->flags(again.lineGrid()->gridModel()->index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(!again.fieldWidget(u"StorageID"_s)->isEnabled());
}

void TestKitWindows::pickerCategoryListsItsOwnGoods()
{
    // 文具 gets a sub-category with a goods of its own.
    runBound(db(), u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('墨类', 1)"_s);
    const int sub = queryScalar(db(), u"Select GoodsTypeID From GoodsType Where GoodsTypeName='墨类'"_s).toInt();
    runBound(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, IsValid) Values ('碳素墨水', 'I2', :t, 1)"_s,
             {{u":t"_s, sub}});
    // Switched on to show that the picker ignores it. It is set back at the end because local
    // settings, unlike the database, are not renewed between tests.
    WriteLocalSetting(u"System"_s, u"DisplaySubType"_s, u"1"_s); // the catalogue window's choice only
    GoodsPicker picker(GoodsPicker::Mode::Single, u"Fm_SelectSingelGood"_s);
    // Reads the goods names from the grid anew at each call, in row order, so it can be used again
    // after the category changes.
    const auto listed = [&picker] {
        QStringList names;
        GridModel *g = picker.goodsGrid()->gridModel();
        for (int r = 0; r < g->rowCount(); ++r)
            names << g->value(r, u"GoodsName"_s).toString();
        return names;
    };
    const QAbstractItemModel *tree = picker.categories()->tree()->model();
    QCOMPARE(tree->rowCount(), 1);
    const QModelIndex top = tree->index(0, 0);
    QCOMPARE(top.data().toString(), u"文具"_s);
    QCOMPARE(tree->index(0, 0, top).data().toString(), u"墨类"_s);
    QVERIFY(picker.categories()->tree()->isExpanded(top));

    // The picker opens on the first category; a parent lists its own goods, never those of
    // its sub-categories.
    QCOMPARE(picker.categories()->currentId(), 1);
    QCOMPARE(listed(), (QStringList{u"钢笔"_s, u"墨水"_s}));
    QVERIFY(picker.categories()->selectKey(sub));
    QCOMPARE(listed(), QStringList{u"碳素墨水"_s});
    WriteLocalSetting(u"System"_s, u"DisplaySubType"_s, u"0"_s);
}

void TestKitWindows::openingStockEditorSavesAndRefuses()
{
    MessageLog log;
    OpeningStockEditor add;
    // The box is set by storage id through findData(), not by position.
    add.storageBox()->setCurrentIndex(add.storageBox()->findData(m_storage));
    add.amountBox()->setValue(5);
    // Without goods the dialog reports the missing choice, stores nothing and stays usable; the
    // same object is accepted below once goods are set.
    add.accept();
    QCOMPARE(log.texts(), QStringList{u"请选择商品!"_s});
    QCOMPARE(count(u"Select Count(*) From StockInit"_s), 0);
    add.setGoods(m_pen, u"钢笔"_s, u"P1"_s, {}, {});
    add.accept();
    QCOMPARE(add.result(), int(QDialog::Accepted));
    const int id = add.initId();
    QCOMPARE(count(u"Select Amount From StockInit Where InitID=:id"_s, id), 5);

    // IsImport=1 closes an opening stock row much as IsSent=1 closes a bill: the dialog locks, and
    // the save and remove routines throw even when called directly.
    runBound(db(), u"Update StockInit Set IsImport=1 Where InitID=:id"_s, {{u":id"_s, id}});
    OpeningStockEditor edit(id);
    QVERIFY(edit.isClosed());
    QVERIFY(!edit.goodsButton()->isEnabled());
    OpeningStockRows::Row row = OpeningStockRows::load(db(), id);
    QCOMPARE(row.goodsName, u"钢笔"_s);
    row.amount = 50;
    QVERIFY_THROWS_EXCEPTION(Refusal, OpeningStockRows::save(db(), row));
    QVERIFY_THROWS_EXCEPTION(Refusal, OpeningStockRows::remove(db(), id));
    QCOMPARE(count(u"Select Amount From StockInit Where InitID=:id"_s, id), 5);
}

void TestKitWindows::listCommandsFollowTheRow()
{
    const int open = bill(QDate::currentDate(), 0, {{m_pen, 3}, {m_ink, 4}});
    const int posted = bill(QDate::currentDate(), 1, {{m_ink, 1}});
    // Two years old, so it is outside the month the list starts with and appears only once the
    // period is widened.
    bill(QDate::currentDate().addYears(-2), 0);
    BillListWindow list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.model()->rowCount(), 2); // this month only

    // Making a row current updates the commands and the detail grid before selectKey() returns, so
    // the checks need no waiting. The toolbar and menu forms of the command obey the same rule.
    list.selectKey(posted);
    QCOMPARE(list.currentKey(), posted);
    QVERIFY(!list.post->isEnabled());
    QVERIFY(!list.menuActions().first()->isEnabled());
    QCOMPARE(list.detailModel()->rowCount(), 1);
    list.selectKey(open);
    QVERIFY(list.post->isEnabled() && list.menuActions().first()->isEnabled());
    QCOMPARE(list.detailModel()->rowCount(), 2);
    // The open bill has amounts 3 and 4, hence 7.00.
    QCOMPARE(list.detailGrid()->footerText(u"Amount"_s), u"7.00"_s);
    list.post->trigger();
    QCOMPARE(list.posts, 1);
    // With MenuButtonPopup the arrow opens the menu while the button itself still triggers the
    // command.
    auto *addButton = qobject_cast<QToolButton *>(list.toolBar()->widgetForAction(list.add));
    QVERIFY(addButton && addButton->popupMode() == QToolButton::MenuButtonPopup);
    QCOMPARE(list.add->menu()->actions().size(), 2);

    list.applyPeriod(Period::All);
    QCOMPARE(list.model()->rowCount(), 3);
    list.searchWithoutPeriod();
    QCOMPARE(list.model()->rowCount(), 3);
    QCOMPARE(list.currentKey(), open); // the row stays current across a reload
}

void TestKitWindows::listReloadsOncePerAction()
{
    BillListWindow list;
    list.reloadOnStockChange();
    list.reloadOnMoneyChange();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The spy is created after the window has been shown, so the first load is not counted.
    QSignalSpy reloads(&list, &ListWindow::reloaded);
    // Three notices in one go, two for stock and one for money, must lead to a single reload. The
    // reload therefore has to be deferred to the event loop, where requests already waiting are
    // merged.
    LedgerNotifier::instance()->refreshStockWindows();
    LedgerNotifier::instance()->refreshStockWindows();
    LedgerNotifier::instance()->refreshMoneyWindows();
    QTRY_COMPARE(reloads.count(), 1);
    // QTRY_COMPARE stops as soon as the count is 1. The extra wait gives a second, late reload
    // time to show up.
    QTest::qWait(50);
    QCOMPARE(reloads.count(), 1);

    // A money routine's commit is told through the money notifier: one reload as well.
    Transaction tx(db());
    FinanceNotifier::commit(tx);
    QTRY_COMPARE(reloads.count(), 2);
    QTest::qWait(50);
    QCOMPARE(reloads.count(), 2);
}

void TestKitWindows::selectionModeReturnsKey()
{
    bill(QDate::currentDate(), 0);
    const int second = bill(QDate::currentDate(), 0);
    BillListWindow list;
    QAction *choose = nullptr;
    // chooseKey() doesn't return until a choice is made or the window closes, so the user's part
    // is queued beforehand and runs inside its event loop. If the button is not found the window
    // is closed, so the test fails instead of hanging.
    QTimer::singleShot(0, &list, [&] {
        list.selectKey(second);
        for (QAction *a : list.toolBar()->actions())
            if (a->text() == u"选择(&S)"_s)
                choose = a;
        if (choose)
            choose->trigger();
        else
            list.close();
    });
    QCOMPARE(list.chooseKey(), second);

    BillListWindow closed;
    QTimer::singleShot(0, &closed, [&] { closed.close(); });
    // Closing without a choice gives -1.
    QCOMPARE(closed.chooseKey(), -1);
}

void TestKitWindows::dateRangeDialogNeedsBothDates()
{
    MessageLog log;
    PeriodDialog dialog;
    QCOMPARE(dialog.range().to, QDate::currentDate());
    // The end date starts as today, so only the start is missing and the first message is about
    // it.
    dialog.accept();
    // The box's minimum date stands for no date. With a start now given, the next accept()
    // complains about the end, and the dialog is still not accepted.
    dialog.endBox()->setDate(dialog.endBox()->minimumDate()); // emptied
    dialog.startBox()->setDate(QDate(2026, 1, 5));
    dialog.accept();
    QCOMPARE(log.texts(), (QStringList{u"请选择开始时间！"_s, u"请选择结束时间！"_s}));
    QVERIFY(dialog.result() != QDialog::Accepted);
    dialog.endBox()->setDate(QDate(2026, 2, 5));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.range().from, QDate(2026, 1, 5));
}

// Widgets need a QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestKitWindows)
#include "tst_kitwindows.moc"
