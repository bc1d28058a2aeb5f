// The sales and customer reports over the shared fixture: every row and the footer are
// worked out here from the fixture's own lines and compared with what the report prints.
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/reports/reportdeclaration.h"
#include "client/data/reports/salesreports.h"
#include "common/connectionstring.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace ReportFixture;

namespace {

using Row = QVariantList; // the visible columns after 序号: text, a number, or null for an empty cell
using Sets = QList<QPair<QString, QString>>;

// An invalid value, which stands for a cell that must be empty. It differs from 0, which must be
// printed as a number.
const QVariant Null;

// A printed report taken apart. All three parts stay empty when the text has fewer than two lines,
// and the header check in compare() then fails.
struct Csv
{
    QStringList header;
    QList<QStringList> rows;
    QStringList footer;
};

QSqlDatabase db()
{
    return Database::connection();
}

Csv parse(const QString &text)
{
    Csv csv;
    // The text ends with a line break, which leaves an empty piece after the last split; it has to
    // go, or it would be taken for the footer.
    QStringList lines = text.split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        return csv;
    // The captions and the footer are taken off the two ends first, so whatever is left between
    // them is a data row. A report without data still has both.
    csv.header = lines.takeFirst().split(u',');
    csv.footer = lines.takeLast().split(u',');
    for (const QString &line : std::as_const(lines))
        csv.rows << line.split(u',');
    return csv;
}

// Runs a report the way pelda-admin does, in this process.
Csv report(const QString &name, const Sets &sets = {})
{
    // An unknown report or a refused value is a mistake in the test itself, not a wrong result, so
    // both end the whole run at once.
    const Reports::ReportDeclaration *declaration = Reports::findReport(name);
    if (!declaration)
        qFatal("no report %s", qPrintable(name));
    // The day is fixed, so starting values that depend on today come out the same whenever the
    // test runs. admin() passes the same day to the command.
    Reports::ReportValues values = Reports::initialValues(*declaration, db(), QDate(2026, 3, 31));
    // Values go in as text, in the order given, on top of the starting values; a box not named
    // keeps its starting value.
    for (const auto &[box, value] : sets) {
        QString error;
        if (!Reports::setValue(*declaration, values, box, value, &error))
            qFatal("%s", qPrintable(error));
    }
    QString text;
    QTextStream out(&text);
    Reports::writeCsv(out, db(), *declaration, values);
    out.flush();
    return parse(text);
}

// Compares one printed cell with its expected value. Only double and int are compared as numbers,
// so an expected figure has to be stored as one of these; anything else must match as text. The
// tolerance grows with the value but not below that for 1: 5000 may be off by 0.000005, and 0 by
// 0.000000001.
bool sameCell(const QString &cell, const QVariant &expected)
{
    if (expected.isNull())
        return cell.isEmpty();
    if (expected.metaType().id() == QMetaType::Double || expected.metaType().id() == QMetaType::Int) {
        bool ok = false;
        const double got = cell.toDouble(&ok);
        const double want = expected.toDouble();
        return ok && std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want));
    }
    return cell == expected.toString();
}

QString show(const QStringList &cells)
{
    return cells.join(u" | "_s);
}

// An expected empty cell is shown as ∅, so that in a failure message it can be told from an empty
// text.
QString show(const Row &row)
{
    QStringList cells;
    for (const QVariant &v : row)
        cells << (v.isNull() ? u"∅"_s : v.toString());
    return cells.join(u" | "_s);
}

