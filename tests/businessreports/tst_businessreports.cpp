// The purchase, production, claiming, payables and goods-flow reports over the shared
// fixture: every row and the footer are worked out here from the fixture's own lines and
// compared with what the report prints (as pelda-admin report does), then the windows.
#include "client/businessreports/businessreportswindows.h"
#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/reports/reportdeclaration.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/report/reportwindow.h"
#include "common/connectionstring.h"
#include "tests/mainwindow/shelltestsupport.h"
#include "tests/reports/reportfixture.h"

#include <QProcess>
#include <QSqlQueryModel>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace ReportFixture;

namespace {

using Row = QVariantList; // the visible columns after 序号; a null QVariant is an empty cell
using Sets = QList<QPair<QString, QString>>;

// Stands for an empty cell. sameCell accepts nothing but an empty text for it, so a missing figure
// and a printed 0 are told apart.
const QVariant Null;
// Given to initialValues in place of the real date, so the periods the reports open with stay in
// the fixture's month whenever the tests run.
const QDate Today(2026, 3, 31);

QSqlDatabase db()
{
    return Database::connection();
}

// One printed report cut into text cells. The first cell of a row is its running number, so column
// c of the declaration is found at c + 1.
struct Csv
{
    QStringList header;
    QList<QStringList> rows;
    QStringList footer;
};

// Takes the first line off as the header and the last as the footer; what remains are the rows.
// Cells are cut at plain commas with no handling of quotes, so the texts in the fixture must hold
// no comma or line break.
Csv parse(const QString &text)
{
    Csv csv;
    QStringList lines = text.split(u"\r\n"_s, Qt::SkipEmptyParts);
    // A report without rows still has two lines. With fewer, the empty Csv returned here makes
    // compare fail at the header.
    if (lines.size() < 2)
        return csv;
    csv.header = lines.takeFirst().split(u',');
    csv.footer = lines.takeLast().split(u',');
    for (const QString &line : std::as_const(lines))
        csv.rows << line.split(u',');
    return csv;
}

// Starts from the report's initial values for Today and puts the given boxes over them in order. A
// box that is not named keeps its initial value, so a test that wants no bound has to pass an
// empty text for it.
Csv report(const QString &name, const Sets &sets = {})
{
    const Reports::ReportDeclaration *declaration = Reports::findReport(name);
    // qFatal instead of QVERIFY, because the test macros return without a value and cannot be used
    // in a function that returns a Csv. A misspelt report name therefore ends the whole run, not
    // just one test.
    if (!declaration)
        qFatal("no report %s", qPrintable(name));
    Reports::ReportValues values = Reports::initialValues(*declaration, db(), Today);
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

// The type of the expected value picks the comparison: null wants an empty cell, Double and Int
// compare as numbers, and everything else as exact text. Another number type, such as a 64-bit
// integer, would fall through to the text comparison.
bool sameCell(const QString &cell, const QVariant &expected)
{
    if (expected.isNull())
        return cell.isEmpty();
    if (expected.metaType().id() == QMetaType::Double || expected.metaType().id() == QMetaType::Int) {
        bool ok = false;
        const double got = cell.toDouble(&ok);
        const double want = expected.toDouble();
        // The tolerance grows with the value but not below 1e-9: for 220 it is 2.2e-7, for 0.5 it
        // is 1e-9. It absorbs the rounding of sums added in a different order. A cell that is not
        // a number fails through ok.
        return ok && std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want));
    }
    return cell == expected.toString();
}

// Joins an expected row in the same form as the printed one for the failure messages, with ∅
// marking the cells that should be empty.
QString shown(const Row &row)
{
    QStringList cells;
    for (const QVariant &v : row)
        cells << (v.isNull() ? u"∅"_s : v.toString());
    return cells.join(u" | "_s);
}

