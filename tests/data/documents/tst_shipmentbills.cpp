/*
 * Checks the life of a shipment bill from the amounts a clerk types to the tables a posting
 * changes. The pure arithmetic of the rebate panel is tested without saving; the other tests save
 * a bill, post it, and compare stock batches, receivables, journal entries and points with worked
 * figures. Stock has to be posted in before a shipment can draw its cost from it, and a bill has
 * to be posted before unpost can take it back. A save and its posting are separate steps:
 * saveAndPost may leave a saved bill whose posting failed.
 */
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billkind.h"
#include "client/data/documents/billstore.h"
#include "client/data/documents/shipmentbills.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/points/points.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace ShipmentBills;

namespace {
// The batches are dated D1 and D2, before Today, so their age decides which is used first. Bills
// dated Today carry 20260310 in their number.
const QDate D1(2026, 3, 1);
const QDate D2(2026, 3, 2);
const QDate Today(2026, 3, 10);
// User 1 is the one allowed to un-post; a test that needs another user builds its own context.
const Finance::Context Ctx{1, Today};

QSqlDatabase db() { return Database::connection(); }
// The parse result is dereferenced unchecked, so the text must be a valid amount.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
// A value that cannot be read as money becomes the word null, so a missing amount never compares
// equal to 0.0000.
QString money(const QVariant &v) { return Money::fromVariant(v) ? Money::fromVariant(v)->toString() : u"null"_s; }
QString text(const std::optional<Money> &v) { return v ? v->toString() : u"null"_s; }

// A column name cannot be bound and is joined into the statement, so callers pass only names
// written out in this file. The key is bound.
QVariant billValue(int billId, const QString &column)
{
    return Finance::Sql::scalar(db(), u"Select "_s + column + u" From ShipmentBill Where ShipmentBillID=:id"_s, {{u":id"_s, billId}});
}
int countWhere(const QString &sql, int id)
{
    return queryScalar(db(), sql, {{u":id"_s, id}}).toInt();
}
// Turns the outcome into text to compare: the message of a refusal, a marked message for a
// database error so that it cannot pass for a refusal, and a null string when the action goes
// through.
template <typename F> QString refusal(F action)
{
    try {
        action();
    } catch (const Refusal &e) {
        return e.message();
    } catch (const DbError &e) {
        return u"failure: "_s + e.message();
    }
    return {};
}
} // namespace

class TestShipmentBills : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { Database::close(); }
    void rebatePanel_data();
    void rebatePanel();
    void savedAmountsFollowLinesAndCharges();
    void saveChecksPartyAndLines();
    void postBooksCostMoneyAndPoints();
    void renumberThenUnpost();
    void failingPostKeepsTheSavedBill();
    void negativeStockSwitch();
    void departmentBillsAreNoCustomers();
    void importMakesOneBillOrNothing();

private:
    // Goods count for points only if scoreGood is set, so tests of points must ask for it.
    int goods(const QString &name, bool scoreGood = false)
    {
        runBound(db(), u"Insert Into GoodsInfo (GoodsName, IsValid, IsScoreGood) Values (:n, 1, :s)"_s,
                 {{u":n"_s, name}, {u":s"_s, scoreGood ? 1 : 0}});
        return queryScalar(db(), u"Select Max(GoodsID) From GoodsInfo"_s).toInt();
    }
    // Kind 2 is the kind a sale links to by name; a test passes 1 to get a namesake that must not
    // be linked.
    int customer(const QString &name, int kind = 2)
    {
        runBound(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values (:n, :k)"_s, {{u":n"_s, name}, {u":k"_s, kind}});
        return queryScalar(db(), u"Select Max(CustomerID) From CustomerInfo"_s).toInt();
    }
    // A posted stock-in of one line, its batch dated `day`.
    void stockIn(int goodsId, double amount, double price, const QDate &day)
    {
        LedgerActions::postStockBill(db(), Fx::context(day), Fx::stockBill({{goodsId, m_storage, amount, price}}, m_storage));
    }
    QVariantMap line(int goodsId, double amount, const char *price) const
    {
        return {{u"GoodsID"_s, goodsId}, {u"StorageID"_s, m_storage}, {u"Amount"_s, amount}, {u"UnitPrice"_s, m(price).toDouble()}};
    }
    // Type 2 gives the 02 in the numbers. With customer 0 the save has to look for the party by
    // its name, and finds none for a passing buyer such as 散客.
    QVariantMap sale(int customerId, const QString &name) const
    {
        return {{u"ShipmentTypeID"_s, 2}, {u"ShipmentDate"_s, Today}, {u"CustomerID"_s, customerId}, {u"CustomerName"_s, name}};
    }

    // Both keys are set again by init, because they belong to a database that lasts for one test
    // only.
    int m_storage = 0;
    int m_account = 0;
};

