/*
 * Checks how member points are earned, spent, cleared and reported, by running the ledger and
 * points code against a real database and reading the tables back. Each test starts from a fresh
 * schema with one customer, turns that customer into a member, then posts bills or consumes points
 * and compares the stored totals and history rows. Helpers build the rows and read them back in a
 * fixed order, and refusals are compared by message text. The concurrency test starts extra
 * processes that run runPointsClient and learns each outcome from its exit code.
 */
#include "common/connectionstring.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/points/points.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate D0(2026, 3, 1);
const Finance::Context Ctx{1, D0};
// Asks for the connection on every call, because init() opens a new database before each test.
QSqlDatabase db() { return Database::connection(); }

int customer(const QString &name)
{
    runBound(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values (:n, 2)"_s, {{u":n"_s, name}});
    // Reading the highest ID as the new row's ID relies on IDs growing and on nothing else
    // inserting customers in between.
    return queryScalar(db(), u"Select Max(CustomerID) From CustomerInfo"_s).toInt();
}

int goods(const QString &name, bool earns)
{
    runBound(db(), u"Insert Into GoodsInfo (GoodsName, IsScoreGood) Values (:n, :s)"_s, {{u":n"_s, name}, {u":s"_s, earns ? 1 : 0}});
    return queryScalar(db(), u"Select Max(GoodsID) From GoodsInfo"_s).toInt();
}

// Returns the member ID, which Points::consume takes; totals() and Points::addScore take the
// customer ID instead.
int member(int customerId, int initScore = 0)
{
    return Points::saveMember(db(), Ctx, {customerId, {}, {}, {}, {}, initScore});
}

// {IncomeScore, PayoutScore, ScoreSum}
QList<int> totals(int customerId)
{
    QSqlQuery q = runForward(db(), u"Select IncomeScore, PayoutScore, ScoreSum From MemberInfo Where CustomerID = :c"_s,
                             {{u":c"_s, customerId}});
    // A customer without a member row gives an empty list, so a comparison with three numbers
    // fails instead of matching zeros.
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

// Detail order makes the scores line up with the lines passed to sale(). A bill that earned
// nothing gives an empty list, which differs from a line that earned 0.
QList<int> purchaseScores(int billId)
{
    QList<int> scores;
    QSqlQuery q = runForward(db(), u"Select Score From ScoreHistory Where ShipmentBillID = :b And ChangeType = 2 Order By DetailID"_s,
                             {{u":b"_s, billId}});
    while (q.next())
        scores << q.value(0).toInt();
    return scores;
}

struct Line { int goodsId; double amount; double price; };
// Builds an unposted bill in two steps: the fixture creates the shipment and its lines, then
// updates fill in the customer, the money fields and the unit prices. Posting is left to the
// caller, so a test can still alter the bill first.
int sale(int customerId, double originalPrice, double shouldReceive, const QList<Line> &lines, double rebate = 100)
{
    QList<Fx::OutLine> out;
    for (const Line &l : lines)
        out.append({l.goodsId, 1, l.amount});
    const int bill = Fx::shipment(out);
    runBound(db(), u"Update ShipmentBill Set CustomerID = :c, OriginalPrice = :o, ShouldReceive = :s, RealReceive = 0, "
                   "Rebate = :r, UserID = 1 Where ShipmentBillID = :id"_s,
             {{u":c"_s, customerId > 0 ? QVariant(customerId) : QVariant(QMetaType(QMetaType::Int))}, {u":o"_s, originalPrice},
              {u":s"_s, shouldReceive}, {u":r"_s, rebate}, {u":id"_s, bill}});
    // Prices are matched to lines by position, so the IDs must come back in the order in which the
    // lines were given.
    const QList<int> ids = Fx::lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, bill);
    for (qsizetype i = 0; i < lines.size(); ++i)
        runBound(db(), u"Update ShipmentDetail Set UnitPrice = :p Where DetailID = :id"_s, {{u":p"_s, lines[i].price}, {u":id"_s, ids[i]}});
    return bill;
}

// Runs the action and returns the message of the DbError it throws, or an empty string if it
// throws none. Comparing with the expected text therefore also fails when the action wrongly
// succeeds. Other exception types pass through.
template <typename F> QString refusal(F action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// Turns the three points tables into one text, so that two dumps are equal only if the values read
// are unchanged. Rows are sorted by key because SQL promises no order otherwise.
QString dumpPoints()
{
    QString out;
    for (const QString &sql : {u"Select * From MemberInfo Order By MemberID"_s, u"Select * From ScoreHistory Order By ID"_s,
                               u"Select * From ScoreConsume Order By ConsumeID"_s}) {
        QSqlQuery q = runForward(db(), sql);
        while (q.next())
            for (int i = 0; i < 12; ++i)
                out += q.value(i).toString() + u'|';
        out += u"--\n"_s;
    }
    return out;
}

} // namespace

class TestPoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no test sees rows left
    // by another.
    void init();
    void saleEarnsPointsForPointGoods_data();
    void saleEarnsPointsForPointGoods();
    void postUnpostAndRepost();
    void consumptionChecksAvailablePoints();
    void clearingLeavesEveryMemberAtZero();
    void oneMemberPerCustomer();
    void concurrentConsumptionsNeverOverdraw();
    void adminPrintsMemberPoints();

private:
    // Customer ID set afresh by init(). It is not yet a member; each test adds that with the
    // opening score it needs.
    int m_customer = 0;
};