// Compares the rows in order and the footer: 合计 with the sums (or counts) of the
// expected rows' cells in the columns the report totals.
void compare(const QString &name, const Csv &csv, const QList<Row> &expected)
{
    // The checks below return from this function only. After a failure the calling test is marked
    // as failed but goes on with its next statement.
    const Reports::ReportDeclaration *declaration = Reports::findReport(name);
    QList<Reports::ReportColumn> columns = declaration->columns;
    // Expected rows hold visible columns only. With the hidden ones removed, index c means the
    // same column in the declaration and the expected row, and c + 1 the same column in the
    // printed row.
    columns.removeIf([](const Reports::ReportColumn &c) { return c.hidden; });
    QStringList captions{u"序号"_s};
    for (const auto &c : columns)
        captions << c.caption;
    QCOMPARE(csv.header, captions);
    QStringList got;
    for (const QStringList &r : csv.rows)
        got << show(r);
    QStringList want;
    for (const Row &r : expected)
        want << show(r);
    // The row counts are settled first, since the loop below uses one index for both lists. The
    // message shows both tables whole, as a single missing row shifts all that follow.
    QVERIFY2(csv.rows.size() == expected.size(),
             qPrintable(u"rows differ:\n got  %1\n want %2"_s.arg(got.join(u"\n      "_s), want.join(u"\n      "_s))));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // 序号 counts the printed rows from 1 without gaps, whatever ids lie behind them.
        QCOMPARE(csv.rows[i].value(0), QString::number(i + 1));
        QCOMPARE(csv.rows[i].size(), expected[i].size() + 1);
        for (qsizetype c = 0; c < expected[i].size(); ++c)
            QVERIFY2(sameCell(csv.rows[i][c + 1], expected[i][c]),
                     qPrintable(u"row %1 column %2 (%3): got %4, want %5\n got  %6\n want %7"_s.arg(i + 1)
                                    .arg(c + 1).arg(columns[c].caption, csv.rows[i][c + 1],
                                                    expected[i][c].isNull() ? u"empty"_s : expected[i][c].toString(),
                                                    got[i], want[i])));
    }
    QCOMPARE(csv.footer.value(0), u"合计"_s);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // Stays null when a summed column has no value at all, so the footer cell must then be
        // empty and not 0. A counted column does print 0 in that case.
        QVariant total;
        if (columns[c].total == Reports::ReportColumn::Total::Sum) {
            double sum = 0;
            bool any = false;
            for (const Row &r : expected)
                if (!r[c].isNull()) {
                    // Sums the exact expected values, not the printed ones, so rounding in the
                    // cells cannot add up in the footer.
                    sum += r[c].toDouble();
                    any = true;
                }
            if (any)
                total = sum;
        } else if (columns[c].total == Reports::ReportColumn::Total::Count) {
            int count = 0;
            for (const Row &r : expected)
                count += r[c].isNull() ? 0 : 1;
            total = count;
        } else {
            // A column without a total must leave its footer cell empty.
            total = QString();
        }
        QVERIFY2(sameCell(csv.footer.value(c + 1), total),
                 qPrintable(u"footer of %1: got %2, want %3"_s.arg(columns[c].caption, csv.footer.value(c + 1),
                                                                   total.toString())));
    }
}

// Both ends belong to the period, and only the day is compared: a bill of 31 March at 18:00 is
// still inside a period ending on 31 March. An invalid date leaves its side open.
bool inPeriod(const QDateTime &date, const QDate &from, const QDate &to)
{
    return (!from.isValid() || date.date() >= from) && (!to.isValid() || date.date() <= to);
}

// The lines of posted sales within a period, with their bills.
template <typename F>
void forSales(const QDate &from, const QDate &to, F f)
{
    for (const ShipmentBill &bill : data().shipments)
        if (bill.typeId == 2 && bill.posted && inPeriod(bill.date, from, to))
            for (const OutLine &line : bill.lines)
                f(bill, line);
}

// A zero denominator gives an empty value instead of an infinite one. Goods sold 3 times and
// returned 3 times have amount 0 and so no average.
QVariant ratio(double numerator, double denominator)
{
    return denominator == 0 ? Null : QVariant(numerator / denominator);
}

// An empty factor makes the product empty, so a missing average is not turned into a total of 0.
QVariant times(const QVariant &a, const QVariant &b)
{
    return a.isNull() || b.isNull() ? Null : QVariant(a.toDouble() * b.toDouble());
}

// Both sums are always gathered, and each report's test picks the one that follows that report's
// rule on discounts.
struct GoodsSum
{
    double amount = 0;
    double money = 0;      // amount × price (discounted where the report says so)
    double plainMoney = 0; // amount × price
};