void TestShipmentBills::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    Fx::createSchema();
    m_storage = Fx::storage(u"一号库"_s);
    Finance::AccountRecord account;
    account.accountName = u"现金"_s;
    account.startDate = D1;
    // The account starts at zero, so a later balance consists of the tested entries alone.
    account.money = Money();
    m_account = Finance::createAccount(db(), Ctx, account);
}

// The rebate panel: 原金额, 折扣 and 折后金额 follow each other as the clerk types.
void TestShipmentBills::rebatePanel_data()
{
    QTest::addColumn<QString>("steps");      // c=carriage, p=percent, s=should receive typed
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("should");
    QTest::addColumn<double>("box");
    QTest::newRow("no rebate") << u"c10"_s << u"210.0000"_s << u"210.0000"_s << 100.0;
    // The percentage applies to lines and carriage together: (200 + 10) × 95% = 199.5.
    QTest::newRow("95 percent") << u"c10 p95"_s << u"210.0000"_s << u"199.5000"_s << 95.0;
    // The percentage is kept and the receivable follows: 220 × 95% = 209.
    QTest::newRow("carriage raised keeps 95") << u"c10 p95 c20"_s << u"220.0000"_s << u"209.0000"_s << 95.0;
    // Typing the receivable works the other way round and yields the percentage: 180 × 100 / 200 =
    // 90.
    QTest::newRow("typed 180 of 200") << u"c0 s180"_s << u"200.0000"_s << u"180.0000"_s << 90.0;
    // A carriage of -200 brings the original amount to 0, where no percentage can be worked out.
    // The typed 50 stays and the box shows 0.
    QTest::newRow("typed on nothing") << u"c-200 s50"_s << u"0.0000"_s << u"50.0000"_s << 0.0;
}

void TestShipmentBills::rebatePanel()
{
    QFETCH(QString, steps);
    QFETCH(QString, original);
    QFETCH(QString, should);
    QFETCH(double, box);
    const Money lines = linesTotal({{{u"Amount"_s, 4}, {u"UnitPrice"_s, 50}}});   // 200.00
    Amounts a;
    // Steps build on each other through a, which carries the rebate from one to the next. Each row
    // begins with a carriage step, since that is the one that brings in the total of the lines.
    for (const QString &step : steps.split(u' ')) {
        const QString value = step.mid(1);
        if (step.startsWith(u'c'))
            a = recompute(a, lines, *Money::parse(value), Money());
        else if (step.startsWith(u'p'))
            a = withRebatePercent(a, value.toDouble());
        else
            a = withShouldReceive(a, *Money::parse(value));
    }
    QCOMPARE(a.originalPrice.toString(), original);
    QCOMPARE(text(a.shouldReceive), should);
    QCOMPARE(rebateBox(a), box);
}

