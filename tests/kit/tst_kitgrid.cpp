/*
 * Drives the grid, the list windows and the goods tree as a user would and compares what they show
 * with figures worked out by hand. Before each test, init() opens a fresh database and fills a
 * table Item whose sums and counts are easy to calculate. The tests then either show a window that
 * builds its own query, or hand a plain DataGrid a QSqlQueryModel and read the texts back through
 * the grid's own model. That model puts a row number in column 0, so the configured columns start
 * at 1.
 */
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/format/decimallengths.h"
#include "client/data/format/fieldcaptions.h"
#include "client/data/schema/schema.h"
#include "client/masterdata/masterdatawindows.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/grid/tabletree.h"
#include "client/shell/listwindow/listwindow.h"
#include "client/shell/mainwindow.h"
#include "tests/kit/storagedemolist.h"
#include "tests/support/testdb.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The expected footer texts are worked out from this number, for example 0.5 * (1000 * 1001 / 2) =
// 250,250. Changing it means changing those literals too.
const int Rows = 1000;

// A small list window over Item with two summed columns and one counted column. ItemID is selected
// and sorted by, but is not among the displayed columns.
class ItemListWindow : public ListWindow
{
public:
    ItemListWindow()
        : ListWindow(u"Fm_TestItems"_s, u"测试列表"_s)
    {
        setColumns({column(u"GoodsName"_s, u"商品名称"_s),
                    sumColumn(u"Amount"_s, u"数量"_s),
                    sumColumn(u"TotalMoney"_s, u"金额"_s),
                    GridColumn{u"Remark"_s, u"备注"_s, 90, GridColumn::Footer::Count}});
        setDefaultOrder(u"ItemID"_s);
    }
    // Lowest ItemID to list, 0 for no limit. It is read when the query is built, so a change shows
    // after the next reload().
    int minimum = 0;

protected:
    ListQuery buildQuery() const override
    {
        // The condition 2>1 is true for every row. It gives the statement a Where, so that further
        // conditions can be joined with And.
        ListQuery query(u"Select ItemID, GoodsName, Amount, TotalMoney, Remark From Item Where 2>1"_s);
        if (minimum > 0)
            query.where(u"ItemID >= :min"_s, u":min"_s, minimum);
        return query;
    }
};

// A report of one day, as the daily reports are.
class DailyListWindow : public ItemListWindow
{
public:
    // The window title set here is the first part of exportTitle(), and the date filter supplies
    // the part in brackets.
    DailyListWindow() { day = addDateFilter(u"报表日期"_s); setWindowTitle(u"销售日报"_s); }
    using ItemListWindow::exportTitle;
    // The filter's date box, kept so that a test can set the date. The constructor body assigns it
    // after this initializer has run.
    QDateEdit *day = nullptr;
};

} // namespace

// Qt Test finds the tests by their being private slots. It calls initTestCase() once at the start
// and init() before every test function, so no test depends on rows left by another.
class TestKitGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void footerSumsCoverAllRows();
    void footerWithoutStatementReadsEveryRow();
    void layoutIsSavedAndRestored();
    void numbersFollowFieldClassAndCaptions();
    void postedRowsAreDarkGreen();
    void demoWindowSearchesWithQuote();
    void oneListWindowPerKind();
    void treeFollowsParentKeys();
    void exportTitlesCarryTheDates();

private:
    // Asks for the connection on each call instead of keeping a handle, because init() opens a new
    // database before every test.
    QSqlDatabase db() const { return Database::connection(); }
};

void TestKitGrid::initTestCase()
{
    // Points QStandardPaths at separate test locations, so that files stored through it do not mix
    // with the user's own settings. It has to run before any such path is asked for.
    QStandardPaths::setTestModeEnabled(true);
}