// The rows in order, then 合计 with the sums of the expected cells where the report totals.
void compare(const QString &name, const Csv &csv, const QList<Row> &expected)
{
    // The pointer needs no check, since the callers print the report first and report() stops the
    // run on an unknown name. Hidden columns are taken out so that the positions match the printed
    // cells and the expected rows.
    QList<Reports::ReportColumn> columns = Reports::findReport(name)->columns;
    columns.removeIf([](const Reports::ReportColumn &c) { return c.hidden; });
    QStringList captions{u"序号"_s};
    for (const auto &c : columns)
        captions << c.caption;
    // QCOMPARE and QVERIFY2 leave just this helper when they fail. The failure is recorded, but
    // the calling test goes on with its next statement.
    QCOMPARE(csv.header, captions);
    QStringList got;
    for (const QStringList &r : csv.rows)
        got << r.join(u" | "_s);
    QStringList want;
    for (const Row &r : expected)
        want << shown(r);
    // Checked before the cells, both to show the two tables whole and because the loop below
    // indexes csv.rows by the expected position.
    QVERIFY2(csv.rows.size() == expected.size(),
             qPrintable(u"%1 rows differ:\n got  %2\n want %3"_s.arg(name, got.join(u"\n      "_s),
                                                                     want.join(u"\n      "_s))));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(csv.rows[i].value(0), QString::number(i + 1));
        // One more than the expected cells because of the running number. This also keeps the c +
        // 1 index below within the printed row.
        QCOMPARE(csv.rows[i].size(), expected[i].size() + 1);
        for (qsizetype c = 0; c < expected[i].size(); ++c)
            QVERIFY2(sameCell(csv.rows[i][c + 1], expected[i][c]),
                     qPrintable(u"%1 row %2, %3: got %4\n got  %5\n want %6"_s.arg(name).arg(i + 1).arg(
                         columns[c].caption, csv.rows[i][c + 1], got[i], want[i])));
    }
    QCOMPARE(csv.footer.value(0), u"合计"_s);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // A column that is not totalled must print an empty footer cell. A totalled one starts as
        // Null and becomes a number at its first filled cell, so a column of empty cells expects
        // an empty total and not 0.
        QVariant total = QString();
        if (columns[c].total == Reports::ReportColumn::Total::Sum) {
            total = Null;
            double sum = 0;
            // The total is added up from the expected cells, not the printed ones, so a wrong row
            // cannot hide in a footer that agrees with it. Every expected row must therefore have
            // a cell for each visible column.
            for (const Row &r : expected)
                if (!r[c].isNull()) {
                    sum += r[c].toDouble();
                    total = sum;
                }
        }
        QVERIFY2(sameCell(csv.footer.value(c + 1), total),
                 qPrintable(u"%1 footer of %2: got %3"_s.arg(name, columns[c].caption, csv.footer.value(c + 1))));
    }
}

// Both ends are included and the time of day is ignored: a bill of 31 March at 23:30 lies in a
// period ending on 31 March. An invalid date leaves that end open.
bool inPeriod(const QDateTime &date, const QDate &from, const QDate &to)
{
    return (!from.isValid() || date.date() >= from) && (!to.isValid() || date.date() <= to);
}

// A denominator of 0 gives an empty cell instead of an infinite or undefined number, as for goods
// whose amounts cancel out.
QVariant ratio(double numerator, double denominator)
{
    return denominator == 0 ? Null : QVariant(numerator / denominator);
}

QString day(const QDateTime &date)
{
    return date.date().toString(u"yyyy-MM-dd"_s);
}

// An id that matches no storage gives an empty text, which sameCell then expects as an empty cell.
QString storageName(int id)
{
    for (const Party &s : data().storages)
        if (s.id == id)
            return s.name;
    return {};
}

QString partyName(const QList<Party> &parties, int id)
{
    for (const Party &p : parties)
        if (p.id == id)
            return p.name;
    return {};
}

// Returns a pointer to the bill inside the fixture's list, which the caller does not own, or null
// when the id is unknown.
const StockBill *stockBill(int id)
{
    for (const StockBill &b : data().stockBills)
        if (b.id == id)
            return &b;
    return nullptr;
}

// Running totals for one goods. The zero defaults matter, because the maps below create an entry
// the first time a goods id is used and add to it at once.
struct Sum
{
    double amount = 0;
    double money = 0;
};

// Per goods, in id order: the posted stock-in lines of a kind in a period.
std::map<int, Sum> stockInByGoods(int type, const QDate &from, const QDate &to)
{
    // Lines of the same goods from different bills are merged: 10 at 30 and 5 at 1 give amount 15
    // and money 305. Goods without a matching line get no entry, so no row is expected for them.
    // The map's key order is the row order the reports are held to.
    std::map<int, Sum> sums;
    for (const StockBill &bill : data().stockBills)
        if (bill.typeId == type && bill.posted && inPeriod(bill.date, from, to))
            for (const InLine &line : bill.lines) {
                sums[line.goodsId].amount += line.amount;
                sums[line.goodsId].money += line.amount * line.unitPrice;
            }
    return sums;
}

// Per goods, in id order: the posted stock-out lines of a kind in a period.
std::map<int, Sum> stockOutByGoods(int type, const QDate &from, const QDate &to)
{
    std::map<int, Sum> sums;
    for (const ShipmentBill &bill : data().shipments)
        if (bill.typeId == type && bill.posted && inPeriod(bill.date, from, to))
            for (const OutLine &line : bill.lines) {
                sums[line.goodsId].amount += line.amount;
                sums[line.goodsId].money += line.amount * line.unitPrice;
            }
    return sums;
}