void TestShipmentBills::savedAmountsFollowLinesAndCharges()
{
    const int g = goods(u"螺丝"_s);
    const int c = customer(u"华东商贸"_s);
    // 3 × 33.3333 + carriage 0.0001: the total is summed exactly and stored to four places.
    QVariantMap header = sale(c, u"华东商贸"_s);
    header.insert(u"Carriage"_s, 10);
    // Id 0 asks for a new bill; later saves pass the id of the stored one.
    const SavedBill bill = save(db(), Ctx, 0, header, {line(g, 2, "100"), line(g, 1, "0.5")});
    QVERIFY(bill.code.startsWith(u"CK-02-20260310-"_s));
    // 2 × 100 + 1 × 0.5 + 10 carriage = 210.5. No rebate was given, so the receivable is the same.
    QCOMPARE(money(billValue(bill.id, u"OriginalPrice"_s)), u"210.5000"_s);
    QCOMPARE(money(billValue(bill.id, u"ShouldReceive"_s)), u"210.5000"_s);

    // A third off, typed as the receivable: the rebate is kept unrounded, the receivable to four places.
    Amounts a{m("210.5"), m("210.5"), {}};
    a = withShouldReceive(a, m("140.3333"));
    // No lines are passed, and the stored ones stay: only the header is written.
    save(db(), Ctx, bill.id, {{u"CustomerName"_s, u"华东商贸"_s}, {u"CustomerID"_s, c}, {u"ShouldReceive"_s, a.shouldReceive->toDouble()},
                               {u"Rebate"_s, *a.rebate}, {u"Carriage"_s, 10}});
    // The percentage is about 66.66665. One rounded to two places would already fail this
    // comparison.
    QCOMPARE(billValue(bill.id, u"Rebate"_s).toDouble(), 140.3333 * 100 / 210.5);
    // A line added to the stored bill moves both amounts at once, the rebate kept:
    // 300 × 66.66665...% is 199.99995..., 200.0000 (a rebate rounded to 66.67 would give 200.01).
    Bills::insertLine(db(), BillKinds::Shipment, bill.id, line(g, 1, "89.5"));
    // 210.5 + 89.5 = 300. The line went in through the general Bills::insertLine, and the totals
    // in the shipment header still followed.
    QCOMPARE(money(billValue(bill.id, u"OriginalPrice"_s)), u"300.0000"_s);
    QCOMPARE(money(billValue(bill.id, u"ShouldReceive"_s)), u"200.0000"_s);
    // Removing it brings the amounts back.
    Bills::deleteLine(db(), BillKinds::Shipment, bill.id, Fx::lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, bill.id).last());
    // 210.5 at the unrounded rebate gives 140.3333 again; at 66.67% it would be 140.3404.
    QCOMPARE(money(billValue(bill.id, u"ShouldReceive"_s)), u"140.3333"_s);
}

void TestShipmentBills::saveChecksPartyAndLines()
{
    const int g = goods(u"螺丝"_s);
    // A name made of blanks counts as no name.
    QCOMPARE(refusal([&] { save(db(), Ctx, 0, sale(0, u"  "_s), {line(g, 1, "1")}); }), u"请输入客户名称"_s);
    // The party of type 3 is a department, so the same gap is reported in other words.
    QVariantMap issue{{u"ShipmentTypeID"_s, 3}, {u"CustomerName"_s, QString()}};
    QCOMPARE(refusal([&] { save(db(), Ctx, 0, issue, {line(g, 1, "1")}); }), u"请输入生产部门"_s);
    QCOMPARE(refusal([&] { save(db(), Ctx, 0, sale(0, u"某人"_s), {}); }), u"请输入出库商品"_s);
    QCOMPARE(Fx::count(u"ShipmentBill"_s), 0);

    // A typed name is a value, and links to the customer of that name only.
    customer(u"O'Brien 五金"_s, 1);
    // Two customers now share the name. The one of kind 1 was created first, so a lookup by name
    // alone could pick it.
    const int c = customer(u"O'Brien 五金"_s);
    const SavedBill linked = save(db(), Ctx, 0, sale(0, u"O'Brien 五金"_s), {line(g, 1, "1")});
    QCOMPARE(billValue(linked.id, u"CustomerID"_s).toInt(), c);
    const SavedBill unknown = save(db(), Ctx, 0, sale(0, u"路人甲"_s), {line(g, 1, "1")});
    // An unknown name does not stop the save; the link is stored as null rather than as 0.
    QVERIFY(billValue(unknown.id, u"CustomerID"_s).isNull());
    // The refused saves above used up no number: the linked bill took 000001 and this one follows
    // it.
    QCOMPARE(unknown.code, u"CK-02-20260310-000002"_s);
}