void TestKitGrid::init()
{
    QString error;
    // A failure here makes Qt Test skip the test function that would follow, and the message
    // carries the database's error text.
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(db());
    // The identity column numbers the rows from 1 in insert order, so ItemID equals the loop
    // counter below. The tests rely on this when they filter by ItemID.
    runBound(db(), u"Create Table Item ("_s + Dialect::identityColumn(db(), u"ItemID"_s)
                 + u", GoodsName varchar(50), Amount float, TotalMoney numeric(19,4), Remark varchar(50), IsSent int)"_s);
    // One transaction around the 1000 inserts spares the database a commit for each row.
    Transaction tx(db());
    QSqlQuery insert(db());
    insert.prepare(u"Insert Into Item (GoodsName, Amount, TotalMoney, Remark, IsSent) Values (?, ?, ?, ?, ?)"_s);
    for (int i = 1; i <= Rows; ++i) {
        insert.addBindValue(u"商品%1"_s.arg(i));
        // Multiples of 0.5 and 1.25 are exact in binary, so the sums carry no rounding error into
        // the footer texts.
        insert.addBindValue(i * 0.5);
        insert.addBindValue(i * 1.25);
        // Every fourth remark is null, which leaves 750 of the 1000 rows with a value to count.
        insert.addBindValue(i % 4 ? QVariant(u"r"_s) : QVariant(QMetaType(QMetaType::QString)));
        // Odd rows get 1 and even rows 0, so ItemID 1 counts as posted and ItemID 2 does not.
        insert.addBindValue(i % 2);
        QVERIFY(insert.exec());
    }
    tx.commit();
}

void TestKitGrid::footerSumsCoverAllRows()
{
    ItemListWindow window;
    window.show();
    // No reload() comes before the first checks: showing the window is expected to run the query
    // and fill the footer.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DataGrid *grid = window.grid();
    // The first column has no total of its own and carries the label.
    QCOMPARE(grid->footerText(u"GoodsName"_s), u"合计："_s);
    QCOMPARE(grid->footerText(u"Amount"_s), u"250,250.00"_s);
    QCOMPARE(grid->footerText(u"TotalMoney"_s), u"625,625.00"_s);
    // The count leaves out null remarks: 1000 - 250 = 750.
    QCOMPARE(grid->footerText(u"Remark"_s), u"750"_s);
    // The footer follows the filter of the last search.
    window.minimum = 501;
    window.reload();
    // The numbers 501 to 1000 add up to 500,500 - 125,250 = 375,250, and half of that is 187,625.
    QCOMPARE(grid->footerText(u"Amount"_s), u"187,625.00"_s);
    QCOMPARE(grid->view()->model()->index(0, 0).data().toInt(), 1); // "序号" counts the listed rows
    QCOMPARE(grid->view()->model()->headerData(0, Qt::Horizontal).toString(), u"序号"_s);
}

void TestKitGrid::footerWithoutStatementReadsEveryRow()
{
    // The model is declared before the grid that points to it, so the grid is destroyed first. The
    // other tests with a model of their own keep the same order.
    QSqlQueryModel model;
    model.setQuery(runBound(db(), u"Select GoodsName, Amount, TotalMoney From Item Order By ItemID"_s));
    DataGrid grid;
    grid.setColumns({column(u"GoodsName"_s, u"商品名称"_s), sumColumn(u"Amount"_s, u"数量"_s)});
    grid.setSourceModel(&model);
    // This grid has a model but no statement to sum with, so the footer must be added up from the
    // rows. QSqlQueryModel may load a long result in batches, and a sum over the first batch would
    // be too small.
    grid.refreshFooter();
    QCOMPARE(grid.footerText(u"Amount"_s), u"250,250.00"_s);
    // The full row count shows that the rest of the result was fetched for the footer.
    QCOMPARE(model.rowCount(), Rows);
}

void TestKitGrid::layoutIsSavedAndRestored()
{
    // These become sections 1 to 4, after the row number. ItemID, in section 4, is the one that
    // must stay hidden.
    const QList<GridColumn> columns = {column(u"GoodsName"_s, u"商品名称"_s), column(u"Amount"_s, u"数量"_s),
                                       column(u"TotalMoney"_s, u"金额"_s),
                                       GridColumn{u"ItemID"_s, u"编号"_s, 60, GridColumn::Footer::None, false, true}};
    const QString name = u"/opt/pelda/Cfg/Fm_TestItemsMainCfg.Ini"_s;
    {
        // This grid ends with the block, so the second one can get the changed layout only from
        // what was stored under the same name.
        DataGrid grid;
        grid.setColumns(columns);
        grid.setLayoutName(name);
        QHeaderView *header = grid.view()->horizontalHeader();
        header->resizeSection(1, 222);
        // moveSection() takes visual positions, while the numbers 1, 2 and 3 in the other calls
        // are logical sections and stay the same after a move. The visible order becomes 序号, 金额,
        // 商品名称, 数量.
        header->moveSection(header->visualIndex(3), 1); // 金额 first after 序号
        grid.view()->setColumnHidden(2, true);
        grid.saveLayout();
    }
    DataGrid restored;
    restored.setColumns(columns);
    restored.setLayoutName(name);
    // True means a stored layout was found and applied. The columns and the name have to be set
    // before this call.
    QVERIFY(restored.restoreLayout());
    QHeaderView *header = restored.view()->horizontalHeader();
    QCOMPARE(header->sectionSize(1), 222);
    QCOMPARE(header->visualIndex(3), 1);
    QVERIFY(restored.view()->isColumnHidden(2));
    QVERIFY(!restored.view()->isColumnHidden(1));
    // A column hidden for good stays hidden whatever a stored layout says.
    QByteArray state = restored.layoutState();
    // The pattern needs compact JSON with "hidden" directly after "field", so it has to follow any
    // change in how the state is written.
    state.replace("\"field\":\"ItemID\",\"hidden\":true", "\"field\":\"ItemID\",\"hidden\":false");
    QVERIFY(restored.applyLayoutState(state));
    QVERIFY(restored.view()->isColumnHidden(4));
    // Another window name has nothing stored.
    DataGrid other;
    other.setColumns(columns);
    other.setLayoutName(u"/opt/pelda/Cfg/Fm_OtherMainCfg.Ini"_s);
    QVERIFY(!other.restoreLayout());
}