void TestPoints::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    Fx::createSchema();
    Fx::storage(u"一号库"_s);
    m_customer = customer(u"张三"_s);
}

void TestPoints::saleEarnsPointsForPointGoods_data()
{
    QTest::addColumn<double>("originalPrice");
    QTest::addColumn<double>("shouldReceive");
    QTest::addColumn<QList<double>>("lines");      // amount, price, earns (1/0) per line
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<double>("rebate");            // the bill's Rebate afterwards
    // The bill ratio is 180 / 200 = 0.9, so a line of 3 x 10 = 30 earns 27 and the rebate becomes
    // 90.
    QTest::newRow("discount of the whole bill") << 200.0 << 180.0 << QList<double>{3, 10, 1} << QList<int>{27} << 90.0;
    // At a ratio of 1, 2.5 goes down to 2 and 3.5 goes up to 4. Plain rounding half up would give
    // 3 for the first line.
    QTest::newRow("half goes to the even neighbour") << 100.0 << 100.0 << QList<double>{1, 2.5, 1, 1, 3.5, 1}
                                                     << QList<int>{2, 4} << 100.0;
    // Only the second line earns: 2 x 10 x 0.5 = 10. The first line leaves no score row, not even
    // a zero.
    QTest::newRow("goods that earn nothing") << 200.0 << 100.0 << QList<double>{3, 10, 0, 2, 10, 1} << QList<int>{10} << 50.0;
    QTest::newRow("no original price earns 0") << 0.0 << 50.0 << QList<double>{3, 10, 1} << QList<int>{0} << 95.0;
    // The ratio would be 90, yet the starting rebate of 95 stays and no score row is written.
    QTest::newRow("no point goods keeps the rebate") << 200.0 << 180.0 << QList<double>{3, 10, 0} << QList<int>{} << 95.0;
}

void TestPoints::saleEarnsPointsForPointGoods()
{
    QFETCH(double, originalPrice);
    QFETCH(double, shouldReceive);
    QFETCH(QList<double>, lines);
    QFETCH(QList<int>, scores);
    QFETCH(double, rebate);
    // An opening score of 5 shows that earned points are added to it: the first row ends at 5 + 27
    // = 32.
    member(m_customer, 5);
    QList<Line> billLines;
    // Steps through the flat list in threes: amount, price, earns. Using i in the goods name keeps
    // the names distinct.
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3)
        billLines.append({goods(u"商品%1"_s.arg(i), lines[i + 2] == 1), lines[i], lines[i + 1]});
    // The bill starts with a rebate of 95, a value no row's ratio produces, so a rewritten rebate
    // can be told from an untouched one.
    const int bill = sale(m_customer, originalPrice, shouldReceive, billLines, 95);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    QCOMPARE(purchaseScores(bill), scores);
    QCOMPARE(queryScalar(db(), u"Select Rebate From ShipmentBill Where ShipmentBillID = :b"_s, {{u":b"_s, bill}}).toDouble(), rebate);
    int earned = 5;
    for (int s : scores)
        earned += s;
    QCOMPARE(totals(m_customer), (QList<int>{earned, 0, earned}));
}

