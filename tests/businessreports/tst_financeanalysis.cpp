/*
 * Checks the income and expense analysis from booked journal rows up to the windows that show
 * them. Settings are isolated once and the database is recreated before every test, so a test sees
 * only the entries it books itself. The bookings go straight into the Balance table through the
 * book helpers, and the report functions or windows then read them back. The upper tests compare
 * totals as text, the middle ones walk the windows' grid and chart, and the last ones cover
 * saving, printing and window registration. A window needs a search, explicit or on being shown,
 * before its rows can be read.
 */
#include "client/businessreports/businessreportswindows.h"
#include "client/businessreports/fm_balanceanalyse.h"
#include "client/businessreports/fm_balancetypestat.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/reports/businessjournal.h"
#include "client/reports/charts/chartpanel.h"
#include "client/shell/grid/datagrid.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>

using namespace Qt::Literals::StringLiterals;
using BusinessReports::CategoryTotal;
using BusinessReports::MonthTotals;

namespace {

// Returns a handle to the application's own connection, so the helpers write to the same database
// that the windows read.
QSqlDatabase db() { return Database::connection(); }

// Yields 0 when the lookup gives nothing that converts to a number; book relies on that to spot an
// unknown category.
int category(const QString &name)
{
    return queryScalar(db(), u"Select BalanceTypeID From BalanceType Where BalanceTypeName = :n"_s, {{u":n"_s, name}})
        .toInt();
}

// One journal entry; the kind follows the category's.
void book(const QDateTime &when, const QString &categoryName, const char *money)
{
    // A failed check returns from this helper only: nothing is inserted and the test is marked
    // failed, but the calling test function carries on.
    const int id = category(categoryName);
    QVERIFY2(id > 0, qPrintable(categoryName));
    const int type = queryScalar(db(), u"Select Type From BalanceType Where BalanceTypeID = :id"_s, {{u":id"_s, id}}).toInt();
    // The money text must be one that Money::parse accepts, because its result is dereferenced at
    // once. All entries go to account 1 and carry the category name as their title.
    runBound(db(),
             u"Insert Into Balance (BalanceDate, BalanceTypeID, Money, Type, Title, AccountID) "
             "Values (:d, :t, :m, :k, :title, 1)"_s,
             {{u":d"_s, DbDate::value(when)},
              {u":t"_s, id},
              {u":m"_s, Money::parse(QString::fromLatin1(money))->toSql(db())},
              {u":k"_s, type},
              {u":title"_s, categoryName}});
}

// Books at midnight, the very start of the day. Entries that must probe the end of a day use the
// other overload with an explicit time.
void book(const QDate &day, const QString &categoryName, const char *money)
{
    book(QDateTime(day, QTime(0, 0)), categoryName, money);
}

// Four months around a year's end, with entries just outside, entries of categories left
// out of the statistics, and one with a time of day on the period's last day.
void bookWinter()
{
    book(QDate(2008, 10, 31), u"销售回款"_s, "999");          // before the period
    book(QDate(2008, 11, 1), u"销售回款"_s, "1000");
    book(QDate(2008, 11, 15), u"日常费用"_s, "200.5");
    book(QDate(2008, 11, 20), u"资金转入"_s, "5000");         // not counted: IsStat = 0
    book(QDate(2008, 12, 24), u"其他收入"_s, "300.25");
    book(QDate(2009, 1, 10), u"工资支出"_s, "800");
    book(QDate(2009, 1, 11), u"资金转出"_s, "4000");          // not counted: IsStat = 0
    // A period whose upper limit was 28 February at midnight would lose this entry, and February's
    // income would be 0 instead of 450.
    book(QDateTime(QDate(2009, 2, 28), QTime(18, 30)), u"销售回款"_s, "450");
    book(QDate(2009, 3, 1), u"销售回款"_s, "777");            // after the period
}

// Comparing text rather than Money objects pins the four decimals as well, and a failed comparison
// prints readable amounts.
QString m(const Money &money) { return money.toString(); }

}