// A sale posted: each line costs what its oldest batches cost, the receivable and the
// money taken are booked, the member earns points; un-posting takes all of it back.
void TestShipmentBills::postBooksCostMoneyAndPoints()
{
    const int g = goods(u"茶叶"_s, true);
    stockIn(g, 10, 5, D1);
    stockIn(g, 10, 7, D2);
    const int c = customer(u"会员甲"_s);
    Points::MemberRecord member;
    member.customerId = c;
    // The membership has to exist before the posting, which is when points are earned.
    Points::saveMember(db(), Ctx, member);

    QVariantMap header = sale(c, u"会员甲"_s);
    header.insert(u"RealReceive"_s, 50);
    header.insert(u"AccountID"_s, m_account);
    header.insert(u"Carriage"_s, 6);
    // The lines take 15 of the 20 in stock, and the first one is larger than the oldest batch, so
    // its cost has to mix two prices.
    const PostOutcome out = saveAndPost(db(), Ctx, 0, header, {line(g, 12, "10"), line(g, 3, "10")});
    QVERIFY2(out.posted, qPrintable(out.failure));
    QCOMPARE(billValue(out.bill.id, u"IsSent"_s).toInt(), 1);
    const QList<int> lines = Fx::lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, out.bill.id);
    // 10 at 5 and 2 at 7; then 3 at 7.
    QCOMPARE(money(Fx::price2(lines[0])), u"5.3333"_s);
    QCOMPARE(money(Fx::price2(lines[1])), u"7.0000"_s);
    QCOMPARE(Fx::retains(g, m_storage), (QList<double>{0, 5}));
    // 15 × 10 + 6 carriage = 156 is owed; less the 50 taken, 106 stays open.
    QCOMPARE(money(queryScalar(db(), u"Select ShouldReceive From AccountReceivable Where ShipmentBillID=:id"_s, {{u":id"_s, out.bill.id}})),
             u"156.0000"_s);
    QCOMPARE(money(queryScalar(db(), u"Select Balance From AccountReceivable Where ShipmentBillID=:id"_s, {{u":id"_s, out.bill.id}})),
             u"106.0000"_s);
    QCOMPARE(money(queryScalar(db(), u"Select Money From Balance Where OperType=2 And PriKey=:id"_s, {{u":id"_s, out.bill.id}})),
             u"50.0000"_s);
    QCOMPARE(money(partyDebt(db(), Sale, c).toSql(db())), u"106.0000"_s);
    // The points equal the goods total of 15 × 10; the carriage of 6 earns none.
    QCOMPARE(queryScalar(db(), u"Select Sum(Score) From ScoreHistory Where ShipmentBillID=:id And ChangeType=2"_s,
                         {{u":id"_s, out.bill.id}}).toInt(), 150);
    QCOMPARE(Points::memberOfCustomer(db(), c)->scoreSum, 150);

    // Only the system administrator takes a posting back.
    QCOMPARE(refusal([&] { unpost(db(), {2, Today}, out.bill.id); }), u"只有系统管理员(用户编号为1)才能取消已过帐的单据！"_s);
    unpost(db(), Ctx, out.bill.id);
    // Each batch gets back exactly what was taken from it, 10 and 5, not one sum of 15.
    QCOMPARE(Fx::retains(g, m_storage), (QList<double>{10, 10}));
    QCOMPARE(countWhere(u"Select Count(*) From AccountReceivable Where ShipmentBillID=:id"_s, out.bill.id), 0);
    // No OperType is given, so an entry of any kind that still points to the bill would show up.
    QCOMPARE(countWhere(u"Select Count(*) From Balance Where PriKey=:id"_s, out.bill.id), 0);
    QCOMPARE(countWhere(u"Select Count(*) From ScoreHistory Where ShipmentBillID=:id"_s, out.bill.id), 0);
    QCOMPARE(Points::memberOfCustomer(db(), c)->scoreSum, 0);
    QCOMPARE(billValue(out.bill.id, u"IsCancelUpdate"_s).toInt(), 1);
}

