/*
 * Runs the stock list queries, the warning and plan calculations, the repair and the windows built
 * on them against a fresh database for each test, and compares their figures with the ledger rows.
 * Stock gets in by two routes: documents posted through LedgerActions, which tell open windows to
 * reload, and batches written straight into the table, which do not. Tests that count reloads
 * therefore depend on the first route, while tests of plain queries mostly use the second for
 * exact figures. The logged-in user is global state that decides which columns and commands a
 * window offers, so it is set before the window is constructed.
 */
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/schema/upgrade.h"
#include "client/data/stock/stocklists.h"
#include "client/data/stock/stockmovements.h"
#include "client/data/stock/stockrepair.h"
#include "client/data/stock/stockwarning.h"
#include "client/shell/grid/datagrid.h"
#include "client/stock/goodsstockwindow.h"
#include "client/stock/stockbatchwindow.h"
#include "client/stock/stockchangedialog.h"
#include "client/stock/stockdetaildialog.h"
#include "client/stock/stockforewarnwindow.h"
#include "client/stock/stockplandialog.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Compares with an absolute tolerance of 1e-9, because sums and averages of doubles need not match
// bit for bit. The message prints 17 significant digits so that two nearly equal values can be
// told apart. On failure QVERIFY2 returns from the calling function, so use this in void
// functions.
#define QCLOSE(actual, expected) \
    QVERIFY2(qAbs(double(actual) - double(expected)) < 1e-9, \
             qPrintable(u"%1 != %2"_s.arg(double(actual), 0, 'g', 17).arg(double(expected), 0, 'g', 17)))

namespace {
const QDate Day(2026, 3, 1);

QSqlDatabase db() { return Fx::db(); }

// A limit left out is stored as a typed NULL, not as 0. The difference matters to the warnings: a
// maximum of 0 is a real limit, while an empty maximum is none. Passing 0 for valid makes a
// retired goods.
int goods(const QString &name, const QVariant &lower = {}, const QVariant &top = {}, int valid = 1)
{
    return insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, LowerStorage, TopStorage, "
                                    "IsValid, SalePrice) Values (:n, :c, 'S', 'M', :l, :t, :v, 10)"_s,
                              u"GoodsID"_s,
                              {{u":n"_s, name}, {u":c"_s, u"C-"_s + name}, {u":v"_s, valid},
                               {u":l"_s, lower.isValid() ? lower : QVariant(QMetaType(QMetaType::Double))},
                               {u":t"_s, top.isValid() ? top : QVariant(QMetaType(QMetaType::Double))}});
}

// Reads the horizontal headers of the model behind a window, which shows what was selected even
// where the grid displays no such column. Lower case keeps the comparison independent of how the
// database spells unquoted names.
QStringList fieldsOf(const QAbstractItemModel *model)
{
    QStringList fields;
    for (int i = 0; i < model->columnCount(); ++i)
        fields << model->headerData(i, Qt::Horizontal).toString().toLower();
    return fields;
}

// Rows of a list query as goods id → value of a field.
QMap<int, double> valuesByGoods(const ListQuery &query, const QString &field)
{
    // The map sorts by goods id, so its keys can be compared with a list in order of creation. A
    // second row for the same goods would overwrite the first, so the query must return one row
    // per goods.
    QMap<int, double> values;
    QSqlQuery q = query.run(db());
    while (q.next())
        values.insert(q.value(u"GoodsID"_s).toInt(), q.value(field).toDouble());
    return values;
}

// A user whose one role grants these rights with the given price flag.
void logInAs(const QList<int> &rights, bool viewPrice)
{
    int user = insertReturningKey(db(), u"Insert Into UserInfo (UserName, IsValid) Values ('乙', 1)"_s, u"UserID"_s);
    if (user == 1) // the first user may repair; this one must be someone else
        user = insertReturningKey(db(), u"Insert Into UserInfo (UserName, IsValid) Values ('丙', 1)"_s, u"UserID"_s);
    // Role 77 is just a number shared by both tables. Since every call reuses it, rights left from
    // an earlier call would also apply to the next user; the caller deletes them in between.
    runBound(db(), u"Insert Into UserRole (UserID, RoleID) Values (:u, 77)"_s, {{u":u"_s, user}});
    for (int right : rights)
        runBound(db(), u"Insert Into RoleRight (RoleID, RightID, ViewRight, EditRight, ViewPriceRight) "
                       "Values (77, :r, 1, 1, :p)"_s, {{u":r"_s, right}, {u":p"_s, viewPrice ? 1 : 0}});
    // Type 1 with an id other than 1 makes the windows go by the role's rights, unlike the user
    // that init logs in.
    currentUser().CurrentUserID = user;
    currentUser().CurrentUserType = 1;
    currentUser().LoggedIn = true;
}

// Asks the action, not its button, so the result does not depend on whether the toolbar is on
// screen.
QStringList visibleToolTexts(QToolBar *bar)
{
    QStringList texts;
    for (QAction *a : bar->actions())
        if (a->isVisible() && !a->isSeparator())
            texts << a->text();
    return texts;
}