// The slots ending in _data supply rows to the test of the same name; each row runs as a test of
// its own with a new init before it.
class TestFinanceAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ShellTest::isolateSettings(); }
    // Runs before each test function and each data row. Without the new database, amounts booked
    // by one test would add to the totals of the next.
    void init()
    {
        QString error;
        QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    }

    void monthlyTrendListsEveryMonthOfThePeriod();
    void categoryTotalsShareTheMonth_data();
    void categoryTotalsShareTheMonth();
    void trendWindowShowsTableAndChart();
    void categoryWindowSwitchesPieAndBars();
    void chartSavesEveryPictureType_data();
    void chartSavesEveryPictureType();
    void printingWithoutPrinterSaysSo();
    void windowsAreRegistered();
};

// Checks that months without income or without expense still get a row with zeros, that the range
// may cross a year's end, and that entries on either side of it stay out.
void TestFinanceAnalysis::monthlyTrendListsEveryMonthOfThePeriod()
{
    bookWinter();
    const QList<MonthTotals> rows = BusinessReports::monthlyIncomeAndExpense(db(), 2008, 11, 2009, 2);
    QCOMPARE(rows.size(), 4);
    const QList<QPair<int, int>> months{{2008, 11}, {2008, 12}, {2009, 1}, {2009, 2}};
    // The amounts booked on 31 October (999) and 1 March (777) and the two uncounted transfers
    // must not show up in these figures.
    const QStringList income{u"1000.0000"_s, u"300.2500"_s, u"0.0000"_s, u"450.0000"_s};
    const QStringList payOut{u"200.5000"_s, u"0.0000"_s, u"800.0000"_s, u"0.0000"_s};
    // Balance is income minus expense within one month, not a running total: November gives 1000 -
    // 200.5 = 799.5, and January, with no income, gives -800.
    const QStringList balance{u"799.5000"_s, u"300.2500"_s, u"-800.0000"_s, u"450.0000"_s};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(rows.at(i).year, months.at(i).first);
        QCOMPARE(rows.at(i).month, months.at(i).second);
        QCOMPARE(m(rows.at(i).income), income.at(i));
        QCOMPARE(m(rows.at(i).payOut), payOut.at(i));
        QCOMPARE(m(rows.at(i).balance), balance.at(i));
    }
    QCOMPARE(rows.first().title, u"2008年11月"_s);
    // The title pads the month to two digits, so February reads 02.
    QCOMPARE(BusinessReports::trendChartTitle(2008, 11, 2009, 2), u"2008年11月至2009年02月收支分析图"_s);

    // An end before the start lists nothing; a one-month period lists that month alone.
    QVERIFY(BusinessReports::monthlyIncomeAndExpense(db(), 2009, 2, 2008, 11).isEmpty());
    // Picks up the 777 that the winter period had to leave out, which shows that the entry exists
    // and was excluded by its date.
    const QList<MonthTotals> march = BusinessReports::monthlyIncomeAndExpense(db(), 2009, 3, 2009, 3);
    QCOMPARE(march.size(), 1);
    QCOMPARE(m(march.first().income), u"777.0000"_s);
}

void TestFinanceAnalysis::categoryTotalsShareTheMonth_data()
{
    // Type 1 selects income and 2 expense, the same numbers that BalanceType stores.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("money");
    QTest::addColumn<QStringList>("percent");
    // Categories come in the order they first appear in the month.
    QTest::newRow("expense") << 2 << QStringList{u"工资支出"_s, u"日常费用"_s}
                             << QStringList{u"3000.0000"_s, u"1000.0000"_s}
                             << QStringList{u"     75.00%"_s, u"     25.00%"_s};
    // The percent texts are padded to eleven characters, so 100.00% has one leading space fewer
    // than 75.00%.
    QTest::newRow("income, one category") << 1 << QStringList{u"销售回款"_s} << QStringList{u"450.5000"_s}
                                          << QStringList{u"    100.00%"_s};
}