// Per goods (by id, in id order) over the posted sales of a period.
std::map<int, GoodsSum> salesByGoods(const QDate &from, const QDate &to, bool skipZeroAmounts = false)
{
    // The map is ordered by goods id, and tests that build their rows straight from it rely on
    // that order matching the report's.
    std::map<int, GoodsSum> sums;
    forSales(from, to, [&](const ShipmentBill &bill, const OutLine &line) {
        // Leaving here, before the map is touched, means that goods with nothing but zero lines
        // get no entry. With the flag off they get one with amount 0.
        if (skipZeroAmounts && line.amount == 0)
            return;
        GoodsSum &s = sums[line.goodsId];
        s.amount += line.amount;
        // The discount is the percentage that remains to be paid: 2 pieces at 10 with a rebate of
        // 90 add 18 to money and 20 to plainMoney. A missing rebate counts as 100, so both get the
        // same.
        s.money += line.amount * line.unitPrice * Data::rebateOf(bill) / 100.0;
        s.plainMoney += line.amount * line.unitPrice;
    });
    return sums;
}

// 销售日报 and 销售月报 rows: name, code, spec, (model), unit, amount, average, total.
QList<Row> dailyRows(const QDate &from, const QDate &to, bool discounted, bool withModel)
{
    QList<Row> rows;
    for (const auto &[id, s] : salesByGoods(from, to)) {
        const Goods &g = data().goodsById(id);
        const QVariant average = ratio(discounted ? s.money : s.plainMoney, s.amount);
        // The total is worked out from the average and is empty when either factor is 0. Goods
        // given away at price 0 thus show an average of 0 but no total.
        const QVariant total = s.amount != 0 && !average.isNull() && average.toDouble() != 0
                                   ? QVariant(s.amount * average.toDouble()) : Null;
        Row row{g.name, g.code, g.spec};
        // The model has to go in between spec and unit, because cells are compared by position.
        if (withModel)
            row << g.model;
        row << g.unitName << s.amount << average << total;
        rows << row;
    }
    return rows;
}

// Reads the database and not the figures in memory, since the tests use it to see whether running
// a report has changed the stored bills.
int storedRebatesMissing(bool onlyCharged)
{
    return queryScalar(db(), u"Select Count(*) From ShipmentBill Where ((Rebate=0) Or (Rebate Is Null))"_s
                                 + (onlyCharged ? u" And ShouldReceive>0"_s : QString()))
        .toInt();
}

QString adminPath()
{
    return QStringLiteral(PELDA_ADMIN_PATH);
}

// The result of one run of the command, with its two output channels kept apart so a test can
// check that errors do not mix with the report.
struct AdminRun
{
    int code = -1;
    QString out;
    QString error;
};

// Runs the real program on the database the current test has open, with the same fixed day as
// report(). The wait is limited to two minutes, and a crash is returned as -1, so it can't pass
// for success.
AdminRun admin(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(adminPath());
    process.setArguments(QStringList{u"--db"_s, ConnectionString::build(TestDb::current()), u"--today"_s,
                                     u"2026-03-31"_s} + arguments);
    process.start();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestSalesReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void closingPeriods_data();
    void closingPeriods();
    void dailySales();
    void monthlySales();
    void salesSummary();
    void salesDetail_data();
    void salesDetail();
    void goodsRanking();
    void slowSellers_data();
    void slowSellers();
    void salesByCategory();
    void customerRanking();
    void receivablesByCustomer_data();
    void receivablesByCustomer();
    void adminCommandPrintsTheSameAndRefusesBadInput();
};

// Runs before every test and every data row. The reports write to the bills they read, so each run
// needs its own fresh database to start with missing rebates again.
void TestSalesReports::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    build();
}