// Hidden entries are listed too, so a command the user may not run has to be absent from
// menuActions, not merely invisible.
QStringList menuTexts(const ListWindow &window)
{
    QStringList texts;
    for (QAction *a : window.menuActions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

// Fails (instead of hanging) when a modal dialog opens during `action`.
bool opensModal(const std::function<void()> &action)
{
    // A modal dialog run with exec() blocks action() but spins its own event loop, in which the
    // timer fires and closes it. Without a dialog, an action that returns at once leaves the timer
    // no chance to fire and the result stays false. The timer repeats, so a second dialog
    // following the first is closed as well.
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    guard.start(50);
    action();
    return opened;
}
} // namespace

// Qt Test runs the slots in the order declared, with init and cleanup around each test and each
// data row. The slot ending in _data supplies the rows for the test of the same name.
class TestStockViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void summaryEqualsBatchSums();
    void summaryFiltersAndZeroRows();
    void priceColumnsNeedTheRight();
    void csvFromTheWindowsDeclarations();
    void historyOrdersEqualTimes();
    void forewarningLists_data();
    void forewarningLists();
    void forewarningSurvivesBatchWithoutGoods();
    void planModes();
    void viewsReloadOncePerAction();
    void summaryRereadsOnlyTouchedGoods();
    void repairOnlyForFirstUser();
    void upgradeAddsStorageIndex();

private:
    // Ids of the two storages, assigned anew by init because every test gets its own database.
    int m_s1 = 0, m_s2 = 0;
};

void TestStockViews::initTestCase()
{
    // Done once ahead of the first window, because the summary's zero-row toggle writes a local
    // setting.
    ShellTest::isolateSettings();
}

void TestStockViews::init()
{
    // A failure here makes Qt Test skip the test function. The user is set again each time because
    // the price test leaves a different one logged in, and the storages can only be added once the
    // database is open.
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;
    m_s1 = Fx::storage(u"一号库"_s);
    m_s2 = Fx::storage(u"二号库"_s);
}

void TestStockViews::cleanup()
{
    // The windows and queries are locals of the test functions, so they are gone before the
    // connection closes beneath them.
    Database::close();
}

void TestStockViews::summaryEqualsBatchSums()
{
    // A known run of postings: receipts into two storages, sales from both, a move, a count.
    const int a = goods(u"扳手"_s), b = goods(u"螺丝"_s);
    // Goods a receives 10 and 4, sells the 4 and is counted down from 10 to 9. Goods b is sold 9
    // from a storage that received 7, so the sums also have to agree where more leaves than came
    // in. Moving 1 of b changes the split between storages but not the total.
    const auto ctx = Fx::context();
    LedgerActions::postStockBill(db(), ctx, Fx::stockBill({{a, m_s1, 10, 5}, {a, m_s2, 4, 8}, {b, m_s1, 7, 1.25}}));
    LedgerActions::postStockBill(db(), ctx, Fx::stockBill({{b, m_s2, 3, 2}}));
    LedgerActions::postShipment(db(), ctx, Fx::shipment({{a, m_s2, 4}, {b, m_s1, 9}}));
    // Batch ids exist only after posting, so they are looked up between the steps.
    const int batchOfB = Fx::batches(b, m_s2).first().detailId;
    LedgerActions::executeGoodsMove(db(), ctx, Fx::goodsMove(m_s2, m_s1, {{batchOfB, 1}}));
    const int batchOfA = Fx::batches(a, m_s1).first().detailId;
    LedgerActions::updateStockCheck(db(), ctx, Fx::stockCheck(m_s1, {{batchOfA, 9}}));

    const QMap<int, double> amounts = valuesByGoods(StockLists::summaryQuery({}), u"Amount"_s);
    QCOMPARE(amounts.keys(), (QList<int>{a, b}));
    for (int g : {a, b})
        QCLOSE(amounts.value(g), Fx::sumRetain(g, m_s1) + Fx::sumRetain(g, m_s2));
    QCLOSE(amounts.value(a), 9);
    // The average weighs the batch prices by what each batch received.
    const QMap<int, double> prices = valuesByGoods(StockLists::summaryQuery({}), u"Price"_s);
    // This is 82 / 14, about 5.857. Weighting by what remains would give 5 instead, because the
    // batch bought at 8 is sold out.
    QCLOSE(prices.value(a), (10 * 5 + 4 * 8) / 14.0);

    StockLists::SummaryFilter one;
    one.storageId = m_s1;
    const QMap<int, double> inOne = valuesByGoods(StockLists::summaryQuery(one), u"Amount"_s);
    for (int g : {a, b})
        QCLOSE(inOne.value(g), Fx::sumRetain(g, m_s1));

    // The same figures in the window, footer included.
    GoodsStockWindow window;
    window.show();
    QCOMPARE(window.rowsModel()->rowCount(), 2);
    QCLOSE(window.grid()->footerText(u"Amount"_s).toDouble(), amounts.value(a) + amounts.value(b));
}