void TestPoints::postUnpostAndRepost()
{
    member(m_customer, 10);
    const int pen = goods(u"钢笔"_s, true);
    const int bill = sale(m_customer, 100, 100, {{pen, 2, 15}});
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    // Opening 10 plus 2 x 15 = 30 from the sale.
    QCOMPARE(totals(m_customer), (QList<int>{40, 0, 40}));
    QCOMPARE(QueryScalarText(db(), u"Select Source From ScoreHistory Where ChangeType = 2"_s), u"购买商品:钢笔"_s);
    LedgerActions::unpostShipment(db(), Fx::context(D0), bill);
    QCOMPARE(totals(m_customer), (QList<int>{10, 0, 10}));
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    QCOMPARE(purchaseScores(bill), QList<int>{30});     // replaced, not added twice
    QCOMPARE(totals(m_customer), (QList<int>{40, 0, 40}));

    // A customer who is no member earns nothing; one typed by name is linked to the contact.
    const int other = customer(u"李四"_s);
    // Customer 0 leaves CustomerID empty, so posting has only the name set below to find the
    // contact by.
    const int byName = sale(0, 100, 100, {{pen, 1, 10}});
    runBound(db(), u"Update ShipmentBill Set CustomerName = '李四' Where ShipmentBillID = :b"_s, {{u":b"_s, byName}});
    LedgerActions::postShipment(db(), Fx::context(D0), byName);
    QCOMPARE(queryScalar(db(), u"Select CustomerID From ShipmentBill Where ShipmentBillID = :b"_s, {{u":b"_s, byName}}).toInt(), other);
    QCOMPARE(purchaseScores(byName), QList<int>{});
    // Made a member later, the sale counts only once added in the purchase details.
    member(other);
    QCOMPARE(totals(other), (QList<int>{0, 0, 0}));
    const QList<int> lineIds = Fx::lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, byName);
    Points::addPurchaseScores(db(), Ctx, other, lineIds);
    // The second call with the same lines must change nothing: the total stays 10, not 20.
    Points::addPurchaseScores(db(), Ctx, other, lineIds);
    QCOMPARE(totals(other), (QList<int>{10, 0, 10}));
}

void TestPoints::consumptionChecksAvailablePoints()
{
    const int memberId = member(m_customer, 50);
    QCOMPARE(refusal([&] { Points::consume(db(), Ctx, {memberId, 51, u"换购"_s, u"水杯"_s, {}}); }),
             u"消费积分大于了该用户的可用积分,请重新输入!"_s);
    QCOMPARE(refusal([&] { Points::consume(db(), Ctx, {memberId, 0, {}, u"水杯"_s, {}}); }), u"消费积分必须大于0,请重新输入!"_s);
    QCOMPARE(refusal([&] { Points::consume(db(), Ctx, {memberId, std::nullopt, {}, {}, {}}); }), u"请输入消费积分"_s);
    // Taken after the earlier refusals, so the comparison isolates the next attempt and shows that
    // a refused consumption leaves no partial rows.
    const QString before = dumpPoints();
    QCOMPARE(refusal([&] { Points::consume(db(), Ctx, {memberId, 51, {}, {}, {}}); }), u"消费积分大于了该用户的可用积分,请重新输入!"_s);
    QCOMPARE(dumpPoints(), before);
    // Spending exactly the available 50 is allowed; the limit is crossed only at 51.
    const int consumeId = Points::consume(db(), Ctx, {memberId, 50, u"换购"_s, u"水杯"_s, {}});
    QCOMPARE(totals(m_customer), (QList<int>{50, 50, 0}));
    // For a consumption, the history row's DetailID holds the consume ID, which ties the two
    // records together.
    QCOMPARE(QueryScalarText(db(), u"Select Source From ScoreHistory Where ChangeType = 4 And DetailID = :d"_s, {{u":d"_s, consumeId}}),
             u"兑换礼品：水杯"_s);
    // A typed reason longer than the history's text column is cut to fit, not refused.
    Points::addScore(db(), Ctx, m_customer, D0, QString(200, u'奖'), 7);
    QCOMPARE(totals(m_customer), (QList<int>{57, 50, 7}));
    QCOMPARE(QueryScalarText(db(), u"Select Source From ScoreHistory Where ChangeType = 3"_s), QString(150, u'奖'));
}

void TestPoints::clearingLeavesEveryMemberAtZero()
{
    member(m_customer, 30);
    const int second = customer(u"王五"_s);
    // Leaves 20 - 5 = 15 available, so clearing has to take the remainder and not the whole
    // income.
    Points::consume(db(), Ctx, {member(second, 20), 5, {}, u"雨伞"_s, {}});
    const int third = customer(u"赵六"_s);
    member(third);
    Points::clearAllScores(db(), Ctx);
    // Clearing raises the payout to match the income; the income itself is kept.
    QCOMPARE(totals(m_customer), (QList<int>{30, 30, 0}));
    QCOMPARE(totals(second), (QList<int>{20, 20, 0}));
    QCOMPARE(totals(third), (QList<int>{0, 0, 0}));
    QList<int> cleared;
    QSqlQuery q = runForward(db(), u"Select Score From ScoreHistory Where ChangeType = 5 And Source = '积分清零' Order By CustomerID"_s);
    while (q.next())
        cleared << q.value(0).toInt();
    // Clearing is recorded as negative scores, and a member with nothing left still gets a row of
    // 0.
    QCOMPARE(cleared, (QList<int>{-30, -15, 0}));
    QCOMPARE(queryScalar(db(), u"Select Count(*) From MemberInfo Where Score = 0"_s).toInt(), 3);
}