void TestSalesReports::closingPeriods_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // The end is the first day after the period. Closing on the 25th, March runs from 26 February
    // to 25 March, so the end is 26 March.
    QTest::newRow("25th") << 2009 << 3 << 25 << QDate(2009, 2, 26) << QDate(2009, 3, 26);
    QTest::newRow("28th, common year") << 2009 << 3 << 28 << QDate(2009, 3, 1) << QDate(2009, 4, 1);
    // The start is the day after the previous month's closing day. After 28 February that is 1
    // March in a common year but 29 February in a leap year.
    QTest::newRow("28th, leap year") << 2012 << 3 << 28 << QDate(2012, 2, 29) << QDate(2012, 3, 29);
    // Day 0 stands for the last day of the month, which makes the period the calendar month; the
    // end then moves into the next year.
    QTest::newRow("last day of December") << 2009 << 12 << 0 << QDate(2009, 12, 1) << QDate(2010, 1, 1);
    QTest::newRow("1st, January") << 2010 << 1 << 1 << QDate(2009, 12, 2) << QDate(2010, 1, 2);
}

void TestSalesReports::closingPeriods()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const auto [s, e] = Reports::closingPeriod(year, month, day);
    QCOMPARE(s, start);
    QCOMPARE(e, end);
}

void TestSalesReports::dailySales()
{
    // Some rebates must be missing beforehand, or the count of 0 after the report would prove
    // nothing.
    QVERIFY(storedRebatesMissing(false) > 0);
    // The second bill of the day carries a time; the discount of 0 counts as full price.
    compare(u"Fm_ReportSaleDaily"_s, report(u"Fm_ReportSaleDaily"_s, {{u"报表日期"_s, u"2026-03-05"_s}}),
            dailyRows(QDate(2026, 3, 5), QDate(2026, 3, 5), true, false));
    // The report was asked for one day only, yet no bill in the whole table is left without a
    // rebate.
    QCOMPARE(storedRebatesMissing(false), 0);
    // The last day: a bill at 18:00, a goods returned (negative quantity).
    compare(u"Fm_ReportSaleDaily"_s, report(u"Fm_ReportSaleDaily"_s, {{u"报表日期"_s, u"2026-03-31"_s}}),
            dailyRows(MonthEnd, MonthEnd, true, false));
    // A day without sales: no rows, an empty footer.
    compare(u"Fm_ReportSaleDaily"_s, report(u"Fm_ReportSaleDaily"_s, {{u"报表日期"_s, u"2026-03-01"_s}}), {});
    // An empty date is answered with the message to show, without running the report.
    const Reports::ReportDeclaration *daily = Reports::findReport(u"Fm_ReportSaleDaily"_s);
    QCOMPARE(Reports::missingValue(*daily, {{u"报表日期"_s, QDate()}}), u"请选择报表日期!"_s);
}

void TestSalesReports::monthlySales()
{
    // The calendar month: 肥皂 sold and taken back adds up to 0, its average stays empty.
    compare(u"Fm_ReportSaleMonth"_s,
            report(u"Fm_ReportSaleMonth"_s, {{u"报表年份"_s, u"2026"_s}, {u"报表月份"_s, u"03"_s}, {u"结帐日"_s, u"最后一天"_s}}),
            dailyRows(MonthStart, MonthEnd, false, true));
    // The expected rows use the price before discount, but running this report still fills in the
    // missing rebates of all bills.
    QCOMPARE(storedRebatesMissing(false), 0);
    // Closing on the 28th: April covers 29 March to 28 April.
    compare(u"Fm_ReportSaleMonth"_s,
            report(u"Fm_ReportSaleMonth"_s, {{u"报表年份"_s, u"2026"_s}, {u"报表月份"_s, u"04"_s}, {u"结帐日"_s, u"28号"_s}}),
            dailyRows(QDate(2026, 3, 29), QDate(2026, 4, 28), false, true));
}