void TestStockViews::summaryFiltersAndZeroRows()
{
    const int a = goods(u"扳手"_s), quoted = goods(u"O'Brien 钳子"_s), shortage = goods(u"缺货件"_s);
    // The quantities are received, then remaining, followed by the price. The second batch of a is
    // sold out but did receive goods, which separates it from the placeholder below.
    Fx::batch(a, m_s1, 10, 10, 5, Day, 1);
    Fx::batch(a, m_s2, 4, 0, 8, Day, 1);
    Fx::batch(quoted, m_s1, 2, 2, 3, Day, 1);
    Fx::batch(shortage, m_s1, 0, -3, 0, QDate(), 0); // a placeholder: received nothing

    // The placeholder's goods stays out even though zero rows are shown and its remainder is -3,
    // not 0.
    QCOMPARE(valuesByGoods(StockLists::summaryQuery({}), u"Amount"_s).keys(), (QList<int>{a, quoted}));
    StockLists::SummaryFilter byName;
    // The apostrophe would end an SQL string if the name were pasted in as it stands; the filter
    // still has to find the goods.
    byName.goodsName = u"O'Brien"_s;
    const ListQuery named = StockLists::summaryQuery(byName);
    QCOMPARE(valuesByGoods(named, u"Amount"_s).keys(), QList<int>{quoted});
    // The goods filter is applied before the ledger is grouped.
    const QString sql = named.statement();
    QVERIFY(sql.indexOf(u"GoodsName like"_s) < sql.indexOf(u"Group By"_s));

    StockLists::SummaryFilter second;
    second.storageId = m_s2;
    // In the second storage a has received 4 and kept 0, so its row depends entirely on showZero.
    QCOMPARE(valuesByGoods(StockLists::summaryQuery(second), u"Amount"_s).keys(), QList<int>{a});
    second.showZero = false;
    QVERIFY(valuesByGoods(StockLists::summaryQuery(second), u"Amount"_s).isEmpty());

    // The batch list shows the placeholder; without zero rows it hides the emptied batch.
    StockLists::BatchFilter batches;
    QCOMPARE(batches.showZero, true);
    QSqlQuery all = StockLists::batchQuery(batches).run(db());
    int rows = 0;
    while (all.next())
        ++rows;
    QCOMPARE(rows, 4);
    batches.showZero = false;
    // Part of the name is enough for a match. The placeholder survives the hidden zero rows
    // because its remainder is -3.
    batches.goodsName = u"缺货"_s;
    QSqlQuery placeholder = StockLists::batchQuery(batches).run(db());
    QVERIFY(placeholder.next());
    QCOMPARE(placeholder.value(u"NewStockTypeName"_s).toString(), u"初始化入库"_s);
    QVERIFY(!placeholder.next());

    // The window's toggle follows and stores the local setting.
    GoodsStockWindow window;
    window.show();
    // Chosen by the storage id held as item data, so neither the caption nor the position matters.
    // The one row left is the sold-out batch of a, which the toggle then hides and brings back.
    window.storageBox()->setCurrentIndex(window.storageBox()->findData(m_s2));
    window.showZeroToggle()->setChecked(false);
    QCOMPARE(window.rowsModel()->rowCount(), 0);
    QCOMPARE(ReadLocalSetting(u"System"_s, u"ShowStyle"_s), u"0"_s);
    window.showZeroToggle()->setChecked(true);
    QCOMPARE(window.rowsModel()->rowCount(), 1);
    // The test selects no row itself; the single row in the list is the one copied. Lines in the
    // clipboard end in CR LF.
    window.copyGoodsInfo();
    QVERIFY(QApplication::clipboard()->text().startsWith(u"商品名称：扳手\r\n商品编码：C-扳手\r\n"_s));
}