// Books both kinds for every row, so the type argument alone decides which entries count. Expense
// has 2000 + 1000 = 3000 and 600 + 400 = 1000, and 3000 of 4000 makes 75%.
void TestFinanceAnalysis::categoryTotalsShareTheMonth()
{
    QFETCH(int, type);
    QFETCH(QStringList, names);
    QFETCH(QStringList, money);
    QFETCH(QStringList, percent);
    book(QDate(2024, 4, 30), u"日常费用"_s, "999");            // the month before
    book(QDate(2024, 5, 2), u"工资支出"_s, "2000");
    book(QDate(2024, 5, 3), u"日常费用"_s, "600");
    book(QDate(2024, 5, 9), u"资金转出"_s, "10000");            // not counted
    // An hour before the month ends: it must still count for May, or the wages would come to 2000
    // and the shares to two thirds and one third.
    book(QDateTime(QDate(2024, 5, 31), QTime(23, 0)), u"工资支出"_s, "1000");
    book(QDate(2024, 5, 20), u"日常费用"_s, "400");
    book(QDate(2024, 5, 15), u"销售回款"_s, "450.5");
    book(QDate(2024, 5, 16), u"资金转入"_s, "8000");            // not counted
    book(QDate(2024, 6, 1), u"销售回款"_s, "123");              // the month after

    const QList<CategoryTotal> rows = BusinessReports::categoryTotals(db(), 2024, 5, type);
    // Comparing the sizes first keeps the loop from indexing past the end of the expected lists.
    QCOMPARE(rows.size(), names.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).typeName, names.at(i));
        QCOMPARE(m(rows.at(i).money), money.at(i));
        QCOMPARE(rows.at(i).percent, percent.at(i));
    }
}

// Follows one search through all that it fills: the row list, the grid with its footers, and the
// chart panel. The steps build on each other, since the later ones act on the chart the earlier
// ones left.
void TestFinanceAnalysis::trendWindowShowsTableAndChart()
{
    bookWinter();
    Fm_BalanceAnalyse window;
    // The period has to be set before the search, which fills the rows, grid and chart checked
    // below.
    window.setPeriod(2008, 11, 2009, 2);
    window.search();
    QCOMPARE(window.rows().size(), 4);
    DataGrid *grid = window.grid();
    QCOMPARE(grid->gridModel()->rowCount(), 4);
    // Footers show thousands separators and two decimals. Income is 1000 + 300.25 + 450 = 1,750.25
    // and expense 200.5 + 800 = 1,000.50, leaving 749.75.
    QCOMPARE(grid->footerText(u"Income"_s), u"1,750.25"_s);
    QCOMPARE(grid->footerText(u"PayOut"_s), u"1,000.50"_s);
    QCOMPARE(grid->footerText(u"Balance"_s), u"749.75"_s);

    ChartPanel *panel = window.chartPanel();
    QCOMPARE(panel->titleBox()->text(), u"2008年11月至2009年02月收支分析图"_s);
    QChart *chart = panel->chart()->chart();
    QCOMPARE(chart->title(), panel->titleBox()->text());
    // value(0) gives null for an empty list, and the cast gives null for another series type, so
    // the next check catches both.
    auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets().at(0)->label(), u"收入"_s);
    QCOMPARE(bars->barSets().at(0)->color(), QColor(Qt::red));
    QCOMPARE(bars->barSets().at(1)->color(), QColor(Qt::blue));
    // Index 2 is the third month, January 2009, with its 800 of wages. Expenses are drawn as
    // positive heights.
    QCOMPARE(bars->barSets().at(1)->at(2), 800.0);
    QVERIFY(!bars->isLabelsVisible());

    // 折线图: lines whose legend entries carry their share.
    panel->chooseKind(1);
    chart = panel->chart()->chart(); // every drawing is a chart of its own
    const QList<QAbstractSeries *> lines = chart->series();
    QCOMPARE(lines.size(), 2);
    QVERIFY(qobject_cast<QLineSeries *>(lines.at(0)));
    // The share is taken of income and expense together: 1750.25 of 2750.75 is 63.63%.
    QCOMPARE(lines.at(0)->name(), u"收入 63.63%"_s);

    // Typing a title replaces the chart's; zoom in and out, then restore.
    QTest::keyClicks(panel->titleBox(), u"!"_s);
    // Uses the chart fetched after the switch to lines, so the typed character has to retitle the
    // chart already on display.
    QCOMPARE(chart->title(), u"2008年11月至2009年02月收支分析图!"_s);
    QVERIFY(!panel->restoreButton()->isEnabled());
    panel->zoomInButton()->click();
    // Each zoom step works on the current size: 100 grows by a tenth to 110, and 110 shrinks by a
    // tenth to 99. In and out therefore do not cancel, and the restore button is what returns to
    // exactly 100.
    QCOMPARE(panel->chart()->zoomPercent(), 110);
    panel->zoomOutButton()->click();
    QCOMPARE(panel->chart()->zoomPercent(), 99);
    QVERIFY(panel->restoreButton()->isEnabled());
    panel->restoreButton()->click();
    QCOMPARE(panel->chart()->zoomPercent(), 100);
    QVERIFY(!panel->restoreButton()->isEnabled());

    panel->setLegendAlignment(Qt::AlignBottom);
    QCOMPARE(panel->chart()->legendAlignment(), Qt::Alignment(Qt::AlignBottom));
}