// Checks two things: which rebates the report fills in, and the cost, price and gain per goods.
// The counts have to be taken before the report runs, as it changes them.
void TestSalesReports::salesSummary()
{
    // The summary sets only the bills with something to receive to full price.
    const int giftsLeft = storedRebatesMissing(false) - storedRebatesMissing(true);
    QVERIFY(giftsLeft > 0);
    // Kept in a variable so that the report has run before the rebates are counted again; its rows
    // are compared further down.
    const Csv csv = report(u"Fm_ReportSaleCol"_s, {{u"开始日期"_s, u"2026-03-01"_s}, {u"结束日期"_s, u"2026-03-31"_s}});
    QCOMPARE(storedRebatesMissing(true), 0);
    QCOMPARE(storedRebatesMissing(false), giftsLeft);

    QList<Row> rows;
    for (const auto &[id, s] : salesByGoods(MonthStart, MonthEnd)) {
        const Goods &g = data().goodsById(id);
        // The cost is the average batch price weighted by the amount received, over all batches
        // whatever their date: 10 at 2 and 30 at 4 make 140 / 40 = 3.5. Without any batch the cost
        // stays empty.
        double batchAmount = 0, batchValue = 0;
        for (const Batch &b : data().batches)
            if (b.goodsId == id && b.amount != 0) {
                batchAmount += b.amount;
                batchValue += b.amount * b.price;
            }
        const QVariant cost = ratio(batchValue, batchAmount);
        const QVariant price = ratio(s.plainMoney, s.amount);
        // Gain per piece times amount, at the price before discount: 4 sold at 5 with a cost of
        // 3.5 gain 6. If cost or price is empty, so is the gain.
        const QVariant gain = cost.isNull() || price.isNull() ? Null
                                                              : QVariant((price.toDouble() - cost.toDouble()) * s.amount);
        rows << Row{g.name, g.code, g.spec, g.model, g.unitName, s.amount, cost, price, times(price, s.amount), gain};
    }
    compare(u"Fm_ReportSaleCol"_s, csv, rows);
}

void TestSalesReports::salesDetail_data()
{
    // The first column is what gets typed into the boxes. The others say separately which lines
    // should remain, so the expected rows do not depend on how the report reads its boxes.
    QTest::addColumn<Sets>("sets");
    QTest::addColumn<QString>("goodsName");    // contained, empty: any
    QTest::addColumn<QString>("customerName");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("every posted line") << Sets{} << QString() << QString() << QString() << QDate() << QDate();
    // The quote in the name must reach the database as part of the value and not end a text in the
    // statement.
    QTest::newRow("a name with a quote") << Sets{{u"商品名称"_s, u"O'Neil"_s}} << u"O'Neil"_s << QString() << QString()
                                         << QDate() << QDate();
    // The name is typed with spaces around it but expected without, so the report has to ignore
    // them.
    QTest::newRow("customer and period")
        << Sets{{u"客户名称"_s, u" 张三 "_s}, {u"开始日期"_s, u"2026-03-05"_s}, {u"结束日期"_s, u"2026-03-31"_s}}
        << QString() << u"张三"_s << QString() << QDate(2026, 3, 5) << MonthEnd;
    QTest::newRow("brand") << Sets{{u"品牌"_s, u"甲牌"_s}} << QString() << QString() << u"甲牌"_s << QDate() << QDate();
}

void TestSalesReports::salesDetail()
{
    QFETCH(Sets, sets);
    QFETCH(QString, goodsName);
    QFETCH(QString, customerName);
    QFETCH(QString, brand);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    struct Line { QDateTime date; int detailId; Row row; };
    QList<Line> lines;
    for (const ShipmentBill &bill : data().shipments) {
        // Posted bills of every kind are listed here, not only sales. A filter left empty lets
        // everything through, because every text contains the empty one.
        if (!bill.posted || !inPeriod(bill.date, from, to) || !bill.customerName.contains(customerName))
            continue;
        for (const OutLine &l : bill.lines) {
            const Goods &g = data().goodsById(l.goodsId);
            if (!g.name.contains(goodsName) || !g.brand.contains(brand))
                continue;
            // The discounted price is rounded to three decimals before it is multiplied, and the
            // order matters: 12.34 at 87 percent is 10.7358, rounded 10.736, so 10 pieces make
            // 107.36 and not 107.358.
            const double price = std::round(l.unitPrice * Data::rebateOf(bill) / 100.0 * 1000.0) / 1000.0;
            // Relies on the fixture using only its first two storages: a line that is not in the
            // first is taken to be in the second.
            const QString storage = l.storageId == data().storages[0].id ? data().storages[0].name
                                                                          : data().storages[1].name;
            lines.append({bill.date, l.detailId,
                          Row{g.name, g.code, g.spec, g.unitName, bill.customerName,
                              bill.date.date().toString(u"yyyy-MM-dd"_s), storage, l.amount, l.stockPrice2, price,
                              price * l.amount, (price - l.stockPrice2) * l.amount, bill.code, bill.paperCode,
                              l.remark, bill.manager}});
        }
    }
    // Sorted by date with time of day, then by line id, so lines of one bill have a fixed order.
    // compare() checks rows by position and needs it.
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return a.date != b.date ? a.date < b.date : a.detailId < b.detailId;
    });
    QList<Row> rows;
    for (const Line &l : lines)
        rows << l.row;
    // Without this a filter that matches nothing would let the test pass on two empty tables.
    QVERIFY(!rows.isEmpty());
    compare(u"Fm_ReportSaleDetail"_s, report(u"Fm_ReportSaleDetail"_s, sets), rows);
}