void TestKitGrid::numbersFollowFieldClassAndCaptions()
{
    QSqlQueryModel model;
    // The aliases matter more than the values: the grid chooses the number format by field name,
    // and the literals give one row without needing a table.
    model.setQuery(runBound(db(), u"Select 1234.5 As TotalPriceSum, 2.4567 As UnitPrice, 3 As AmountBack, "
                                  u"'2009-01-02' As BalanceDate, 'x' As GoodsName, 'y' As CustomField2"_s));
    // The decimal lengths and both caption tables are shared by the whole program. The test fills
    // them before SetupGrid() and puts them back at the end, so that later tests see the defaults.
    decimalLengths().price = 3;
    // The caption tables are keyed by the field name in lower case.
    goodFieldCaptions().insert(u"goodsname"_s, u"品名"_s);
    customFieldCaptions().insert(u"customfield2"_s, u"产地证"_s);
    DataGrid grid;
    grid.setColumns({column(u"TotalPriceSum"_s, u"总价"_s), column(u"UnitPrice"_s, u"单价"_s),
                     column(u"AmountBack"_s, u"退货数量"_s), column(u"BalanceDate"_s, u"日期"_s),
                     column(u"GoodsName"_s, u"商品名称"_s), column(u"CustomField2"_s, u"自定义2"_s)});
    grid.setSourceModel(&model);
    SetupGrid(&grid);
    QAbstractItemModel *m = grid.view()->model();
    // TotalPriceSum keeps two decimals although the price length is 3, so a name that merely
    // contains "Price" is not treated as a unit price.
    QCOMPARE(m->index(0, 1).data().toString(), u"1,234.50"_s);
    // UnitPrice follows the price length: 2.4567 is rounded to 2.457.
    QCOMPARE(m->index(0, 2).data().toString(), u"2.457"_s);
    QCOMPARE(m->index(0, 3).data().toString(), u"3.00"_s);
    QCOMPARE(m->index(0, 4).data().toString(), u"2009-01-02"_s);
    // The caption from the table replaces 商品名称, which was given with the column.
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), u"品名"_s);
    QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), u"产地证"_s);
    decimalLengths() = DecimalLengths{};
    goodFieldCaptions().clear();
    customFieldCaptions().clear();
}

void TestKitGrid::postedRowsAreDarkGreen()
{
    QSqlQueryModel model;
    // IsSent has no grid column, yet it must be in the query because the colour rule reads it from
    // the row. The order puts the posted row first.
    model.setQuery(runBound(db(), u"Select GoodsName, IsSent From Item Where ItemID In (1, 2) Order By ItemID"_s));
    DataGrid grid;
    grid.setColumns({column(u"GoodsName"_s, u"商品名称"_s)});
    grid.setSourceModel(&model);
    grid.setRowColorRule(RowColors::postedWhen(u"IsSent"_s));
    QAbstractItemModel *m = grid.view()->model();
    QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 102, 0));
    // An invalid value leaves the text colour to the view.
    QVERIFY(!m->index(1, 1).data(Qt::ForegroundRole).isValid());
}