// Books on today's date because the window opens on the current month and the test sets no period
// of its own.
void TestFinanceAnalysis::categoryWindowSwitchesPieAndBars()
{
    book(QDate::currentDate(), u"日常费用"_s, "300");
    book(QDate::currentDate(), u"工资支出"_s, "900");
    Fm_BalanceTypeStat window(2);
    window.show(); // searched once when shown, for the current month
    // Waits until the window is really on screen, since the rows and chart below depend on the
    // search that showing it starts.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.rows().size(), 2);
    QCOMPARE(window.grid()->footerText(u"Money"_s), u"1,200.00"_s);
    ChartPanel *panel = window.chartPanel();
    QCOMPARE(panel->titleBox()->text(), u"分类汇总情况(支出)"_s);
    QChart *chart = panel->chart()->chart();
    auto *pie = qobject_cast<QPieSeries *>(chart->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), 2);
    // Slices keep the order of the categories, so the 900 booked second is slice 1. The value is
    // the amount itself, not a percentage.
    QCOMPARE(pie->slices().at(1)->value(), 900.0);
    // A pie cannot be zoomed, so both buttons are off until the switch to bars enables them again.
    QVERIFY(!panel->zoomInButton()->isEnabled());
    QVERIFY(!panel->zoomOutButton()->isEnabled());

    panel->chooseKind(1);
    chart = panel->chart()->chart();
    QCOMPARE(chart->title(), u"分类汇总情况(支出)"_s);
    auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2); // one bar per category, each its own colour
    QVERIFY(bars->barSets().at(0)->color() != bars->barSets().at(1)->color());
    QVERIFY(bars->isLabelsVisible());
    QVERIFY(panel->zoomInButton()->isEnabled());

    // The other kind of the same month: nothing booked.
    window.kindBox()->setCurrentIndex(0);
    // The window was opened for expenses. Choosing index 0 and searching again must empty the rows
    // and change the title to income, even though nothing is found.
    window.search();
    QVERIFY(window.rows().isEmpty());
    QCOMPARE(panel->titleBox()->text(), u"分类汇总情况(收入)"_s);
}