void TestSalesReports::goodsRanking()
{
    struct Ranked { double money; int id; Row row; };
    QList<Ranked> ranked;
    // Zero lines are skipped, so goods with nothing but such lines do not appear in the ranking.
    for (const auto &[id, s] : salesByGoods(MonthStart, MonthEnd, true)) {
        const Goods &g = data().goodsById(id);
        // Ranked by the discounted money, and the average comes from the same sum: 18 for 2 pieces
        // gives 9.
        ranked.append({s.money, id, Row{g.name, g.code, g.spec, g.unitName, s.amount, ratio(s.money, s.amount), s.money}});
    }
    // Highest money first; equal sums fall back to the lower goods id, so the order is never left
    // open.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.money != b.money ? a.money > b.money : a.id < b.id;
    });
    QList<Row> rows;
    for (const Ranked &r : ranked)
        rows << r.row;
    compare(u"Fm_ReportSaleTop"_s,
            report(u"Fm_ReportSaleTop"_s, {{u"开始日期"_s, u"2026-03-01"_s}, {u"结束日期"_s, u"2026-03-31"_s}}), rows);
}

void TestSalesReports::slowSellers_data()
{
    QTest::addColumn<double>("below");
    QTest::newRow("below 5") << 5.0;
    QTest::newRow("below 0: only goods never shipped") << 0.0;
    QTest::newRow("below 100") << 100.0;
}

// The expected list joins two groups: goods whose sales in the period stay below the limit, and
// goods never shipped at all. Both are then sorted together.
void TestSalesReports::slowSellers()
{
    QFETCH(double, below);
    struct Ranked { double amount; int id; Row row; };
    QList<Ranked> ranked;
    const auto sold = salesByGoods(MonthStart, MonthEnd, true);
    for (const auto &[id, s] : sold) {
        // The limit itself does not count as below: with a limit of 5, goods sold exactly 5 times
        // stay out.
        if (s.amount >= below)
            continue;
        const Goods &g = data().goodsById(id);
        ranked.append({s.amount, id, Row{g.name, g.code, g.spec, g.unitName, s.amount, ratio(s.plainMoney, s.amount),
                                         s.plainMoney}});
    }
    for (const Goods &g : data().goods) {
        // Looks at posted bills of any kind and any date, not just this period's sales. Goods
        // shipped only in February are therefore in neither group.
        bool shipped = false;
        for (const ShipmentBill &bill : data().shipments)
            for (const OutLine &l : bill.lines)
                shipped = shipped || (bill.posted && l.goodsId == g.id);
        // Added whatever the limit, so these rows appear even for a limit of 0. The amount is a
        // printed 0, while average and money are empty because nothing was sold.
        if (!shipped)
            ranked.append({0, g.id, Row{g.name, g.code, g.spec, g.unitName, 0.0, Null, Null}});
    }
    // Largest amount first, so goods never shipped follow those with a positive amount; equal
    // amounts, such as all the zeros, are ordered by id.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.amount != b.amount ? a.amount > b.amount : a.id < b.id;
    });
    QList<Row> rows;
    for (const Ranked &r : ranked)
        rows << r.row;
    QVERIFY(rows.size() >= 2);
    compare(u"Fm_ReportUnSalableGoods"_s,
            report(u"Fm_ReportUnSalableGoods"_s, {{u"开始日期"_s, u"2026-03-01"_s}, {u"结束日期"_s, u"2026-03-31"_s},
                                                  {u"销售数量小于"_s, QString::number(below)}}),
            rows);
}