// Summary rows: name, code, spec, model, unit, amount, average price, amount × average.
QList<Row> summaryRows(const std::map<int, Sum> &sums, bool skipZero, bool withBrand = false)
{
    // The average price is weighted by amount: money 305 over amount 15 gives about 20.33, and the
    // last figure multiplies it back to 305. With amount 0 both cells are empty, or the row is
    // left out when skipZero is set.
    QList<Row> rows;
    for (const auto &[id, s] : sums) {
        if (skipZero && s.amount == 0)
            continue;
        const Goods &g = data().goodsById(id);
        const QVariant price = ratio(s.money, s.amount);
        Row row{g.name, g.code, g.spec, g.model, g.unitName, s.amount, price,
                price.isNull() ? Null : QVariant(s.amount * price.toDouble())};
        // The brand is added after the other cells because it is the last visible column of the
        // one report that asks for it. A goods without a brand expects an empty cell.
        if (withBrand)
            row << (g.brand.isEmpty() ? Null : QVariant(g.brand));
        rows << row;
    }
    return rows;
}

// Detail rows of stock-in lines: [provider,] goods, code, spec, model, unit, date, produced,
// amount, price, total, storage, remark.
QList<Row> stockLineRows(int type, const QDate &from, const QDate &to, const QString &goodsPart,
                         const QString &providerPart, bool withProvider)
{
    // Rows follow the order of the bills in the fixture and of the lines within a bill; nothing is
    // sorted here, so the report has to print them in that order.
    QList<Row> rows;
    for (const StockBill &bill : data().stockBills) {
        if (bill.typeId != type || !bill.posted || !inPeriod(bill.date, from, to))
            continue;
        // The supplier belongs to the bill, so its filter drops all the bill's lines at once,
        // while the goods filter below works line by line. Both look for a part of the name, and
        // an empty part lets everything through.
        const QString provider = partyName(data().providers, bill.providerId);
        if (!providerPart.isEmpty() && !provider.contains(providerPart))
            continue;
        for (const InLine &line : bill.lines) {
            const Goods &g = data().goodsById(line.goodsId);
            if (!goodsPart.isEmpty() && !g.name.contains(goodsPart))
                continue;
            Row row;
            if (withProvider)
                row << provider;
            // The two Null cells are the production date and the remark, which must be empty for
            // these lines. The bill's date is printed without its time.
            row << g.name << g.code << g.spec << g.model << g.unitName << day(bill.date) << Null << line.amount
                << line.unitPrice << line.amount * line.unitPrice << storageName(line.storageId) << Null;
            rows << row;
        }
    }
    return rows;
}

// A report window whose lower grid can be asked to read again.
class OpenReport : public ReportWindow
{
public:
    using ReportWindow::ReportWindow;
    using ListWindow::reloadDetail;
};

QString adminPath()
{
    // The path is a string literal set by the build, so the test runs the program built with it
    // and not one found on the search path.
    return QStringLiteral(PELDA_ADMIN_PATH);
}

} // namespace

class TestBusinessReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests, so no window reads or writes the user's own settings.
    void initTestCase() { ShellTest::isolateSettings(); }
    void init();
    void purchaseSummary_data();
    void purchaseSummary();
    void purchaseDetail_data();
    void purchaseDetail();
    void providerRanking_data();
    void providerRanking();
    void productionSummaryCountsTheBillsOwnBatches();
    void productionDetail_data();
    void productionDetail();
    void claimingDaily_data();
    void claimingDaily();
    void claimingMonth();
    void claimingSummary();
    void claimingDetail_data();
    void claimingDetail();
    void claimingRankings();
    void payablesByProvider_data();
    void payablesByProvider();
    void goodsFlow_data();
    void goodsFlow();
    void summaryWindowsListTheLinesOfTheCurrentGoods();
    void everyWindowSearchesWhenShown();
    void adminCommandKnowsTheReports();
};

// Qt Test calls this before each test function and again for each of its data rows. Every row thus
// begins with a new database and fixture, and bills inserted by one test do not reach the next.
void TestBusinessReports::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    build();
}

void TestBusinessReports::purchaseSummary_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The month: the unposted bill of 3 March stays out; February's purchase too.
    QTest::newRow("month") << MonthStart << MonthEnd;
    QTest::newRow("February and March") << QDate(2026, 2, 1) << MonthEnd;
    // An invalid date turns into an empty text for the report box and into an open end for
    // inPeriod, so both sides drop the bound.
    QTest::newRow("no bound") << QDate() << QDate();
}

void TestBusinessReports::purchaseSummary()
{
    // The same two dates go to the report as text and to the fixture sums as dates. Kind 1 is the
    // purchase, and skipZero is set because this report leaves out goods whose amounts add up to
    // 0.
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    compare(u"Fm_ReportStockCol"_s,
            report(u"Fm_ReportStockCol"_s, {{u"开始日期"_s, from.toString(Qt::ISODate)},
                                             {u"结束日期"_s, to.toString(Qt::ISODate)}}),
            summaryRows(stockInByGoods(1, from, to), true));
}