void TestStockViews::priceColumnsNeedTheRight()
{
    const int a = goods(u"扳手"_s);
    Fx::batch(a, m_s1, 10, 10, 5, Day, 1);
    const QStringList priceFields{u"price"_s, u"totalprice"_s};

    // The two passes differ just in the price flag; the viewing and editing rights are granted in
    // both.
    for (const bool viewPrice : {false, true}) {
        logInAs({6, 7}, viewPrice);
        GoodsStockWindow summary;
        summary.show();
        QCOMPARE(summary.rowsModel()->rowCount(), 1);
        // The selected fields and the displayed columns are checked separately: hiding a column
        // alone would leave the prices in the model.
        const QStringList selected = fieldsOf(summary.rowsModel());
        bool shownColumn = false;
        for (const GridColumn &c : summary.grid()->columns())
            shownColumn = shownColumn || priceFields.contains(c.field.toLower());
        QCOMPARE(selected.contains(u"price"_s), viewPrice);
        QCOMPARE(selected.contains(u"totalprice"_s), viewPrice);
        QCOMPARE(shownColumn, viewPrice);
        // These commands could reveal prices by another way, so they appear and disappear together
        // with the price columns.
        const QStringList tools = visibleToolTexts(summary.toolBar());
        QCOMPARE(tools.contains(u"打印(&P)"_s), viewPrice);
        QCOMPARE(tools.contains(u"导出(&E)"_s), viewPrice);
        QCOMPARE(tools.contains(u"详细(&D)"_s), viewPrice);
        QCOMPARE(tools.contains(u"出入库明细"_s), viewPrice);
        const QStringList menu = menuTexts(summary);
        QCOMPARE(menu.contains(u"查看库存变化明细"_s), viewPrice);
        QCOMPARE(menu.contains(u"打印"_s), viewPrice);
        QVERIFY(menu.contains(u"复制商品信息"_s));
        QVERIFY(!menu.contains(u"重新计算所有商品库存"_s)); // not user 1
        if (!viewPrice) {
            // Every route is closed: direct calls, double click, print and export open nothing.
            QVERIFY(!opensModal([&] { summary.showDetail(); }));
            QVERIFY(!opensModal([&] { summary.showMovements(); }));
            // Emitting the grid's signal stands in for the double click.
            QVERIFY(!opensModal([&] { Q_EMIT summary.grid()->rowActivated(0); }));
            QVERIFY(!opensModal([&] { summary.print(); }));
            QVERIFY(!opensModal([&] { summary.printBuiltIn(); }));
            QVERIFY(!opensModal([&] { summary.exportRows(); }));
        } else {
            // The allowed case also shows that opensModal does notice this dialog, which gives the
            // negative checks above their meaning.
            QVERIFY(opensModal([&] { summary.showDetail(); }));
        }

        StockBatchWindow batches;
        batches.show();
        QCOMPARE(fieldsOf(batches.model()).contains(u"price"_s), viewPrice);
        QCOMPARE(fieldsOf(batches.model()).contains(u"totalprice"_s), viewPrice);
        QCOMPARE(visibleToolTexts(batches.toolBar()).contains(u"导出(&E)"_s), viewPrice);
        if (!viewPrice)
            QVERIFY(!opensModal([&] { batches.exportRows(); }));
        // Both passes use role 77. Without the deletion the second user would hold the rights with
        // and without the price flag at once.
        runBound(db(), u"Delete From RoleRight"_s);
        runBound(db(), u"Delete From UserRole"_s);
    }
}

void TestStockViews::csvFromTheWindowsDeclarations()
{
    const int a = goods(u"扳手, 大"_s), b = goods(u"螺丝"_s);
    Fx::batch(a, m_s1, 10, 10, 5, Day, 1);
    Fx::batch(a, m_s2, 4, 1, 8, Day, 1);
    Fx::batch(b, m_s1, 2, 2, 3, Day, 1);
    for (const bool prices : {true, false}) {
        StockLists::SummaryFilter filter;
        filter.withPrices = prices;
        QString text;
        QTextStream out(&text);
        // The return value counts data rows: two goods, although three batches lie behind them.
        // The header and the total line are not included.
        QCOMPARE(StockLists::writeCsv(out, db(), StockLists::summaryQuery(filter), StockLists::summaryColumns(prices),
                                      u"A.GoodsID"_s), 2);
        // QTextStream buffers its output, so the string is complete only after the flush.
        out.flush();
        const QStringList lines = text.split(u"\r\n"_s, Qt::SkipEmptyParts);
        // Header, two goods and the total. The line break at the end would otherwise add an empty
        // fifth part.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(u"商品分类,商品名称,商品编码,"_s));
        QCOMPARE(lines[0].contains(u"平均进价"_s), prices);
        QVERIFY(lines[1].contains(u"\"扳手, 大\""_s)); // a comma in a name is quoted
        QVERIFY(lines[3].startsWith(u"合计,2,"_s));
        // The window shows the same columns.
        GoodsStockWindow window;
        QStringList captions;
        // Compared with the priced columns in both passes, because the window follows the
        // logged-in user and not this filter.
        for (const StockLists::ListColumn &c : StockLists::summaryColumns(true))
            captions << c.caption;
        QStringList shown;
        for (const GridColumn &c : window.grid()->columns())
            shown << c.caption;
        QCOMPARE(shown, captions);
    }
    StockLists::BatchFilter one;
    one.goodsId = a;
    QString text;
    QTextStream out(&text);
    QCOMPARE(StockLists::writeCsv(out, db(), StockLists::batchQuery(one), StockLists::batchColumns(true), u"A.DetailID"_s), 2);
    out.flush();
    QVERIFY(text.split(u"\r\n"_s, Qt::SkipEmptyParts).last().contains(u",11,"_s)); // remaining 10 + 1
}