void TestKitGrid::demoWindowSearchesWithQuote()
{
    // The second name contains a quote. It is passed as a bound value, both when it is stored here
    // and when it is searched for below.
    for (const QString &name : {u"北京仓"_s, u"O'Brien's store"_s})
        runBound(db(), u"Insert Into StorageInfo (StorageCode, StorageName) Values (:c, :n)"_s,
                 {{u":c"_s, name.left(2)}, {u":n"_s, name}});
    StorageDemoList window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.model()->rowCount(), 2);
    QCOMPARE(window.grid()->footerText(u"StorageName"_s), u"2"_s);
    // Takes the first line edit found in the window as the name filter, so this depends on the
    // order in which the window creates its boxes.
    auto *nameBox = window.findChildren<QLineEdit *>().constFirst();
    nameBox->setText(u"O'Brien"_s);
    window.reload();
    QCOMPARE(window.model()->rowCount(), 1);
    QCOMPARE(window.grid()->gridModel()->value(0, u"StorageName"_s).toString(), u"O'Brien's store"_s);
}

void TestKitGrid::oneListWindowPerKind()
{
    // Declared first so that the directory outlasts the main window, which is destroyed before it.
    QTemporaryDir settings;
    AppState::initialize(settings.path());
    registerWindowFactory(u"demoList"_s, {WindowKind::Mdi, makeWindow<StorageDemoList>});
    MainWindow main;
    auto *first = dynamic_cast<StorageDemoList *>(main.openWindow(u"demoList"_s));
    QVERIFY(first);
    // Opening the same kind again must return the existing window and not add a second one to the
    // MDI area.
    QCOMPARE(main.openWindow(u"demoList"_s), first);
    QMdiArea &mdi = *main.mdiArea();
    QCOMPARE(mdi.subWindowList().size(), 1);
    // QPointer turns null when the widget is destroyed, whereas the plain pointer first would
    // dangle.
    QPointer<QWidget> watch(first);
    mdi.subWindowList().constFirst()->close(); // closing frees the window
    // The window may be freed by a deferred delete, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(watch.isNull());
}

void TestKitGrid::treeFollowsParentKeys()
{
    // 1 and 2 at the top, 3 under 1, 4 under 3, 5 names a missing parent, 6 and 7 name each other.
    const QList<std::tuple<int, int, QString>> rows = {{1, 0, u"食品"_s}, {2, 0, u"日用品"_s}, {3, 1, u"饮料"_s},
                                                       {4, 3, u"果汁"_s}, {5, 99, u"孤儿"_s}, {6, 7, u"甲"_s}, {7, 6, u"乙"_s}};
    // The id is not written, because the table numbers its rows itself. The list must therefore
    // stay in id order, starting at 1.
    for (const auto &[id, parent, name] : rows)
        runBound(db(), u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values (:n, :p)"_s,
                 {{u":n"_s, name}, {u":p"_s, parent}});
    TableTree tree;
    tree.load(db(), u"Select * From GoodsType Order By GoodsTypeID"_s, u"GoodsTypeID"_s, u"ParentGoodsTypeID"_s,
              u"GoodsTypeName"_s, 0);
    QAbstractItemModel *m = tree.model();
    // Row 5 moves to the top because parent 99 does not exist. Rows 6 and 7 would never be reached
    // from the top, so one of them is placed there with the other under it.
    QCOMPARE(m->rowCount(), 4); // 食品, 日用品, 孤儿, and one of the pair that points at itself
    QVERIFY(tree.selectKey(4));
    QCOMPARE(tree.currentIndex().data().toString(), u"果汁"_s);
    QCOMPARE(tree.currentIndex().parent().parent().data().toString(), u"食品"_s);
    QList<QVariant> below = tree.keysBelow(1);
    // The result includes the key asked for: 1 itself, 3 under it and 4 under 3.
    QCOMPARE(below.size(), 3);
    QVERIFY(below.contains(4));
}

void TestKitGrid::exportTitlesCarryTheDates()
{
    // The window is not shown and no search runs: the title and the date box are enough for the
    // export title.
    DailyListWindow window;
    window.day->setDate(QDate(2026, 12, 14));
    QCOMPARE(window.exportTitle(), u"销售日报(2026-12-14)"_s);
    window.day->setDate(window.day->minimumDate()); // an empty box: no date to name
    QCOMPARE(window.exportTitle(), u"销售日报"_s);
}

// Supplies main() with a QApplication. The moc file is included because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TestKitGrid)
#include "tst_kitgrid.moc"