void TestBusinessReports::purchaseDetail_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("provider");
    QTest::newRow("every posted purchase") << QDate() << QDate() << QString() << QString();
    QTest::newRow("the month") << MonthStart << MonthEnd << QString() << QString();
    // The quote must be searched for like any other character; in a query put together from raw
    // text it would end the string early.
    QTest::newRow("a name with a quote") << QDate() << QDate() << u"O'N"_s << QString();
    QTest::newRow("by provider") << QDate() << QDate() << QString() << u"东方"_s;
    // The supplier text has to be taken literally. No supplier's name contains it, so the expected
    // table has no rows and an empty footer.
    QTest::newRow("nothing found") << QDate() << QDate() << u"苹果"_s << u"华源' Or '1'='1"_s;
}

void TestBusinessReports::purchaseDetail()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, goods);
    QFETCH(QString, provider);
    compare(u"Fm_ReportStockDetail"_s,
            report(u"Fm_ReportStockDetail"_s, {{u"开始日期"_s, from.toString(Qt::ISODate)},
                                                {u"结束日期"_s, to.toString(Qt::ISODate)},
                                                {u"商品名称"_s, goods}, {u"供货商"_s, provider}}),
            stockLineRows(1, from, to, goods, provider, true));
}

void TestBusinessReports::providerRanking_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("every posted purchase") << QDate() << QDate();
    QTest::newRow("the month") << MonthStart << MonthEnd;
    // With no bill in the period the total stays 0, but the share is worked out per ranked
    // supplier and there is none, so nothing is divided by 0.
    QTest::newRow("a month without purchases") << QDate(2026, 1, 1) << QDate(2026, 1, 31);
}

void TestBusinessReports::providerRanking()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Adds up what the bills say should be paid, not their lines. The total over all suppliers in
    // the period is gathered in the same pass, as the shares need it complete.
    std::map<int, double> byProvider;
    double total = 0;
    for (const StockBill &bill : data().stockBills)
        if (bill.typeId == 1 && bill.posted && inPeriod(bill.date, from, to)) {
            byProvider[bill.providerId] += bill.shouldPay;
            total += bill.shouldPay;
        }
    QList<std::pair<double, int>> ranked;
    for (const auto &[id, amount] : byProvider)
        ranked.append({amount, id});
    // Largest first. std::sort gives equal amounts no fixed order, so the comparison relies on
    // suppliers with different totals.
    std::sort(ranked.begin(), ranked.end(), [](auto a, auto b) { return a.first > b.first; });
    QList<Row> rows;
    // The share is in percent of the period's total: 150 out of 600 gives 25.
    for (const auto &[amount, id] : ranked)
        rows << Row{partyName(data().providers, id), amount, amount * 100 / total};
    compare(u"Fm_ReportProviderTop"_s,
            report(u"Fm_ReportProviderTop"_s, {{u"开始日期"_s, from.toString(Qt::ISODate)},
                                               {u"结束日期"_s, to.toString(Qt::ISODate)}}),
            rows);
}

void TestBusinessReports::productionSummaryCountsTheBillsOwnBatches()
{
    // The received batches of posted production bills; the copy a goods move made of one
    // keeps the bill's id but is no production of its own.
    std::map<int, Sum> sums;
    bool movedCopySeen = false;
    for (const Batch &b : data().batches) {
        // An id of 0 means that the batch comes from no stock-in bill, and such batches are passed
        // over.
        const StockBill *bill = b.stockBillId ? stockBill(b.stockBillId) : nullptr;
        if (!bill || bill->typeId != 3 || !bill->posted || !inPeriod(bill->date, MonthStart, MonthEnd))
            continue;
        // A filled subDetailId marks the copy made by a goods move. Counting it beside the
        // original batch would count the same production twice.
        if (b.subDetailId) {
            movedCopySeen = true;
            continue;
        }
        sums[b.goodsId].amount += b.amount;
        sums[b.goodsId].money += b.amount * b.price;
    }
    // Makes sure the fixture holds such a copy within the period; without one the test would pass
    // even if the report counted copies.
    QVERIFY(movedCopySeen);
    compare(u"Fm_ReportProduceCol"_s, report(u"Fm_ReportProduceCol"_s), summaryRows(sums, false));
    // The end date is cleared on purpose, because the box would otherwise keep its initial value.
    // From 1 April on there is no production, so no row may appear.
    compare(u"Fm_ReportProduceCol"_s,
            report(u"Fm_ReportProduceCol"_s, {{u"开始日期"_s, u"2026-04-01"_s}, {u"结束日期"_s, QString()}}), {});
}