// The start column holds the first bytes that mark each format, so a file with the right suffix
// but the wrong content fails.
void TestFinanceAnalysis::chartSavesEveryPictureType_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("bmp") << u"Bitmap(*.BMP)"_s << u"bmp"_s << QByteArray("BM");
    // The hex escape ends before the P, which is not a hex digit, so this is one byte 0x89
    // followed by three letters.
    QTest::newRow("png") << u"PNG(*.PNG)"_s << u"png"_s << QByteArray("\x89PNG");
    QTest::newRow("svg") << u"SVG(*.SVG)"_s << u"svg"_s << QByteArray("<?xml");
    QTest::newRow("pdf") << u"PDF(*.PDF)"_s << u"pdf"_s << QByteArray("%PDF");
}

// Saves the same small chart once per picture type and judges the result by the file's content,
// not just by the return value.
void TestFinanceAnalysis::chartSavesEveryPictureType()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, start);
    QVERIFY(ChartPanel::pictureFilters().contains(filter));
    QTemporaryDir dir;
    // A name without a suffix gets the one that the filter stands for.
    const QString name = ChartPanel::withSuffix(dir.filePath(u"收支"_s), filter);
    QCOMPARE(name, dir.filePath(u"收支."_s + suffix));
    // A name that already has a suffix is kept, even where it disagrees with the filter: a.png
    // stays a.png under the PDF filter.
    QCOMPARE(ChartPanel::withSuffix(dir.filePath(u"a.png"_s), filter), dir.filePath(u"a.png"_s));

    ChartPanel panel({{u"方柱图"_s, ReportChart::Kind::Bars}}, {});
    panel.resize(700, 450);
    panel.setTitle(u"分类汇总情况(收入)"_s);
    panel.chart()->setShares({u"销售回款"_s, u"其他收入"_s}, {900, 100});
    panel.show();
    QVERIFY(panel.saveTo(name));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith(start), bytes.left(16).constData());
    // The XML declaration alone would fit any XML document, so the svg element is looked for too.
    if (suffix == u"svg"_s)
        QVERIFY(bytes.contains("<svg"));
    // Loading the picture proves that it is complete enough to decode, which the two or four
    // opening bytes cannot show.
    if (suffix == u"bmp"_s || suffix == u"png"_s)
        QVERIFY(!QImage(name).isNull());
}

// Presses the print button and expects a message box with the right text. It can only run where no
// printer is installed, so it is skipped elsewhere.
void TestFinanceAnalysis::printingWithoutPrinterSaysSo()
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is installed here");
    ChartPanel panel({{u"方柱图"_s, ReportChart::Kind::Bars}}, {});
    QString shown;
    // The timer must be started before the click. The message box blocks inside click() in its own
    // event loop, where this callback runs, notes the text and closes the box; otherwise the test
    // would hang.
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The button is found by its label among the panel's children, so changing that label breaks
    // this test.
    const QList<QPushButton *> buttons = panel.findChildren<QPushButton *>();
    auto print = std::find_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->text() == u"打印"_s; });
    QVERIFY(print != buttons.end());
    (*print)->click();
    QCOMPARE(shown, u"打印机没有安装。"_s);
}

// Looks up the three commands the way a caller would, and creates one window to see that the
// command chooses the right kind.
void TestFinanceAnalysis::windowsAreRegistered()
{
    registerWindows(businessReportWindows());
    for (const QString &command : {u"monthlyTrend"_s, u"incomeByCategory"_s, u"expenseByCategory"_s}) {
        const WindowFactory *factory = findWindowFactory(command);
        QVERIFY2(factory, qPrintable(command));
        QCOMPARE(factory->kind, WindowKind::Modal);
    }
    QWidget parent;
    // Declared after the parent, so it is destroyed first and takes itself off the parent's child
    // list; in the other order both would delete it.
    std::unique_ptr<QWidget> income(findWindowFactory(u"incomeByCategory"_s)->create(&parent));
    QCOMPARE(qobject_cast<Fm_BalanceTypeStat *>(income.get())->kindBox()->currentText(), u"收入"_s);
}

// Supplies main() with a QApplication, which the widgets here need. The moc file is included after
// it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFinanceAnalysis)
#include "tst_financeanalysis.moc"