void TestShipmentBills::renumberThenUnpost()
{
    const int g = goods(u"茶叶"_s);
    stockIn(g, 10, 5, D1);
    QVariantMap header = sale(0, u"散客"_s);
    header.insert(u"RealReceive"_s, 20);
    header.insert(u"AccountID"_s, m_account);
    const PostOutcome out = saveAndPost(db(), Ctx, 0, header, {line(g, 2, "10")});
    QVERIFY2(out.posted, qPrintable(out.failure));
    // An empty result means that the number already fits the date and nothing was changed.
    QCOMPARE(renumber(db(), Ctx, out.bill.id), QString());   // the number carries its date
    // A bill whose date was changed after numbering.
    runBound(db(), u"Update ShipmentBill Set ShipmentDate=:d Where ShipmentBillID=:id"_s,
             {{u":d"_s, Finance::Sql::date(D2)}, {u":id"_s, out.bill.id}});
    const QString code = renumber(db(), Ctx, out.bill.id);
    // The new number belongs to the series of the bill's own date, which had no bills yet, and not
    // to that of Today.
    QCOMPARE(code, u"CK-02-20260302-000001"_s);
    QCOMPARE(billValue(out.bill.id, u"ShipmentBillCode"_s).toString(), code);
    // The receivable carries a copy of the number, which has to change with the bill.
    QCOMPARE(queryScalar(db(), u"Select BillNo From AccountReceivable Where ShipmentBillID=:id"_s, {{u":id"_s, out.bill.id}}).toString(), code);
    // An unrelated entry that names the old number stays when the bill is un-posted.
    Finance::JournalEntry other;
    other.accountId = m_account;
    other.type = 1;
    other.money = m("1");
    other.date = Today;
    other.title = u"备注 "_s + out.bill.code;
    Finance::addEntry(db(), Ctx, other);
    unpost(db(), Ctx, out.bill.id);
    // The bill's own entry is found and removed although its number has changed since the posting.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From Balance Where OperType=2"_s).toInt(), 0);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From Balance Where Title=:t"_s, {{u":t"_s, other.title}}).toInt(), 1);
    // 20 taken in, 1 from the other entry and 20 taken back leave 1.
    QCOMPARE(money(queryScalar(db(), u"Select Balance From Account Where AccountID=:id"_s, {{u":id"_s, m_account}})), u"1.0000"_s);
}

// 出库并新增 on a bill whose posting fails: the bill stays saved and unposted, nothing of
// the posting remains, and the next bill saves as usual.
void TestShipmentBills::failingPostKeepsTheSavedBill()
{
    const int g = goods(u"茶叶"_s);
    stockIn(g, 10, 5, D1);
    QVariantMap header = sale(0, u"散客"_s);
    header.insert(u"RealReceive"_s, 20);   // money taken without an account: the posting refuses
    const PostOutcome out = saveAndPost(db(), Ctx, 0, header, {line(g, 2, "10")});
    // saveAndPost reports a failed posting in its result, where post throws.
    QVERIFY(!out.posted);
    QVERIFY2(out.failure.contains(u"该出库单有实收金额,请先选择收款帐户!"_s), qPrintable(out.failure));
    QVERIFY(out.bill.id > 0);
    QCOMPARE(billValue(out.bill.id, u"IsSent"_s).toInt(), 0);
    // The amounts belong to the save, so 2 × 10 is stored although the posting failed.
    QCOMPARE(money(billValue(out.bill.id, u"ShouldReceive"_s)), u"20.0000"_s);
    QVERIFY(Fx::price2(Fx::lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, out.bill.id).value(0)).isNull());
    QCOMPARE(Fx::retains(g, m_storage), QList<double>{10});
    QCOMPARE(Fx::count(u"AccountReceivable"_s), 0);

    const PostOutcome next = saveAndPost(db(), Ctx, 0, sale(0, u"散客"_s), {line(g, 1, "10")});
    QVERIFY2(next.posted, qPrintable(next.failure));
    // The failed bill keeps 000001, so the next one gets 000002.
    QCOMPARE(next.bill.code, u"CK-02-20260310-000002"_s);
    // The failed bill, given an account, posts from the list.
    save(db(), Ctx, out.bill.id, {{u"CustomerName"_s, u"散客"_s}, {u"AccountID"_s, m_account}, {u"RealReceive"_s, 20}});
    post(db(), Ctx, out.bill.id);
    // 1 went out with the second bill and 2 with the first, now that it is posted: 10 - 3 = 7.
    QCOMPARE(Fx::retains(g, m_storage), QList<double>{7});
}

