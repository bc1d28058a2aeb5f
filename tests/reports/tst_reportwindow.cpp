// The report window over the shared fixture: what its boxes hold reaches the declaration's
// statement, so its grid and footer show what `pelda-admin report` prints for the same boxes.
#include "client/data/db/database.h"
#include "client/data/reports/reportdeclaration.h"
#include "client/data/reports/salesreports.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/report/reportwindow.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Prints the report as comma-separated text and cuts it into cells, as the expected side of the
// window test. The first row holds the captions and the last the footer. Cells are cut at every
// comma without looking at quotes, so this suits only reports whose cells hold no comma.
QList<QStringList> csvRows(const Reports::ReportDeclaration &report, const Reports::ReportValues &values)
{
    QString text;
    QTextStream out(&text);
    Reports::writeCsv(out, Database::connection(), report, values);
    out.flush();
    QList<QStringList> rows;
    for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts))
        rows << line.split(u',');
    return rows;
}

// A footer or cell text as shown ("1,234.50") as a number.
double shownNumber(const QString &text)
{
    return QString(text).remove(u',').trimmed().toDouble();
}

// Fills the period whichever way a report declares it. One date box serves as both ends, so both
// lookups give the same filter and 5 March is set; two boxes get the whole month. The year and
// month boxes are set without checking the result, because not every report has them.
void searchMarch(ReportWindow &w)
{
    const Reports::ReportDeclaration &r = w.report();
    const Reports::ReportFilter *from = Reports::fromFilter(r);
    const Reports::ReportFilter *to = Reports::toFilter(r);
    if (from && from == to)
        w.setValue(from->caption, QDate(2026, 3, 5));
    else if (from && to) {
        w.setValue(from->caption, ReportFixture::MonthStart);
        w.setValue(to->caption, ReportFixture::MonthEnd);
    }
    w.setValue(u"报表年份"_s, u"2026"_s);
    w.setValue(u"报表月份"_s, u"03"_s);
    w.reload();
    // The query model may load its rows in portions, and rowCount() counts only those loaded so
    // far. Without this loop a long result would seem shorter than the printed one.
    while (w.model()->canFetchMore())
        w.model()->fetchMore();
}

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void everyWindowShowsWhatTheCommandPrints();
    void closingDayIsRemembered();
    void dailySearchAsksForItsDate();
    void summaryListsTheLinesOfTheCurrentGoods();
};

void TestReportWindow::initTestCase()
{
    // Test mode has to be on before the application state is set up, so that standard paths looked
    // up from then on lead to the test locations and not to the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // Static, so the folder outlives this method and is still there while the tests run.
    static QTemporaryDir folder;
    AppState::initialize(folder.path() + u"/"_s);
}

void TestReportWindow::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    ReportFixture::build();
}

void TestReportWindow::everyWindowShowsWhatTheCommandPrints()
{
    for (const Reports::ReportDeclaration &report : Reports::salesReports()) {
        ReportWindow w(report);
        w.show();
        searchMarch(w);
        const QList<QStringList> csv = csvRows(report, w.values());
        QVERIFY2(csv.size() >= 3, qPrintable(report.name)); // captions, at least one row, 合计
        // Two printed rows are not data, the captions and the footer: 7 printed rows mean 5 in the
        // grid.
        QCOMPARE(w.model()->rowCount(), csv.size() - 2);
        QList<Reports::ReportColumn> shown = report.columns;
        shown.removeIf([](const Reports::ReportColumn &c) { return c.hidden; });
        for (qsizetype c = 0; c < shown.size(); ++c) {
            if (shown[c].total != Reports::ReportColumn::Total::Sum)
                continue;
            // The printed row starts with 序号, which is not among the declared columns, so each
            // cell lies one further on.
            const QString printed = csv.last().value(c + 1);
            // The footer text is rounded for display while the printed value is not. With two
            // decimals, 12.345 shown as 12.35 is off by 0.005, which the limit of 0.006 still lets
            // through.
            QVERIFY2(std::fabs(shownNumber(w.grid()->footerText(shown[c].field)) - printed.toDouble()) < 0.006,
                     qPrintable(report.name + u' ' + shown[c].field + u": "_s + w.grid()->footerText(shown[c].field)
                                + u" / "_s + printed));
        }
        w.close();
    }
}

// The first window is destroyed at the end of its block, so the second can know the day only from
// what was kept outside the window. The box shows 25号, but the value handed to the report is the
// bare 25.
void TestReportWindow::closingDayIsRemembered()
{
    const Reports::ReportDeclaration *month = Reports::findReport(u"Fm_ReportSaleMonth"_s);
    {
        ReportWindow w(*month);
        auto *closing = qobject_cast<QComboBox *>(w.box(u"结帐日"_s));
        QVERIFY(closing);
        QCOMPARE(closing->currentText(), u"最后一天"_s);
        QVERIFY(w.setValue(u"结帐日"_s, u"25号"_s));
        w.show();
        w.reload();
    }
    ReportWindow again(*month);
    QCOMPARE(qobject_cast<QComboBox *>(again.box(u"结帐日"_s))->currentText(), u"25号"_s);
    QCOMPARE(again.values().value(u"结帐日"_s).toString(), u"25"_s);
}

void TestReportWindow::dailySearchAsksForItsDate()
{
    QStringList shown;
    // The handler writes into a local list, so it has to be taken off again before this method
    // ends.
    ShellMessages::setHandler([&shown](ShellMessages::Kind, const QString &text) {
        shown << text;
        return true;
    });
    ReportWindow w(*Reports::findReport(u"Fm_ReportSaleDaily"_s));
    w.show();
    searchMarch(w);
    const int rows = w.model()->rowCount();
    QVERIFY(rows > 0);
    // An invalid date empties the box; the search must then ask for it instead of running.
    w.setValue(u"报表日期"_s, QDate());
    w.searchButton()->click();
    ShellMessages::setHandler(nullptr);
    QCOMPARE(shown, QStringList{u"请选择报表日期!"_s});
    QCOMPARE(w.model()->rowCount(), rows); // the rows of the last search stay
}

// Counts the March lines of the current goods over posted bills of every kind, not only sales, and
// expects as many rows in the detail list.
void TestReportWindow::summaryListsTheLinesOfTheCurrentGoods()
{
    ReportWindow w(*Reports::findReport(u"Fm_ReportSaleCol"_s));
    w.show();
    searchMarch(w);
    QVERIFY(w.model()->rowCount() > 0);
    const int goodsId = w.grid()->currentValue(u"GoodsID"_s).toInt();
    int lines = 0;
    for (const ReportFixture::ShipmentBill &bill : ReportFixture::data().shipments)
        if (bill.posted && bill.date.date() >= ReportFixture::MonthStart && bill.date.date() <= ReportFixture::MonthEnd)
            for (const ReportFixture::OutLine &l : bill.lines)
                lines += l.goodsId == goodsId ? 1 : 0;
    QVERIFY(lines > 0);
    QCOMPARE(w.detailModel()->rowCount(), lines);
}

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