void TestSalesReports::salesByCategory()
{
    // Posted sales only: the unposted bill of 10 March stays out.
    std::map<int, QPair<double, double>> byType;
    // Summed per goods type at the price before discount. The map's order by type id is also the
    // expected row order.
    forSales(MonthStart, MonthEnd, [&](const ShipmentBill &, const OutLine &l) {
        auto &sum = byType[data().goodsById(l.goodsId).typeId];
        sum.first += l.amount;
        sum.second += l.amount * l.unitPrice;
    });
    double total = 0;
    for (const auto &[type, sum] : byType)
        total += sum.second;
    // The total divides every percentage below, so it has to be more than 0.
    QVERIFY(total > 0);
    QList<Row> rows;
    double percents = 0;
    for (const auto &[type, sum] : byType) {
        QString name;
        // The fixture has no list of types, so the name is taken from goods of that type; there is
        // at least one, as the type id came from such goods.
        for (const Goods &g : data().goods)
            if (g.typeId == type)
                name = g.typeName;
        rows << Row{name, sum.first, sum.second, sum.second * 100 / total};
        percents += sum.second * 100 / total;
    }
    // The unrounded shares must make up the whole, which checks the expected figures themselves
    // before the report is measured against them.
    QVERIFY(std::fabs(percents - 100) < 1e-9);
    compare(u"Fm_ReportSaleTypeStat"_s,
            report(u"Fm_ReportSaleTypeStat"_s, {{u"开始日期"_s, u"2026-03-01"_s}, {u"结束日期"_s, u"2026-03-31"_s}}), rows);
    // No sales in the period: no rows, and no percentages to fill.
    compare(u"Fm_ReportSaleTypeStat"_s,
            report(u"Fm_ReportSaleTypeStat"_s, {{u"开始日期"_s, u"2025-01-01"_s}, {u"结束日期"_s, u"2025-01-31"_s}}), {});
}

void TestSalesReports::customerRanking()
{
    // Grouped by the name on the bill, every posted sale (the boxes start empty).
    std::map<QString, QPair<int, double>> byName;
    for (const ShipmentBill &bill : data().shipments)
        if (bill.typeId == 2 && bill.posted) {
            // Two customer ids with the same name on their bills fall into one row.
            auto &entry = byName[bill.customerName];
            entry.first = std::max(entry.first, bill.customerId);
            // Uses the amount stored on the bill and not its lines, so neither unit price nor
            // discount is applied here.
            entry.second += bill.shouldReceive;
        }
    double total = 0;
    for (const auto &[name, entry] : byName)
        total += entry.second;
    struct Ranked { double money; QString name; Row row; };
    QList<Ranked> ranked;
    // The share is taken from all posted sales: 50 of a total of 200 is 25 percent.
    for (const auto &[name, entry] : byName)
        ranked.append({entry.second, name, Row{name, entry.second, entry.second * 100 / total}});
    // Highest amount first, equal amounts by name, since the name is the key of the groups.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.money != b.money ? a.money > b.money : a.name < b.name;
    });
    QList<Row> rows;
    for (const Ranked &r : ranked)
        rows << r.row;
    compare(u"Fm_CustomerTop"_s, report(u"Fm_CustomerTop"_s), rows);
}

void TestSalesReports::receivablesByCustomer_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("everyone") << QString();
    QTest::newRow("a name part") << u"张"_s;
    QTest::newRow("a settled customer") << u"王五"_s;
}