void TestShipmentBills::negativeStockSwitch()
{
    const int g = goods(u"茶叶"_s);
    const int other = goods(u"白糖"_s);
    stockIn(g, 3, 5, D1);
    stockIn(other, 10, 1, D1);
    QCOMPARE(loadSettings(db()).refuseNegativeStock, false);
    // The two tea lines of 2 and 2.5 each fit into the stock of 3, but not together. The check has
    // to add up the lines of the same goods and storage; the sugar line has enough stock and must
    // not be named.
    const SavedBill bill = save(db(), Ctx, 0, sale(0, u"散客"_s), {line(g, 2, "10"), line(other, 1, "2"), line(g, 2.5, "10")});

    // The settings are loaded, changed and written back as a whole, so the others keep their
    // values; salePriceType is checked for this at the end.
    Settings settings = loadSettings(db());
    settings.refuseNegativeStock = true;
    saveSettings(db(), settings);
    const QString before = Fx::dumpLedger();
    const QString refused = refusal([&] { post(db(), Ctx, bill.id); });
    QCOMPARE(refused, u"库存不足,不能出库:\n茶叶 (一号库): 出库 4.5, 库存 3, 还缺 1.5"_s);
    // The refusal comes before anything is booked: the ledger is the same as before the attempt.
    QCOMPARE(Fx::dumpLedger(), before);
    const PostOutcome fromEditor = saveAndPost(db(), Ctx, bill.id, {{u"CustomerName"_s, u"散客"_s}});
    QVERIFY(!fromEditor.posted);
    QVERIFY(fromEditor.failure.startsWith(u"库存不足"_s));

    // Off (the default), the stock runs negative as a shortage.
    settings.refuseNegativeStock = false;
    saveSettings(db(), settings);
    QCOMPARE(loadSettings(db()).refuseNegativeStock, false);
    post(db(), Ctx, bill.id);
    // 3 in stock less 4.5 shipped is -1.5.
    QCOMPARE(Fx::sumRetain(g, m_storage), -1.5);
    QCOMPARE(loadSettings(db()).salePriceType, 1);
}