void TestBusinessReports::productionDetail_data()
{
    QTest::addColumn<QString>("goods");
    QTest::newRow("every posted production") << QString();
    QTest::newRow("by name") << u"面"_s;
    QTest::newRow("nothing found") << u"饼干"_s;
}

void TestBusinessReports::productionDetail()
{
    QFETCH(QString, goods);
    // Kind 3 is production. The report gets just the name, and the expected rows take no date
    // bound and no supplier column.
    compare(u"Fm_ReportProduceDetail"_s, report(u"Fm_ReportProduceDetail"_s, {{u"商品名称"_s, goods}}),
            stockLineRows(3, QDate(), QDate(), goods, QString(), false));
}

void TestBusinessReports::claimingDaily_data()
{
    QTest::addColumn<QDate>("day");
    QTest::newRow("a workshop's claim") << QDate(2026, 3, 7);
    // The claim of this day carries a time, so a report comparing against midnight of the last day
    // would lose it.
    QTest::newRow("last day, with a time") << MonthEnd;
    QTest::newRow("only an unposted claim") << QDate(2026, 3, 8);
}

void TestBusinessReports::claimingDaily()
{
    QFETCH(QDate, day);
    QList<Row> rows;
    // One day is a period whose two ends are the same date, which inPeriod accepts because both
    // ends are included.
    for (const auto &[id, s] : stockOutByGoods(3, day, day)) {
        const Goods &g = data().goodsById(id);
        // Built here and not by summaryRows, since this report has no prices and puts brand and
        // model at the end.
        rows << Row{g.name, g.code, g.spec, g.unitName, s.amount, g.brand.isEmpty() ? Null : QVariant(g.brand), g.model};
    }
    compare(u"Fm_ReportClaimingDaily"_s,
            report(u"Fm_ReportClaimingDaily"_s, {{u"报表日期"_s, day.toString(Qt::ISODate)}}), rows);
    // Without a date the report must not run; the check returns the message to show, which is
    // compared word for word.
    const Reports::ReportDeclaration *daily = Reports::findReport(u"Fm_ReportClaimingDaily"_s);
    QCOMPARE(Reports::missingValue(*daily, {{u"报表日期"_s, QDate()}}), u"请选择报表日期!"_s);
}

void TestBusinessReports::claimingMonth()
{
    // The last day is found by stepping one month on and one day back: 1 March goes to 1 April and
    // then 31 March. This fits months of any length and the change of year.
    const auto monthRows = [](const QDate &start) {
        QList<Row> rows;
        for (const auto &[id, s] : stockOutByGoods(3, start, start.addMonths(1).addDays(-1))) {
            const Goods &g = data().goodsById(id);
            const QVariant average = ratio(s.money, s.amount);
            // The total is empty when the amount or the average is 0, not just when the average is
            // missing. Goods claimed at price 0 thus show an average of 0 beside an empty total.
            const QVariant total = s.amount != 0 && !average.isNull() && average.toDouble() != 0
                                       ? QVariant(s.amount * average.toDouble()) : Null;
            rows << Row{g.name, g.code, g.spec, g.unitName, s.amount, average, total,
                        g.brand.isEmpty() ? Null : QVariant(g.brand), g.model};
        }
        return rows;
    };
    compare(u"Fm_ReportClaimingMonth"_s,
            report(u"Fm_ReportClaimingMonth"_s, {{u"报表年份"_s, u"2026"_s}, {u"报表月份"_s, u"03"_s}}),
            monthRows(MonthStart));

    // December runs to its last evening and not into January; a goods claimed and given
    // back within it adds up to 0 and keeps its average empty rather than failing.
    const Goods &juice = data().goods[1];
    const Party &workshop = data().departments[0];
    // Writes a posted claim and its one line straight into the database. The fixture's data() does
    // not learn of it, so the row expected for December is spelled out by hand below. The line
    // needs the bill's new key, which is why the bill goes in first.
    const auto claim = [&](const QDateTime &when, double amount) {
        const int bill = insertReturningKey(
            db(), u"Insert Into ShipmentBill (ShipmentTypeID, ShipmentDate, IsSent, CustomerID, CustomerName, "
                  "Rebate, ShouldReceive) Values (3, :d, 1, :c, :n, 100, :s)"_s,
            u"ShipmentBillID"_s,
            {{u":d"_s, DbDate::value(when)}, {u":c"_s, workshop.id}, {u":n"_s, workshop.name}, {u":s"_s, amount * 7}});
        runBound(db(), u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) Values (:b, :g, :a, 7)"_s,
                 {{u":b"_s, bill}, {u":g"_s, juice.id}, {u":a"_s, amount}});
    };
    // The first two claims cancel out, 2 and −2, so the goods keeps a row with amount 0. The third
    // lies on the first moment of January; if the month took it in, the amount would be 5.
    claim(QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 2);
    claim(QDateTime(QDate(2026, 12, 31), QTime(23, 30)), -2);
    claim(QDateTime(QDate(2027, 1, 1), QTime(0, 0)), 5);
    compare(u"Fm_ReportClaimingMonth"_s,
            report(u"Fm_ReportClaimingMonth"_s, {{u"报表年份"_s, u"2026"_s}, {u"报表月份"_s, u"12"_s}}),
            {Row{juice.name, juice.code, juice.spec, juice.unitName, 0.0, Null, Null, juice.brand, juice.model}});
}