// Gives one goods eight movements that the date alone cannot put in order, then checks the order,
// the running balance and the party named on each row. The dialogs must show the same rows.
void TestStockViews::historyOrdersEqualTimes()
{
    const int g = goods(u"扳手"_s);
    const auto ctx = Fx::context();
    const int customer = insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName) Values ('甲公司')"_s, u"CustomerID"_s);
    const int dept = insertReturningKey(db(), u"Insert Into DeptInfo (DeptName) Values ('生产部')"_s, u"DeptID"_s);

    const int opening = Fx::openingRow(g, m_s1, 5, 2);
    // The opening, sale, move and count are all dated the same day, which leaves the order to the
    // other sort keys.
    runBound(db(), u"Update StockInit Set InitDate=:d"_s, {{u":d"_s, Day}});
    LedgerActions::postOpeningStock(db(), ctx, {opening});
    // Two receipts of the same day; the first gets a second line after the other bill.
    const int first = Fx::stockBill({{g, m_s1, 1, 5}});
    const int second = Fx::stockBill({{g, m_s1, 2, 5}});
    // Added after the other bill's line, so this line gets the higher id. Sorting by line alone
    // would give receipts of 1, 2, 3; the expected order is 1, 3, 2.
    runBound(db(), u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) Values (:b, :g, :s, 3, 5)"_s,
             {{u":b"_s, first}, {u":g"_s, g}, {u":s"_s, m_s1}});
    runBound(db(), u"Update StockBill Set ProviderID=:c Where StockBillID=:b"_s, {{u":c"_s, customer}, {u":b"_s, first}});
    // The provider of this bill is a department. Customer and department ids come from separate
    // tables and may be equal, so the bill's type has to decide where the name is looked up.
    runBound(db(), u"Update StockBill Set ProviderID=:d, StockTypeID=3 Where StockBillID=:b"_s, {{u":d"_s, dept}, {u":b"_s, second}});
    // Posted in reverse, so that the order of posting cannot produce the expected order by chance.
    LedgerActions::postStockBill(db(), ctx, second);
    LedgerActions::postStockBill(db(), ctx, first);
    const int sale = Fx::shipment({{g, m_s1, 4}}, Day);
    runBound(db(), u"Update ShipmentBill Set CustomerID=:c"_s, {{u":c"_s, customer}});
    LedgerActions::postShipment(db(), ctx, sale);
    const int move = Fx::goodsMove(m_s1, m_s2, {{Fx::batches(g, m_s1).last().detailId, 2}});
    runBound(db(), u"Update GoodsMove Set MoveDate=:d"_s, {{u":d"_s, Day}});
    LedgerActions::executeGoodsMove(db(), ctx, move);
    const Fx::BatchRow counted = Fx::batches(g, m_s1).first();
    // Counted relative to what the batch holds at this moment, so the difference is -2 whatever
    // the earlier postings left in it.
    const int check = Fx::stockCheck(m_s1, {{counted.detailId, counted.retain - 2}});
    runBound(db(), u"Update StockCheck Set CheckDate=:d"_s, {{u":d"_s, Day}});
    LedgerActions::updateStockCheck(db(), ctx, check);

    const QList<StockMovements::Movement> rows = StockMovements::load(db(), g, 0);
    QStringList types;
    QList<double> balances;
    for (const auto &m : rows) {
        types << m.typeName;
        balances << m.retainAmount;
    }
    // At equal times the incoming rows come first, then the outgoing ones, with the count last.
    // Over all storages a move shows up twice, once in and once out.
    QCOMPARE(types, (QStringList{u"初始化入库"_s, u"采购收货入库"_s, u"采购收货入库"_s, u"生产产品入库"_s, u"调拨入库"_s,
                                 u"销售提货出库"_s, u"调拨出库"_s, u"仓库盘点"_s}));
    // Bill, then line: the first bill's two lines (1 and 3) come before the second's (2).
    QCOMPARE(rows[1].stockIn, 1.0);
    QCOMPARE(rows[2].stockIn, 3.0);
    QCOMPARE(rows[3].stockIn, 2.0);
    // Traced from the opening 5: +1, +3, +2 for the receipts and +2 for the move in give 13, then
    // -4, -2 and -2 lead back to 5.
    QCOMPARE(balances, (QList<double>{5, 6, 9, 11, 13, 9, 7, 5}));
    QCOMPARE(rows[1].customerName, u"甲公司"_s);
    QCOMPARE(rows[3].customerName, u"生产部"_s);
    QCOMPARE(rows[5].customerName, u"甲公司"_s);
    QCOMPARE(rows[4].storageName, u"二号库"_s);
    // A shortage found in a count is a negative receipt, not an issue.
    QCOMPARE(rows[7].stockIn, -2.0);

    // Limited to the second storage, just the incoming half of the move is left.
    const QList<StockMovements::Movement> second2 = StockMovements::load(db(), g, m_s2);
    QCOMPARE(second2.size(), 1);
    QCOMPARE(second2[0].typeName, u"调拨入库"_s);
    QCOMPARE(StockMovements::statusText(db(), m_s2, u"扳手"_s), u"查看仓库:二号库,商品名称:扳手"_s);

    // The dialogs over the same rows.
    StockChangeDialog dialog(nullptr, 0, g, u"扳手"_s);
    QCOMPARE(dialog.grid()->gridModel()->rowCount(), 8);
    QCOMPARE(dialog.statusText(), u"商品名称:扳手"_s);
    StockDetailDialog detail(g, nullptr);
    QCOMPARE(detail.pages()->count(), 5);
    // The opening row has page 1 and the three receipt lines have page 2. The stock shown in the
    // label equals the last balance of the history.
    QCOMPARE(detail.pageGrid(1)->gridModel()->rowCount(), 1);
    QCOMPARE(detail.pageGrid(2)->gridModel()->rowCount(), 3);
    QCOMPARE(detail.pageGrid(3)->gridModel()->rowCount(), 1);
    QCOMPARE(detail.pageGrid(4)->gridModel()->rowCount(), 1);
    QCOMPARE(detail.findChild<QLabel *>(u"StockAmount"_s)->text(), u"5"_s);
}