// The party of a 领用出库 bill is a department: it owes nothing and earns no points, even
// when its number is a member's.
void TestShipmentBills::departmentBillsAreNoCustomers()
{
    const int g = goods(u"茶叶"_s, true);
    stockIn(g, 10, 5, D1);
    const int c = customer(u"生产部"_s);
    Points::MemberRecord member;
    member.customerId = c;
    Points::saveMember(db(), Ctx, member);
    runBound(db(), u"Insert Into DeptInfo (DeptName) Values ('生产部')"_s);
    const int dept = queryScalar(db(), u"Select Max(DeptID) From DeptInfo"_s).toInt();
    // The same name stands for a department or a customer, and the type of the bill decides which
    // table is searched.
    QCOMPARE(partyIdByName(db(), Issue, u"生产部"_s), dept);
    QCOMPARE(partyIdByName(db(), Sale, u"生产部"_s), c);

    // The customer owes 30, so a debt of 0 for the same key as a department shows that the key
    // alone is not enough.
    runBound(db(), u"Insert Into AccountReceivable (CustomerID, Balance) Values (:c, 30)"_s, {{u":c"_s, c}});
    QCOMPARE(partyDebt(db(), Sale, c).toString(), u"30.0000"_s);
    QCOMPARE(partyDebt(db(), Issue, c).toString(), u"0.0000"_s);

    // Everything else speaks for points here: the goods earn them and the party number is a
    // member's. Only the type of the bill stands against it.
    QVariantMap issue{{u"ShipmentTypeID"_s, 3}, {u"CustomerID"_s, c}, {u"CustomerName"_s, u"生产部"_s}};
    const PostOutcome out = saveAndPost(db(), Ctx, 0, issue, {line(g, 2, "10")});
    QVERIFY2(out.posted, qPrintable(out.failure));
    QCOMPARE(countWhere(u"Select Count(*) From ScoreHistory Where ShipmentBillID=:id"_s, out.bill.id), 0);
    QCOMPARE(countWhere(u"Select Count(*) From AccountReceivable Where ShipmentBillID=:id"_s, out.bill.id), 0);
}

void TestShipmentBills::importMakesOneBillOrNothing()
{
    const int g = goods(u"茶叶"_s);
    stockIn(g, 10, 5, D1);
    // The number is the row in the sheet that messages refer to. Values arrive as text, the price
    // included, and are converted by the import.
    const auto row = [](int number, const QString &name, const QString &storage, const QString &amount) {
        return SheetImport::MappedRow{number, {{u"GoodsName"_s, name}, {u"StorageName"_s, storage}, {u"Amount"_s, amount},
                                               {u"Price"_s, u"12.5"_s}}};
    };
    NewBill bill;
    bill.partyName = u"散客"_s;
    // The date of the imported bill decides its number, so 20260302 is expected below and not the
    // date of Today.
    bill.date = D2;
    // A storage that does not exist refuses the whole import, naming its row.
    QCOMPARE(refusal([&] { importShipment(db(), Ctx, {row(2, u"茶叶"_s, u"一号库"_s, u"2"_s), row(3, u"茶叶"_s, u"二号库"_s, u"1"_s)}, bill); }),
             u"第3行的出货仓库\"二号库\"不存在，导入出错，没有导入任何记录。"_s);
    // The amount is a word, not a figure. Only the start of the message is compared, enough to see
    // that row 2 is named.
    QCOMPARE(refusal([&] { importShipment(db(), Ctx, {row(2, u"茶叶"_s, u"一号库"_s, u"两"_s)}, bill); }).left(2), u"第2"_s);
    // Row 2 of the first attempt was in order, but a single bad row keeps the whole bill out.
    QCOMPARE(Fx::count(u"ShipmentBill"_s), 0);
    bill.post = true;
    // Row 3 has a price but no goods, storage or amount, and is passed over instead of refusing
    // the import.
    const SavedBill saved = importShipment(db(), Ctx, {row(2, u"茶叶"_s, u"一号库"_s, u"2"_s), row(3, QString(), QString(), QString()),
                                                       row(4, u"茶叶"_s, u"一号库"_s, u"1"_s)}, bill);
    QCOMPARE(saved.code, u"CK-02-20260302-000001"_s);
    QCOMPARE(billValue(saved.id, u"IsSent"_s).toInt(), 1);
    // Rows 2 and 4 make (2 + 1) × 12.5 = 37.5; the price of the blank row adds nothing.
    QCOMPARE(money(billValue(saved.id, u"OriginalPrice"_s)), u"37.5000"_s);
    QCOMPARE(Fx::retains(g, m_storage), QList<double>{7});
}

QTEST_GUILESS_MAIN(TestShipmentBills)
#include "tst_shipmentbills.moc"