void TestBusinessReports::claimingSummary()
{
    // Posted claims only; the unposted claim of 8 March stays out.
    compare(u"Fm_ReportClaimingCol"_s, report(u"Fm_ReportClaimingCol"_s),
            summaryRows(stockOutByGoods(3, MonthStart, MonthEnd), false, true));
}

void TestBusinessReports::claimingDetail_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("goods");
    QTest::newRow("every posted claim") << QDate() << QDate() << QString();
    // First and last day are the same, so this row covers a single day through the two period
    // boxes.
    QTest::newRow("the last day") << MonthEnd << MonthEnd << QString();
    QTest::newRow("by name") << QDate() << QDate() << u"面包"_s;
}

void TestBusinessReports::claimingDetail()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, goods);
    // Goes through the claims line by line without merging, so goods claimed twice have two rows.
    // Department and date come from the bill, the remark from the line.
    QList<Row> rows;
    for (const ShipmentBill &bill : data().shipments) {
        if (bill.typeId != 3 || !bill.posted || !inPeriod(bill.date, from, to))
            continue;
        for (const OutLine &line : bill.lines) {
            const Goods &g = data().goodsById(line.goodsId);
            if (!goods.isEmpty() && !g.name.contains(goods))
                continue;
            rows << Row{g.name, g.code, g.spec, g.unitName, bill.customerName, day(bill.date), line.amount,
                        line.unitPrice, line.amount * line.unitPrice, line.remark.isEmpty() ? Null : QVariant(line.remark),
                        g.brand.isEmpty() ? Null : QVariant(g.brand), g.model};
        }
    }
    compare(u"Fm_ReportClaimingDetail"_s,
            report(u"Fm_ReportClaimingDetail"_s, {{u"开始日期"_s, from.toString(Qt::ISODate)},
                                                   {u"结束日期"_s, to.toString(Qt::ISODate)},
                                                   {u"商品名称"_s, goods}}),
            rows);
}

void TestBusinessReports::claimingRankings()
{
    // By goods: the month's posted claims, the largest amount of money first.
    QList<std::pair<double, int>> ranked;
    // The sums arrive in order of goods id; they are copied into a list to be sorted by money, and
    // the id leads back to the amount.
    const std::map<int, Sum> sums = stockOutByGoods(3, MonthStart, MonthEnd);
    for (const auto &[id, s] : sums)
        ranked.append({s.money, id});
    std::sort(ranked.begin(), ranked.end(), [](auto a, auto b) { return a.first > b.first; });
    QList<Row> rows;
    for (const auto &[money, id] : ranked) {
        const Goods &g = data().goodsById(id);
        const Sum &s = sums.at(id);
        rows << Row{g.name, g.code, g.spec, g.model, g.brand.isEmpty() ? Null : QVariant(g.brand), g.unitName,
                    s.amount, s.money / s.amount, s.money};
    }
    compare(u"Fm_ReportClaimingTop"_s, report(u"Fm_ReportClaimingTop"_s), rows);

    // By department: every posted claim, grouped by the name on the bill.
    std::map<QString, double> byDept;
    // Includes all posted claims whatever their date, unlike the ranking by goods above, which
    // keeps to the month. Bills with the same department name fall into one row.
    double total = 0;
    for (const ShipmentBill &bill : data().shipments)
        if (bill.typeId == 3 && bill.posted) {
            byDept[bill.customerName] += bill.shouldReceive;
            total += bill.shouldReceive;
        }
    QList<std::pair<double, QString>> depts;
    for (const auto &[name, amount] : byDept)
        depts.append({amount, name});
    std::sort(depts.begin(), depts.end(), [](auto a, auto b) { return a.first > b.first; });
    rows.clear();
    // The share is in percent of all departments together, so the column adds up to 100 apart from
    // rounding.
    for (const auto &[amount, name] : depts)
        rows << Row{name, amount, amount * 100 / total};
    // With fewer than two departments the order of the ranking would not be tested at all.
    QVERIFY(rows.size() >= 2);
    compare(u"FM_ReportClaimingTopByDept"_s, report(u"FM_ReportClaimingTopByDept"_s), rows);
}