void TestStockViews::forewarningLists_data()
{
    QTest::addColumn<QVariant>("lower");
    QTest::addColumn<QVariant>("top");
    QTest::addColumn<QList<double>>("stock"); // per storage; empty: no batch at all
    QTest::addColumn<bool>("listed");
    QTest::addColumn<double>("amount");
    // An invalid variant, which goods() turns into NULL.
    const QVariant none;
    QTest::newRow("below minimum") << QVariant(5.0) << QVariant(20.0) << QList<double>{3} << true << 3.0;
    QTest::newRow("above maximum") << QVariant(5.0) << QVariant(20.0) << QList<double>{25} << true << 25.0;
    QTest::newRow("no batch, minimum") << QVariant(5.0) << none << QList<double>{} << true << 0.0;
    // Nothing in stock is not below a minimum of 0, so no warning is due.
    QTest::newRow("no batch, no minimum") << QVariant(0.0) << none << QList<double>{} << false << 0.0;
    QTest::newRow("maximum 0") << none << QVariant(0.0) << QList<double>{1} << true << 1.0;
    QTest::newRow("maximum empty") << none << none << QList<double>{1000} << false << 0.0;
    // Neither 3 nor 4 reaches the minimum of 5, but together they make 7, which lies between 5 and
    // 20. Comparing per storage would raise a false warning.
    QTest::newRow("storages added up") << QVariant(5.0) << QVariant(20.0) << QList<double>{3, 4} << false << 0.0;
}

void TestStockViews::forewarningLists()
{
    QFETCH(QVariant, lower);
    QFETCH(QVariant, top);
    QFETCH(QList<double>, stock);
    QFETCH(bool, listed);
    QFETCH(double, amount);
    const int g = goods(u"扳手"_s, lower, top);
    // With 1 in stock against a minimum of 5 this goods would be listed if it were valid, so its
    // absence proves the validity filter.
    const int retired = goods(u"停用件"_s, 5.0, 20.0, 0);
    Fx::batch(retired, m_s1, 1, 1, 1, Day, 1);
    // The position in the stock list picks the storage, so a data row can hold at most two
    // amounts.
    const QList<int> storages{m_s1, m_s2};
    for (qsizetype i = 0; i < stock.size(); ++i)
        Fx::batch(g, storages[i], stock[i], stock[i], 1, Day, 1);

    const QMap<int, double> rows = valuesByGoods(StockWarning::foreWarnQuery(), u"Amount"_s);
    QCOMPARE(rows.contains(g), listed);
    QVERIFY(!rows.contains(retired));
    if (listed)
        QCLOSE(rows.value(g), amount);
}

void TestStockViews::forewarningSurvivesBatchWithoutGoods()
{
    const int lacking = goods(u"缺料"_s, 5.0, 20.0);
    const int over = goods(u"积压"_s, 1.0, 2.0);
    Fx::batch(over, m_s1, 9, 9, 1, Day, 1);
    // Leaves GoodsID NULL. In SQL a Not In over a list containing NULL is never true, so a search
    // for goods without batches written that way would lose the one that has none.
    runBound(db(), u"Insert Into GoodsStockDetail (StorageID, Amount, RetainAmount) Values (:s, 1, 1)"_s, {{u":s"_s, m_s1}});
    QCOMPARE(valuesByGoods(StockWarning::foreWarnQuery(), u"Amount"_s).keys(), (QList<int>{lacking, over}));

    StockForeWarnWindow window;
    window.show();
    QCOMPARE(window.model()->rowCount(), 2);
    // Olive below the minimum, red above the maximum.
    const QModelIndex lackingCell = window.grid()->gridModel()->index(0, 1);
    const QModelIndex overCell = window.grid()->gridModel()->index(1, 1);
    QCOMPARE(lackingCell.data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 0));
    QCOMPARE(overCell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(window.warnRows().size(), 2);
}