void TestPoints::oneMemberPerCustomer()
{
    member(m_customer);
    QCOMPARE(refusal([&] { member(m_customer); }), u"该客户的会员信息已经存在,不能再添加些客户的会员信息!"_s);
    QCOMPARE(refusal([&] { Points::saveMember(db(), Ctx, {0, {}, {}, {}, {}, 0}); }), u"请选择客户!"_s);
    // The database keeps the rule too, whoever writes the row.
    QSqlQuery direct(db());
    // A plain QSqlQuery reports failure by returning false, so the refusal seen here comes from
    // the database and not from Points::saveMember.
    QVERIFY(!direct.exec(u"Insert Into MemberInfo (CustomerID) Values (%1)"_s.arg(m_customer)));
}

void TestPoints::concurrentConsumptionsNeverOverdraw()
{
    if (!TestDb::isPostgres())
        QSKIP("two clients at once need the networked database");
    const int memberId = member(m_customer, 100);
    QTemporaryDir folder;
    const QString go = folder.filePath(u"go"_s);
    QList<QProcess *> clients;
    for (int i = 0; i < 4; ++i) {
        // Parented to the test object, which deletes the clients even when a failed check leaves
        // this function early.
        auto *client = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The environment carries the database, the go file's path and the member ID to the child,
        // where runPointsClient reads them.
        env.insert(u"PELDA_POINTS_CLIENT"_s, ConnectionString::build(TestDb::current()));
        env.insert(u"PELDA_POINTS_GO"_s, go);
        env.insert(u"PELDA_POINTS_MEMBER"_s, QString::number(memberId));
        client->setProcessEnvironment(env);
        client->start(QCoreApplication::applicationFilePath(), {QStringLiteral(PELDA_TEST_NAME)});
        QVERIFY(client->waitForStarted());
        clients << client;
    }
    // Gives the clients time to connect and begin polling, so that their consumptions overlap once
    // the file appears. One that is late finds the file there and goes straight on.
    QThread::msleep(500);
    // Only the file's existence matters; the temporary QFile closes it at the end of the
    // statement.
    QFile(go).open(QIODevice::WriteOnly);
    int passed = 0;
    for (QProcess *client : clients) {
        QVERIFY(client->waitForFinished(60000));
        // Exit code 0 means the points were spent and 2 that they were refused. Any other code
        // fails the test and shows the client's error output.
        QVERIFY2(client->exitCode() == 0 || client->exitCode() == 2, client->readAllStandardError().constData());
        passed += client->exitCode() == 0;
    }
    QCOMPARE(passed, 1);     // 60 each against 100
    QCOMPARE(totals(m_customer), (QList<int>{100, 60, 40}));
}

void TestPoints::adminPrintsMemberPoints()
{
    const int memberId = member(m_customer, 30);
    Points::consume(db(), Ctx, {memberId, 12, {}, u"水杯"_s, {}});
    // Runs the admin program on the test's own database and returns exit code, output and errors.
    // Only the error text is trimmed, so the output must match to the last newline.
    const auto admin = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(PELDA_ADMIN_PATH),
                      QStringList{u"--db"_s, ConnectionString::build(TestDb::current()), u"member-points"_s} + arguments);
        process.waitForFinished(60000);
        return std::make_tuple(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                               QString::fromUtf8(process.readAllStandardError()).trimmed());
    };
    QCOMPARE(admin({QString::number(m_customer)}),
             std::make_tuple(0, u"opening 30\nincome 30\npayout 12\navailable 18\n"_s, QString()));
    const int other = customer(u"李四"_s);
    QCOMPARE(admin({QString::number(other)}),
             std::make_tuple(1, QString(), u"pelda-admin: customer %1 is not a member"_s.arg(other)));
    // An argument that is not a number must also end with exit code 1.
    QCOMPARE(std::get<0>(admin({u"x"_s})), 1);
}

// A second client for the concurrency case: spends 60 points once the go file appears.
int runPointsClient()
{
    QString error;
    if (!Database::open(qEnvironmentVariable("PELDA_POINTS_CLIENT"), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    while (!QFile::exists(qEnvironmentVariable("PELDA_POINTS_GO")))
        QThread::msleep(5);
    try {
        Points::consume(Database::connection(), Ctx, {qEnvironmentVariableIntValue("PELDA_POINTS_MEMBER"), 60, {}, u"礼品"_s, {}});
        // The exit codes are what the parent test counts: 0 for spent, 2 for refused, 1 for a
        // failed connection or another database error. Handlers are tried in order, so Refusal is
        // caught ahead of the general DbError.
        return 0;
    } catch (const Refusal &) {
        return 2;
    } catch (const DbError &e) {
        fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

int runPointsTests(int argc, char **argv)
{
    TestPoints test;
    // qExec returns 0 only when no test failed, so the result can serve as an exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_points.moc"