void TestBusinessReports::payablesByProvider_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("every supplier") << QString();
    // The spaces around the name must not spoil the search; the expected side trims them in the
    // same way.
    QTest::newRow("by name, trimmed") << u" 华源 "_s;
    // This supplier's balances add up to 0, so it is found by name but must not be printed.
    QTest::newRow("a settled supplier") << u"东方"_s;
}

void TestBusinessReports::payablesByProvider()
{
    QFETCH(QString, name);
    // Suppliers in key order whose balances do not add up to 0.
    std::map<int, std::pair<double, double>> byProvider;
    QMap<int, QString> names;
    for (const Account &a : data().payables) {
        if (!a.partyName.contains(name.trimmed()))
            continue;
        // The first figure gathers what is owed in all and the second what is still open. The paid
        // amount is their difference: 220 owed with 45 open gives 175 paid. Key order comes from
        // the map.
        byProvider[a.partyId].first += a.should;
        byProvider[a.partyId].second += a.balance;
        names[a.partyId] = a.partyName;
    }
    QList<Row> rows;
    for (const auto &[id, sums] : byProvider)
        if (sums.second != 0)
            rows << Row{names[id], sums.first, sums.first - sums.second, sums.second};
    compare(u"Fm_ReportShouldPayByProvider"_s, report(u"Fm_ReportShouldPayByProvider"_s, {{u"客户名称"_s, name}}),
            rows);
    const Reports::ReportDeclaration *payables = Reports::findReport(u"Fm_ReportShouldPayByProvider"_s);
    QCOMPARE(payables->reportType, 52);
}

void TestBusinessReports::goodsFlow_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("the month") << MonthStart << MonthEnd;
    // Most kinds have no line in February: their amounts stay empty.
    QTest::newRow("February") << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    QTest::newRow("no bound") << QDate() << QDate();
}

void TestBusinessReports::goodsFlow()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Kind numbers start at 1 and the lists at 0, so kind 1 takes the first name. The order of the
    // names must follow the kind numbers.
    const QStringList inNames{u"采购收货入库"_s, u"销售退货入库"_s, u"生产产品入库"_s,
                              u"领用退货入库"_s, u"借货入库"_s,     u"借出还入"_s};
    const QStringList outNames{u"采购退货出库"_s, u"销售提货出库"_s, u"领用出库"_s, u"借货出库"_s, u"借入还出"_s};
    QList<Row> rows;
    for (int kind = 1; kind <= 6; ++kind) {
        QVariant money;
        for (const StockBill &bill : data().stockBills)
            if (bill.typeId == kind && bill.posted && inPeriod(bill.date, from, to))
                for (const InLine &line : bill.lines)
                    money = money.toDouble() + line.amount * line.unitPrice;
        // Goods coming in count as money going out: lines worth 300 fill the second amount column
        // with 300 and the difference with −300.
        rows << Row{inNames[kind - 1], Null, money, money.isNull() ? Null : QVariant(-money.toDouble())};
    }
    for (int kind = 1; kind <= 5; ++kind) {
        QVariant money;
        for (const ShipmentBill &bill : data().shipments)
            if (bill.typeId == kind && bill.posted && inPeriod(bill.date, from, to))
                for (const OutLine &line : bill.lines)
                    money = money.toDouble() + line.amount * line.unitPrice;
        // Goods going out count as money coming in, so the amount stands in the first column and
        // the difference is the same positive figure.
        rows << Row{outNames[kind - 1], money, Null, money};
    }
    compare(u"Fm_ReportFinAnalyse"_s,
            report(u"Fm_ReportFinAnalyse"_s, {{u"开始日期"_s, from.toString(Qt::ISODate)},
                                              {u"结束日期"_s, to.toString(Qt::ISODate)}}),
            rows);
}

void TestBusinessReports::summaryWindowsListTheLinesOfTheCurrentGoods()
{
    struct Case
    {
        QString report;
        int goods;           // fixture goods index
        QList<double> lines; // amount × price of each line expected below, in date order
    };
    // Purchase and production: posted stock-in lines of every kind; claiming: posted
    // stock-out lines of every kind; all within the bounds of the search.
    const QList<Case> cases{
        {u"Fm_ReportStockCol"_s, 0, {300, 5}},
        {u"Fm_ReportProduceCol"_s, 4, {120, 7}},
        {u"Fm_ReportClaimingCol"_s, 0, {50, 26, 10, 5}},
    };
    // The order of the calls matters: reload fixes the period of the search, selectKey makes the
    // goods current, and reloadDetail then reads the lines for both.
    for (const Case &c : cases) {
        auto window = std::make_unique<OpenReport>(*Reports::findReport(c.report));
        window->setValue(u"开始日期"_s, MonthStart);
        window->setValue(u"结束日期"_s, MonthEnd);
        window->reload();
        window->selectKey(data().goods[c.goods].id);
        window->reloadDetail();
        // Changing the boxes without searching leaves the lines' bounds as they were.
        window->setValue(u"开始日期"_s, QDate(2026, 3, 30));
        // If the lines followed the boxes instead of the last search, those dated before 30 March
        // would vanish and the count below would be wrong.
        window->reloadDetail();
        QSqlQueryModel *lines = window->detailModel();
        // Has to come before the row count, since a window without a lower grid gives no model to
        // ask.
        QVERIFY2(lines, qPrintable(c.report));
        QCOMPARE(lines->rowCount(), c.lines.size());
        // Compared by position, so this checks the date order of the lines as well as their
        // totals.
        for (int r = 0; r < lines->rowCount(); ++r)
            QCOMPARE(lines->record(r).value(u"TotalPrice"_s).toDouble(), c.lines[r]);
    }
}