void TestStockViews::planModes()
{
    using StockWarning::PlanMode;
    // The last three values are stock, minimum and maximum; the third goods has no maximum.
    const QList<StockWarning::WarnRow> warnings{
        {u"缺料"_s, u"A"_s, {}, {}, u"个"_s, 3, 5.0, 20.0},
        {u"积压"_s, u"B"_s, {}, {}, u"个"_s, 25, 5.0, 20.0},
        {u"无上限"_s, u"C"_s, {}, {}, u"个"_s, 0, 4.0, QVariant()},
    };
    QList<StockWarning::PlanRow> plan = StockWarning::makePlan(warnings);
    QCOMPARE(plan.size(), 2); // the goods above its maximum gets no row
    QCOMPARE(plan[0].goodsName, u"缺料"_s);
    // The first goods gets 5 - 3 = 2, 20 - 3 = 17, or 12.5 - 3 = 9.5. Without a maximum the top
    // mode orders 0, and the average counts the absent limit as 0: (4 + 0) / 2 = 2.
    const QList<QPair<PlanMode, QList<double>>> expected{
        {PlanMode::Lower, {2, 4}}, {PlanMode::Top, {17, 0}}, {PlanMode::Average, {9.5, 2}}};
    for (const auto &[mode, amounts] : expected) {
        // The same plan is reused from mode to mode, so an amount must be worked out from stock
        // and limits and not from the previous mode's result.
        StockWarning::applyPlanMode(plan, mode);
        QCOMPARE(plan[0].stockAmount, amounts[0]);
        QCOMPARE(plan[1].stockAmount, amounts[1]);
    }

    StockPlanDialog dialog(warnings);
    QCOMPARE(dialog.grid()->gridModel()->rowCount(), 2);
    // Clicking has to update the dialog's rows, the grid and the buttons together, and the modes
    // exclude each other.
    dialog.modeButton(PlanMode::Average)->click();
    QCOMPARE(dialog.rows()[0].stockAmount, 9.5);
    QVERIFY(dialog.modeButton(PlanMode::Average)->isChecked());
    QVERIFY(!dialog.modeButton(PlanMode::Lower)->isChecked());
    QCOMPARE(dialog.grid()->gridModel()->value(0, u"StockAmount"_s).toDouble(), 9.5);
}

void TestStockViews::viewsReloadOncePerAction()
{
    const int a = goods(u"扳手"_s), b = goods(u"螺丝"_s);
    GoodsStockWindow summary;
    summary.show();
    StockBatchWindow batches;
    batches.show();
    StockForeWarnWindow warning;
    warning.show();
    // The spies start after the windows are shown, so the first load is not counted.
    QSignalSpy summaryReloads(&summary, &ListWindow::reloaded);
    QSignalSpy batchReloads(&batches, &ListWindow::reloaded);
    QSignalSpy warningReloads(&warning, &ListWindow::reloaded);

    const auto ctx = Fx::context();
    // Four lines over two goods and two storages, yet one posting: a reload per line would show up
    // in the counts.
    LedgerActions::postStockBill(db(), ctx, Fx::stockBill({{a, m_s1, 1, 1}, {a, m_s2, 2, 1}, {b, m_s1, 3, 1}, {b, m_s2, 4, 1}}));
    QCOMPARE(summaryReloads.count(), 0); // nothing runs inside the action
    // The reload waits for the event loop, which QTRY_COMPARE keeps running until the count
    // matches or time runs out.
    QTRY_COMPARE(summaryReloads.count(), 1);
    QTRY_COMPARE(batchReloads.count(), 1);
    LedgerActions::postShipment(db(), ctx, Fx::shipment({{a, m_s1, 1}, {b, m_s2, 1}}));
    QTRY_COMPARE(summaryReloads.count(), 2);
    // The count is already right here; the pause gives a surplus reload time to arrive before it
    // is checked again.
    QTest::qWait(50);
    QCOMPARE(summaryReloads.count(), 2);
    QCOMPARE(batchReloads.count(), 2);
    QCOMPARE(warningReloads.count(), 0); // computed only when opened or refreshed
    QCOMPARE(summary.rowsModel()->rowCount(), 2);
    QCOMPARE(batches.model()->rowCount(), 4);

    // Behind the maximised window the user works in, the summary waits until it is activated,
    // then reloads once for all the postings in between.
    QMdiArea area;
    area.resize(800, 600);
    // Created with new because the subwindow takes ownership and the area destroys it.
    auto *behind = new GoodsStockWindow;
    QMdiSubWindow *behindSub = area.addSubWindow(behind);
    QMdiSubWindow *front = area.addSubWindow(new QWidget);
    area.show();
    behindSub->show();
    front->showMaximized();
    area.setActiveSubWindow(front);
    // Waits for the first load before the spy is attached, so that load is not mistaken for a
    // reaction to the postings.
    QTRY_VERIFY(behind->rowsModel()->rowCount() == 2);
    QSignalSpy behindReloads(behind, &ListWindow::reloaded);
    LedgerActions::postShipment(db(), ctx, Fx::shipment({{a, m_s1, 1}}));
    LedgerActions::postShipment(db(), ctx, Fx::shipment({{b, m_s1, 1}}));
    QTRY_COMPARE(summaryReloads.count(), 3); // two actions without a pause between: one reload
    QTest::qWait(50);
    // The standalone summary has reloaded by now, so the news did go out and the covered window is
    // holding back.
    QCOMPARE(behindReloads.count(), 0);
    area.setActiveSubWindow(behindSub);
    QTRY_COMPARE(behindReloads.count(), 1);
    QTest::qWait(50);
    QCOMPARE(behindReloads.count(), 1);
}