void TestSalesReports::receivablesByCustomer()
{
    QFETCH(QString, name);
    // Accounts are added up per customer id, in id order. A new entry starts with both sums at 0.
    std::map<int, std::tuple<QString, double, double>> byCustomer;
    for (const Account &a : data().receivables) {
        if (!a.partyName.contains(name))
            continue;
        auto &[partyName, should, balance] = byCustomer[a.partyId];
        partyName = a.partyName;
        should += a.should;
        balance += a.balance;
    }
    QList<Row> rows;
    for (const auto &[id, entry] : byCustomer) {
        const auto &[partyName, should, balance] = entry;
        // Tested only after all accounts are added up, so 20 and -20 cancel out and the customer
        // is left out. Otherwise what has been received is the difference: 100 due with 30 open
        // gives 70.
        if (balance != 0)
            rows << Row{partyName, should, should - balance, balance};
    }
    compare(u"Fm_ReportShouldReceiveByCustomer"_s,
            report(u"Fm_ReportShouldReceiveByCustomer"_s, {{u"客户名称"_s, name}}), rows);
}

void TestSalesReports::adminCommandPrintsTheSameAndRefusesBadInput()
{
    const AdminRun list = admin({u"report"_s, u"--list"_s});
    QCOMPARE(list.code, 0);
    // The tab after the name makes sure that a whole name is found, not the beginning of a longer
    // one.
    for (const Reports::ReportDeclaration &r : Reports::salesReports())
        QVERIFY2(list.out.contains(r.name + u'\t'), qPrintable(r.name));

    // --from and --to set the period boxes; --set a box by its caption.
    const AdminRun detail = admin({u"report"_s, u"Fm_ReportSaleDetail"_s, u"--from"_s, u"2026-03-05"_s, u"--to"_s,
                                   u"2026-03-31"_s, u"--set"_s, u"客户名称=张三"_s});
    QCOMPARE(detail.code, 0);
    QString inProcess;
    {
        const Reports::ReportDeclaration *d = Reports::findReport(u"Fm_ReportSaleDetail"_s);
        // The values are set here as ready dates and text, without the parsing the command does,
        // so equal output also shows that the command read its arguments correctly.
        Reports::ReportValues values = Reports::initialValues(*d, db(), QDate(2026, 3, 31));
        values[u"开始日期"_s] = QDate(2026, 3, 5);
        values[u"结束日期"_s] = MonthEnd;
        values[u"客户名称"_s] = u"张三"_s;
        QTextStream out(&inProcess);
        Reports::writeCsv(out, db(), *d, values);
    }
    // The whole text must be the same, including line breaks and number formats, not just the
    // parsed cells.
    QCOMPARE(detail.out, inProcess);
    QVERIFY(parse(detail.out).rows.size() >= 2);

    // The daily report takes --from for its one date.
    const AdminRun daily = admin({u"report"_s, u"Fm_ReportSaleDaily"_s, u"--from"_s, u"2026-03-05"_s});
    QCOMPARE(daily.code, 0);
    // A fixed number tied to the fixture: adding or removing goods sold on 5 March changes it.
    QCOMPARE(parse(daily.out).rows.size(), 3);

    // Arguments the command must refuse, with a piece of the message that tells the user why.
    struct Bad { QStringList args; QString says; };
    const QList<Bad> bad{
        {{u"report"_s, u"Fm_NoSuchReport"_s}, u"unknown report"_s},
        {{u"report"_s, u"Fm_ReportSaleCol"_s, u"--set"_s, u"仓库=1"_s}, u"仓库"_s},
        {{u"report"_s, u"Fm_ReportSaleCol"_s, u"--from"_s, u"2026-13-01"_s}, u"YYYY-MM-DD"_s},
        {{u"report"_s, u"Fm_ReportSaleMonth"_s, u"--set"_s, u"结帐日=31号"_s}, u"最后一天"_s},
        {{u"report"_s, u"Fm_ReportShouldReceiveByCustomer"_s, u"--from"_s, u"2026-03-01"_s}, u"no date range"_s},
        {{u"report"_s, u"Fm_ReportSaleDaily"_s, u"--set"_s, u"报表日期="_s}, u"请选择报表日期!"_s},
    };
    for (const Bad &b : bad) {
        const AdminRun run = admin(b.args);
        // A refusal needs all three: a code other than 0, the reason on the error channel, and
        // nothing on standard output, so that no partial report is taken for a result.
        QVERIFY2(run.code != 0 && run.error.contains(b.says), qPrintable(b.args.join(u' ') + u": "_s + run.error));
        QVERIFY(run.out.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestSalesReports)
#include "tst_salesreports.moc"