void TestBusinessReports::everyWindowSearchesWhenShown()
{
    // The factories are looked up by command name below, so the windows have to be registered
    // first.
    registerWindows(businessReportWindows());
    // Created before the windows so that it catches a message from any of them; the test ends by
    // requiring that none was shown.
    MessageLog messages;
    const QStringList commands{u"purchaseSummary"_s,   u"purchaseDetail"_s,      u"providerRanking"_s,
                               u"productionSummary"_s, u"productionDetail"_s,    u"claimDaily"_s,
                               u"claimMonthly"_s,      u"claimSummary"_s,        u"claimDetail"_s,
                               u"claimRankingByGoods"_s, u"claimRankingByDept"_s, u"payableByProvider"_s,
                               u"financialAnalysis"_s};
    for (const QString &command : commands) {
        const WindowFactory *factory = findWindowFactory(command);
        QVERIFY2(factory && factory->kind == WindowKind::Mdi, qPrintable(command));
        // The window is created without a parent, so the test owns it and it is destroyed before
        // the next one is opened.
        std::unique_ptr<QWidget> widget(factory->create(nullptr));
        auto *window = qobject_cast<ReportWindow *>(widget.get());
        QVERIFY2(window, qPrintable(command));
        window->show();
        // Showing the window is what starts its search; the grid is compared after it has appeared
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The same rows the report prints for the boxes as the window opened them.
        QString text;
        QTextStream out(&text);
        // writeCsv returns the number of rows it printed. It gets the window's own values, so the
        // comparison holds whatever period the window opened with.
        const int rows = Reports::writeCsv(out, db(), window->report(), window->values());
        QCOMPARE(window->grid()->gridModel()->rowCount(), rows);
    }
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
}

void TestBusinessReports::adminCommandKnowsTheReports()
{
    QProcess process;
    // The command is a process of its own and does not share this test's connection, so it gets
    // the connection string of the current database. The date is fixed as Today is in the other
    // tests.
    process.start(adminPath(), {u"--db"_s, ConnectionString::build(TestDb::current()), u"--today"_s, u"2026-03-31"_s,
                                u"report"_s, u"Fm_ReportShouldPayByProvider"_s, u"--set"_s, u"客户名称=华源"_s});
    // Fails when the program cannot be started as well as when it runs longer than two minutes.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    const Csv csv = parse(QString::fromUtf8(process.readAllStandardOutput()));
    QCOMPARE(csv.header, (QStringList{u"序号"_s, u"供应商名称"_s, u"应付"_s, u"实付"_s, u"差额"_s}));
    QCOMPARE(csv.rows.size(), 1);
    QCOMPARE(csv.rows[0].value(1), u"华源食品厂"_s);
    QCOMPARE(csv.footer.value(0), u"合计"_s);
    // One supplier is printed, so the footer repeats its figures: 220 owed, 175 paid, and 220 −
    // 175 = 45 left.
    QVERIFY(sameCell(csv.footer.value(2), 220.0) && sameCell(csv.footer.value(3), 175.0)
            && sameCell(csv.footer.value(4), 45.0));

    QProcess list;
    // Listing the reports is asked for without a database argument, so it has to work without one.
    list.start(adminPath(), {u"report"_s, u"--list"_s});
    QVERIFY(list.waitForFinished(60000));
    const QString names = QString::fromUtf8(list.readAllStandardOutput());
    // A sample of the names, with the two journal analyses among them, so the list must reach
    // beyond the reports tested above.
    for (const QString &name : {u"Fm_ReportStockCol"_s, u"Fm_ReportClaimingTop"_s, u"Fm_ReportFinAnalyse"_s,
                                u"Fm_BalanceAnalyse"_s, u"Fm_BalanceTypeStat"_s})
        QVERIFY2(names.contains(name), qPrintable(name));
}

// Supplies main with the application object that the windows need. The moc output is included
// below because the test class is declared in a source file and not in a header.
QTEST_MAIN(TestBusinessReports)
#include "tst_businessreports.moc"