void TestStockViews::summaryRereadsOnlyTouchedGoods()
{
    const int a = goods(u"扳手"_s), b = goods(u"螺丝"_s), c = goods(u"垫片"_s);
    const auto ctx = Fx::context();
    LedgerActions::postStockBill(db(), ctx, Fx::stockBill({{a, m_s1, 5, 2}, {b, m_s1, 7, 1}}));
    GoodsStockWindow summary;
    summary.show();
    summary.showZeroToggle()->setChecked(false);
    QCOMPARE(summary.rowsModel()->rowCount(), 2);
    // Returns a null variant when the goods has no row, which keeps an absent goods apart from one
    // with amount 0.
    const auto amountOf = [&summary](int goodsId) -> QVariant {
        const GridModel *grid = summary.grid()->gridModel();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, u"GoodsID"_s).toInt() == goodsId)
                return grid->value(r, u"Amount"_s);
        return {};
    };
    // A batch written behind the ledger's back: a refresh limited to the touched goods
    // does not see it, a whole reload would.
    Fx::batch(c, m_s1, 4, 4, 1, Day, 1);
    QSignalSpy reloads(&summary, &ListWindow::reloaded);
    LedgerActions::postShipment(db(), ctx, Fx::shipment({{a, m_s1, 2}}));
    QTRY_COMPARE(reloads.count(), 1);
    // Goods a drops from 5 to 3 and b stays at 7. The footer of 10 confirms that the 4 of c
    // written directly are not counted yet.
    QCLOSE(amountOf(a).toDouble(), 3);
    QCLOSE(amountOf(b).toDouble(), 7);
    QVERIFY(amountOf(c).isNull());
    QCLOSE(summary.grid()->footerText(u"Amount"_s).toDouble(), 10);

    // New goods join the list; goods sold out leave it when zero rows are hidden.
    LedgerActions::postStockBill(db(), ctx, Fx::stockBill({{c, m_s1, 1, 1}}));
    QTRY_COMPARE(reloads.count(), 2);
    // Once c is touched, its row is summed from all its batches: the 4 written directly plus the 1
    // posted.
    QCLOSE(amountOf(c).toDouble(), 5);
    LedgerActions::postShipment(db(), ctx, Fx::shipment({{a, m_s1, 3}}));
    QTRY_COMPARE(reloads.count(), 3);
    // Selling the last 3 of a takes its row away, and the footer becomes 7 + 5 = 12.
    QVERIFY(amountOf(a).isNull());
    QCOMPARE(summary.rowsModel()->rowCount(), 2);
    QCLOSE(summary.grid()->footerText(u"Amount"_s).toDouble(), 12);

    // A repair names no goods: the whole list is read again.
    LedgerActions::rebuildAll(db(), ctx, {});
    QTRY_COMPARE(reloads.count(), 4);
    QCOMPARE(summary.rowsModel()->rowCount(), 2);
}

void TestStockViews::repairOnlyForFirstUser()
{
    const int a = goods(u"扳手"_s);
    LedgerActions::postStockBill(db(), Fx::context(), Fx::stockBill({{a, m_s1, 10, 5}}));
    // Puts the batch at odds with its documents: 10 were received, but 99 are recorded as
    // remaining.
    runBound(db(), u"Update GoodsStockDetail Set RetainAmount=99"_s);
    LedgerContext other = Fx::context();
    // The logged-in user is still user 1, so the refusal has to come from the id in the context.
    other.userId = 2;
    QVERIFY_THROWS_EXCEPTION(Refusal, StockRepair::rebuildGoods(db(), other, a));
    QVERIFY_THROWS_EXCEPTION(Refusal, StockRepair::rebuildAll(db(), other));
    // Still 99, so the refused calls changed nothing before they threw.
    QCOMPARE(Fx::sumRetain(a, m_s1), 99.0);
    QList<int> progress;
    StockRepair::rebuildAll(db(), Fx::context(), [&progress](int done, int) { progress << done; });
    // The repair works the remainder out again from the posted receipt of 10.
    QCOMPARE(Fx::sumRetain(a, m_s1), 10.0);
    QVERIFY(!progress.isEmpty());
}

void TestStockViews::upgradeAddsStorageIndex()
{
    // A lambda, so the catalogue is read anew at each check. PostgreSQL folds an unquoted index
    // name to lower case, while SQLite keeps the spelling it was created with, hence the two
    // spellings.
    const auto indexCount = [] {
        return queryScalar(db(), TestDb::isPostgres()
                                     ? u"Select Count(*) From pg_indexes Where indexname = 'ix_goodsstockdetail_storage'"_s
                                     : u"Select Count(*) From sqlite_master Where name = 'IX_GoodsStockDetail_Storage'"_s)
            .toInt();
    };
    QCOMPARE(indexCount(), 1);
    // A fresh database already has the index, so it is dropped to imitate one from before the
    // index existed. The upgrade must then put back exactly one.
    runBound(db(), u"Drop Index IX_GoodsStockDetail_Storage"_s);
    QCOMPARE(indexCount(), 0);
    UpgradeDatabase(db());
    QCOMPARE(indexCount(), 1);
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestStockViews)
#include "tst_stockviews.moc"
