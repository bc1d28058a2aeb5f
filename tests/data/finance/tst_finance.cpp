/*
 * Runs the money functions of the client against a database and compares the stored rows with
 * figures worked out by hand. QTest calls init() before each test function and each data row, so a
 * test starts from a fresh schema with two accounts opened at 0. Bills are written into their
 * tables, posted through LedgerActions, and the payables, receivables and journal rows that result
 * are read back as text. The same executable also plays the competing clients of the concurrency
 * test, so financeMain() looks at environment variables before it starts a test. The last test
 * works through the separate admin program on the same database.
 */
#include "common/connectionstring.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"
#include "client/data/finance/money.h"
#include "client/data/finance/receivables.h"
#include "client/data/ledger/ledgeractions.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"
#include "tests/support/testregistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;
using namespace Finance;

namespace {

// Dates in the tests are offsets from this fixed day, so the results do not depend on the clock.
// The admin program gets it too, as its --today.
const QDate D0(2026, 3, 1);
const Context Ctx{1, D0};

// The text must be one that Money::parse accepts, because the optional is dereferenced without a
// test. Pass literals or digits with a point, not input that may be malformed.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
// A value that does not convert becomes the word "null", so a comparison fails with a readable
// text instead of dereferencing an empty optional.
QString money(const QVariant &v) { return Money::fromVariant(v) ? Money::fromVariant(v)->toString() : u"null"_s; }
QSqlDatabase db() { return Database::connection(); }

// Creating an account also writes its opening entry to the journal, even for an opening of 0. The
// default start ten days before D0 puts that entry ahead of what the tests book, which is why
// expected journals begin with two zero rows.
int account(const QString &name, const char *opening = "0", const QDate &start = D0.addDays(-10))
{
    AccountRecord a;
    a.accountName = name;
    a.startDate = start;
    a.money = m(opening);
    return createAccount(db(), Ctx, a);
}

// Type 1 adds the amount to the balances and type 2 subtracts it; the amount itself is positive in
// both cases.
JournalEntry entry(int accountId, int type, const char *amount, const QDate &date)
{
    JournalEntry e;
    e.accountId = accountId;
    e.type = type;
    e.money = m(amount);
    e.date = date;
    e.title = u"测试"_s;
    return e;
}

// The journal in journal order as "money type account total accountBalance" lines.
QStringList journal()
{
    // Entries of one day are ordered by BalanceID, so they keep the order in which they were
    // added. TotalBalance runs over all accounts together, AccountBalance over the account of the
    // row, and both make sense only when read in this order.
    QStringList rows;
    QSqlQuery q = Sql::read(db(), u"Select Money, Type, AccountID, TotalBalance, AccountBalance From Balance "
                                   "Order By BalanceDate, BalanceID"_s);
    while (q.next())
        rows << u"%1 %2 %3 %4 %5"_s.arg(money(q.value(0))).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                    .arg(money(q.value(3)), money(q.value(4)));
    return rows;
}

// Reads the balance kept in the account row, not the one in the journal. Tests compare both, since
// a change to an entry has to update the two places.
QString accountBalance(int accountId)
{
    return money(Sql::scalar(db(), u"Select Balance From Account Where AccountID = :id"_s, {{u":id"_s, accountId}}));
}

// Every money table as text, for "a refusal changes nothing".
QString dumpMoney()
{
    // Each select is ordered by its key, so two dumps of unchanged tables are equal as strings.
    // The "--" line closes a table, which keeps a row from seeming to belong to the next one.
    QString out;
    for (const QString &sql : {u"Select * From Balance Order By BalanceID"_s, u"Select * From Account Order By AccountID"_s,
                               u"Select * From AccountReceivable Order By ReceivableID"_s,
                               u"Select * From AccountPayable Order By PayableID"_s, u"Select * From ReceiveReg Order By RegID"_s,
                               u"Select * From PayReg Order By RegID"_s, u"Select * From AccountTransfer Order By TransferID"_s}) {
        QSqlQuery q = Sql::read(db(), sql);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + u'|';
            out += u'\n';
        }
        out += u"--\n"_s;
    }
    return out + Fx::dumpLedger();
}

// Returns an empty string when the action goes through, so a missing refusal fails the comparison.
// A DbError gets the prefix "failure: ", which lets a test tell a broken operation from a plain
// refusal; other exceptions pass on to the caller.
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

// Stores a bill but does not post it. Type 1 is one that books a payable, and an account of 0
// means that none is chosen. Provider 7 and the manager set here are what
// postingBooksPayableAndPayment() later expects in the payable and in the journal entry.
int stockBill(const char *should, const char *real, int accountId, const QString &code, int type = 1)
{
    const int id = Fx::stockBill({{1, 1, 2, 10}}, 1);
    runBound(db(), u"Update StockBill Set StockTypeID = :t, ShouldPay = :s, RealPay = :r, AccountID = :a, StockBillCode = :c, "
                   "ProviderID = 7, Manager = '张三' Where StockBillID = :id"_s,
             {{u":t"_s, type}, {u":s"_s, m(should).toSql(db())}, {u":r"_s, m(real).toSql(db())}, {u":a"_s, accountId},
              {u":c"_s, code}, {u":id"_s, id}});
    return id;
}

// The outgoing counterpart of stockBill(), also left unposted. Its default type 2 books a
// receivable on posting, whereas type 3 books nothing.
int shipment(const char *should, const char *real, int accountId, const QString &code, int type = 2)
{
    const int id = Fx::shipment({{1, 1, 1}});
    runBound(db(), u"Update ShipmentBill Set ShipmentTypeID = :t, ShouldReceive = :s, RealReceive = :r, AccountID = :a, "
                   "ShipmentBillCode = :c, Manager = '李四' Where ShipmentBillID = :id"_s,
             {{u":t"_s, type}, {u":s"_s, m(should).toSql(db())}, {u":r"_s, m(real).toSql(db())}, {u":a"_s, accountId},
              {u":c"_s, code}, {u":id"_s, id}});
    return id;
}

// Call this after the bill has been posted, since posting creates the receivable that is looked up
// here.
int receivableOf(int shipmentBillId)
{
    return queryScalar(db(), u"Select ReceivableID From AccountReceivable Where ShipmentBillID = :id"_s,
                       {{u":id"_s, shipmentBillId}}).toInt();
}

// The parent is a receivable when the result goes to registerReceipt() and a payable when it goes
// to registerPayment(); the two id ranges are unrelated.
Registration reg(int parentId, int accountId, const char *amount, const QDate &date = D0)
{
    return {parentId, date, accountId, m(amount), u"王五"_s, {}};
}

} // namespace

// QTest finds the private slots through the meta-object and runs them in the order of declaration,
// so a new test needs no more than a slot here. A slot ending in _data supplies the rows for the
// slot of the same name without the ending.
class TestFinance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void moneyIsExactDecimal_data();
    void moneyIsExactDecimal();
    void runningBalancesFollowJournalOrder();
    void backDatedEntryRewritesLaterBalances();
    void editAndDeleteRecomputeBothAccounts();
    void openingEntryFollowsAccountEdits();
    void transferIsTwoEntriesAndOneRow();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void postingBooksPayableAndPayment();
    void postingBooksReceivableAndReceipt();
    void otherBillTypesBookNothing();
    void unpostingFindsOldEntriesByTitle();
    void registrationsSettleAndFollowTheirEntry();
    void settledMoneyKeepsBillPosted();
    void handMadeReceivableAndExamination();
    void randomSequenceEqualsRecomputation();
    void concurrentRegistrationsNeverExceedBalance();
    void adminMoneyCommands();

private:
    // Set again by init() before each run, so an id must not be carried over from one test to the
    // next.
    int m_cash = 0, m_bank = 0;
};

// A failed QVERIFY2 here keeps QTest from running the test function. The database has to be open
// before the schema and the accounts are created, because db() hands out the current connection.
void TestFinance::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    Fx::createSchema();
    Fx::storage(u"一号库"_s);
    // Cash is created before bank. Both openings fall on the same day, so the order of their ids
    // decides that cash comes first in the expected journals.
    m_cash = account(u"现金"_s);
    m_bank = account(u"银行"_s);
}

// An empty "stored" text means that parsing must fail. The other rows show the four decimals to
// which an amount is rounded.
void TestFinance::moneyIsExactDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << u"1234.5"_s << u"1234.5000"_s;
    QTest::newRow("half rounds away from zero") << u"0.00005"_s << u"0.0001"_s;
    // In ten-thousandths this is -20012.5. Rounding away from zero gives -20013, where rounding
    // half up would give -20012.
    QTest::newRow("negative half away from zero") << u"-2.00125"_s << u"-2.0013"_s;
    QTest::newRow("below half") << u"2.00004999"_s << u"2.0000"_s;
    QTest::newRow("large") << u"12345678901234.5678"_s << u"12345678901234.5678"_s;
    QTest::newRow("no whole part") << u".25"_s << u"0.2500"_s;
    QTest::newRow("not a number") << u"12a"_s << QString();
}

void TestFinance::moneyIsExactDecimal()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const std::optional<Money> parsed = Money::parse(text);
    QCOMPARE(parsed ? parsed->toString() : QString(), stored);
    // Text that was rejected has no amount to store, so the row is finished once the comparison
    // above has passed.
    if (!parsed)
        return;
    // What the column gives back is what was meant, on both back ends.
    runBound(db(), u"Update Account Set Money = :m Where AccountID = :id"_s, {{u":m"_s, parsed->toSql(db())}, {u":id"_s, m_cash}});
    // The write above runs for each parsed row and only the comparison is limited. A double holds
    // 15 to 17 significant digits, so the 18 digits of the "large" row cannot be expected back
    // from a real column.
    if (TestDb::isPostgres() || parsed->units() < 1000000000000000LL) // SQLite's real holds 15 digits
        QCOMPARE(money(Sql::scalar(db(), u"Select Money From Account Where AccountID = :id"_s, {{u":id"_s, m_cash}})), stored);
    // A thousand tenths add up to exactly 100, which binary floating point does not.
    Money sum;
    // Each 0.1 is turned into an exact amount before it is added, so the error of the binary 0.1
    // is dropped at each step and cannot build up.
    for (int i = 0; i < 1000; ++i)
        sum += Money::fromDouble(0.1);
    QCOMPARE(sum.toString(), u"100.0000"_s);
}

void TestFinance::runningBalancesFollowJournalOrder()
{
    // Two openings at 0 come first (day -10).
    addEntry(db(), Ctx, entry(m_cash, 1, "100.10", D0));
    addEntry(db(), Ctx, entry(m_bank, 1, "50.05", D0));
    addEntry(db(), Ctx, entry(m_cash, 2, "30.0001", D0));
    // The last line shows how the two running figures part: the expense of 30.0001 takes the total
    // from 150.1500 to 120.1499, but the cash account from 100.1000 to 70.0999, since the 50.0500
    // in between belongs to the bank.
    const QStringList expected{
        u"0.0000 1 %1 0.0000 0.0000"_s.arg(m_cash), u"0.0000 1 %1 0.0000 0.0000"_s.arg(m_bank),
        u"100.1000 1 %1 100.1000 100.1000"_s.arg(m_cash), u"50.0500 1 %1 150.1500 50.0500"_s.arg(m_bank),
        u"30.0001 2 %1 120.1499 70.0999"_s.arg(m_cash)};
    QCOMPARE(journal(), expected);
    QCOMPARE(accountBalance(m_cash), u"70.0999"_s);
    QCOMPARE(accountBalance(m_bank), u"50.0500"_s);
}

void TestFinance::backDatedEntryRewritesLaterBalances()
{
    addEntry(db(), Ctx, entry(m_cash, 1, "100", D0));
    addEntry(db(), Ctx, entry(m_bank, 1, "10", D0.addDays(2)));
    addEntry(db(), Ctx, entry(m_cash, 2, "20", D0.addDays(4)));
    // Entered last, dated between the first and the second: placed before every later day.
    addEntry(db(), Ctx, entry(m_cash, 1, "5", D0.addDays(1)));
    // Inserting the 5 lifts each later total by 5: 110 becomes 115 and 90 becomes 95. The cash
    // balance of the last row goes from 80 to 85, while the bank row keeps its own 10, because the
    // new entry is not on that account.
    const QStringList expected{
        u"0.0000 1 %1 0.0000 0.0000"_s.arg(m_cash), u"0.0000 1 %1 0.0000 0.0000"_s.arg(m_bank),
        u"100.0000 1 %1 100.0000 100.0000"_s.arg(m_cash), u"5.0000 1 %1 105.0000 105.0000"_s.arg(m_cash),
        u"10.0000 1 %1 115.0000 10.0000"_s.arg(m_bank), u"20.0000 2 %1 95.0000 85.0000"_s.arg(m_cash)};
    QCOMPARE(journal(), expected);
    QCOMPARE(accountBalance(m_cash), u"85.0000"_s);
    // The routines of the description give the same figures from any start date.
    RecalcTotalBalance(db(), D0.addDays(-30));
    // Starting at day 3, the calculation has to pick up the 105 that cash had after day 1.
    // Beginning from zero would leave -20 in the last row instead of 85. The call before it starts
    // ahead of the first entry, where there is nothing to pick up.
    RecalcAccountBalance(db(), m_cash, D0.addDays(3));
    QCOMPARE(journal(), expected);
}

void TestFinance::editAndDeleteRecomputeBothAccounts()
{
    const int first = addEntry(db(), Ctx, entry(m_cash, 1, "100", D0.addDays(1)));
    addEntry(db(), Ctx, entry(m_cash, 2, "40", D0.addDays(3)));
    // Moved to the other account and to a later day.
    updateEntry(db(), Ctx, first, entry(m_bank, 1, "70", D0.addDays(5)));
    // Taking the 100 away from cash leaves its expense of 40 alone, so the old account must be
    // recomputed as well as the new one. A balance below zero is accepted.
    QCOMPARE(accountBalance(m_cash), u"-40.0000"_s);
    QCOMPARE(accountBalance(m_bank), u"70.0000"_s);
    // Day 5 is now the latest, so the moved entry comes last, and its total is -40 + 70 = 30.
    QCOMPARE(journal().last(), u"70.0000 1 %1 30.0000 70.0000"_s.arg(m_bank));
    // The only entry of the account after a date: its balance falls back to what it was before.
    deleteEntry(db(), Ctx, first);
    // The zero opening entry of the bank is still there and gives the balance to return to.
    QCOMPARE(accountBalance(m_bank), u"0.0000"_s);
    QCOMPARE(journal().last(), u"40.0000 2 %1 -40.0000 -40.0000"_s.arg(m_cash));
}

void TestFinance::openingEntryFollowsAccountEdits()
{
    const int savings = account(u"储蓄"_s, "500", D0);
    addEntry(db(), Ctx, entry(savings, 2, "100", D0.addDays(2)));
    QCOMPARE(accountBalance(savings), u"400.0000"_s);
    AccountRecord changed;
    changed.accountName = u"储蓄"_s;
    changed.startDate = D0.addDays(5);      // moved past the expense
    changed.money = m("800");
    updateAccount(db(), Ctx, savings, changed);
    // The opening is now 800 and the expense of 100 still counts, though it is dated before the
    // new start: 800 - 100 = 700.
    QCOMPARE(accountBalance(savings), u"700.0000"_s);
    QCOMPARE(journal().last(), u"800.0000 1 %1 700.0000 700.0000"_s.arg(savings));
    // Rows 0 and 1 are the openings of cash and bank. The expense on day 2 follows them and starts
    // from nothing, which gives -100 until the opening on day 5.
    QCOMPARE(journal()[2], u"100.0000 2 %1 -100.0000 -100.0000"_s.arg(savings));
    // The account has an expense booked on it, so deleting it is refused.
    QCOMPARE(refusal([&] { deleteAccount(db(), Ctx, savings); }), u"该帐户正在使用中,不能被删除!"_s);
}

void TestFinance::transferIsTwoEntriesAndOneRow()
{
    addEntry(db(), Ctx, entry(m_cash, 1, "100", D0));
    // Created after the first entry has been added, so the spy counts the signals of the transfer
    // alone. Two entries are written, but listeners must hear of them once.
    QSignalSpy changed(FinanceNotifier::instance(), &FinanceNotifier::moneyChanged);
    transfer(db(), Ctx, {m_cash, m_bank, D0.addDays(1), m("60.5"), u"存款"_s, u"张三"_s});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Fx::count(u"AccountTransfer"_s), 1);
    const QStringList rows = journal();
    // The first three rows are the two openings and the 100. Both halves share a day, so the
    // outgoing one must be added first: the total dips to 39.5 and returns to 100, as a transfer
    // leaves the overall sum unchanged.
    QCOMPARE(rows.mid(3), (QStringList{u"60.5000 2 %1 39.5000 39.5000"_s.arg(m_cash),
                                       u"60.5000 1 %1 100.0000 60.5000"_s.arg(m_bank)}));
    // The title is made from the names of the two accounts, source first, and not from the texts
    // handed to transfer().
    QCOMPARE(queryScalar(db(), u"Select Title From Balance Order By BalanceID Desc Limit 1"_s).toString(),
             u"资金转帐:现金-->银行"_s);
}

void TestFinance::refusalsChangeNothing_data()
{
    // The number selects the case in the switch of refusalsChangeNothing(), so rows may stand in
    // any order, but a number must match its case. Messages are compared exactly, including
    // full-width or plain punctuation.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("entry without date") << 0 << u"请选择发生日期!"_s;
    QTest::newRow("entry without account") << 1 << u"请选择所属帐户!"_s;
    QTest::newRow("entry without amount") << 2 << u"请输入金额!"_s;
    QTest::newRow("transfer to itself") << 3 << u"源帐户与目标帐户不能相同!"_s;
    QTest::newRow("transfer without amount") << 4 << u"请输入转帐金额"_s;
    QTest::newRow("transfer to a missing account") << 5 << u"该帐户已不存在!"_s;
    QTest::newRow("account without name") << 6 << u"帐户别名不能为空，请输入！"_s;
    QTest::newRow("registration over the balance") << 7 << u"收款金额不能大于应收帐款中的余额!"_s;
    QTest::newRow("payment without account") << 8 << u"请选择付款帐户"_s;
    QTest::newRow("payable without provider") << 10 << u"请选择供应商名称!"_s;
    // This one arrives as a DbError, because posting wraps the reason in its own message, hence
    // the "failure: " prefix that refusal() adds.
    QTest::newRow("paid on the spot without an account") << 9 << u"failure: 入库失败,库存没有改变: 该入库单有实付金额,请先选择付款帐户!"_s;
}

void TestFinance::refusalsChangeNothing()
{
    QFETCH(int, action);
    QFETCH(QString, message);
    addEntry(db(), Ctx, entry(m_cash, 1, "100", D0));
    // Posted with nothing received, so a receivable of 100 is open for the case that tries to
    // register too much.
    const int bill = shipment("100", "0", m_cash, u"CK-1"_s);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    // Has 20 paid but no account, and stays unposted until case 9 tries to post it.
    const int noAccountBill = stockBill("100", "20", 0, u"RK-1"_s);
    // Taken after the preparations and before the action, so a difference at the end can come only
    // from the refused action.
    const QString before = dumpMoney();
    QString got = refusal([&] {
        JournalEntry e = entry(m_cash, 1, "5", D0);
        switch (action) {
        case 0: e.date = {}; addEntry(db(), Ctx, e); break;
        case 1: e.accountId = 999; addEntry(db(), Ctx, e); break;
        case 2: e.money.reset(); addEntry(db(), Ctx, e); break;
        case 3: transfer(db(), Ctx, {m_cash, m_cash, D0, m("1"), {}, {}}); break;
        case 4: transfer(db(), Ctx, {m_cash, m_bank, D0, std::nullopt, {}, {}}); break;
        case 5: transfer(db(), Ctx, {m_cash, 999, D0, m("1"), {}, {}}); break;
        // A name made of blanks counts as empty.
        case 6: createAccount(db(), Ctx, AccountRecord{u"  "_s, {}, {}, {}, {}, {}, {}, D0, m("1"), {}}); break;
        // The open balance is 100 and up to 0.001 above it is accepted, so 0.0011 above is just
        // past the limit.
        case 7: registerReceipt(db(), Ctx, reg(receivableOf(bill), m_cash, "100.0011")); break;
        // No payable exists at this point. Getting the message about the account therefore shows
        // that the account is checked before the parent is looked up.
        case 8: registerPayment(db(), Ctx, reg(1, 0, "1")); break;
        // The comparison after the switch includes Fx::dumpLedger(), so a posting that fails on
        // the money part has to take back its stock part too.
        case 9: LedgerActions::postStockBill(db(), Fx::context(D0), noAccountBill); break;
        case 10: savePayable(db(), Ctx, {D0, D0, 0, {}, m("1"), m("0"), m_cash, {}, {}}); break;
        }
    });
    QCOMPARE(got, message);
    QCOMPARE(dumpMoney(), before);
}

void TestFinance::postingBooksPayableAndPayment()
{
    // Of 100.25 owed, 30 is paid on the spot, so the payable must keep 70.25 open and the journal
    // gets an expense of 30.
    const int bill = stockBill("100.25", "30", m_cash, u"RK-01-20260301-000001"_s);
    // Posted three days after D0, which shows below that the payable and the journal entry take
    // the day from the posting context.
    LedgerActions::postStockBill(db(), Fx::context(D0.addDays(3)), bill);
    QSqlQuery p = Sql::read(db(), u"Select ShouldPay, RealPay, Balance, ProviderID, BillNo, AccountID, PayDate, ExamState "
                                   "From AccountPayable Where StockBillID = :id"_s, {{u":id"_s, bill}});
    QVERIFY(p.next());
    QCOMPARE(money(p.value(0)), u"100.2500"_s);
    QCOMPARE(money(p.value(2)), u"70.2500"_s);
    QCOMPARE(p.value(3).toInt(), 7);
    QCOMPARE(p.value(4).toString(), u"RK-01-20260301-000001"_s);
    QCOMPARE(Sql::toDate(p.value(6)), D0.addDays(3));
    p.finish();
    // Opening entries have no OperType, so this condition picks out the entry that the posting
    // made.
    QSqlQuery e = Sql::read(db(), u"Select Type, Money, Title, Owner, OperType, PriKey, BalanceDate, BalanceTypeID "
                                   "From Balance Where OperType Is Not Null"_s);
    QVERIFY(e.next());
    QCOMPARE(e.value(0).toInt(), 2);
    QCOMPARE(money(e.value(1)), u"30.0000"_s);
    QCOMPARE(e.value(2).toString(), u"采购进货产生支出,入库单号:RK-01-20260301-000001"_s);
    QCOMPARE(e.value(3).toString(), u"张三"_s);
    // OperType together with PriKey, here the id of the bill, records where an entry came from.
    // Unposting relies on this pair, so both must be written with the entry.
    QCOMPARE(e.value(4).toInt(), int(StockBillPayment));
    QCOMPARE(e.value(5).toInt(), bill);
    QCOMPARE(Sql::toDate(e.value(6)), D0.addDays(3));
    QCOMPARE(e.value(7).toInt(), GetBalanceTypeID(db(), u"采购付款"_s));
    // An unfinished select keeps its read lock on SQLite, so the query is released before the
    // unposting writes to the same tables.
    e.finish();
    QCOMPARE(accountBalance(m_cash), u"-30.0000"_s);

    // Unposting happens on a later day than posting, so the entry must be found by its origin and
    // not by the date of the context.
    LedgerActions::unpostStockBill(db(), Fx::context(D0.addDays(4)), bill);
    QCOMPARE(Fx::count(u"AccountPayable"_s), 0);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From Balance Where OperType Is Not Null"_s).toInt(), 0);
    QCOMPARE(accountBalance(m_cash), u"0.0000"_s);
}

void TestFinance::postingBooksReceivableAndReceipt()
{
    const int bill = shipment("80", "80", m_bank, u"CK-02-20260301-000001"_s);
    QSignalSpy changed(FinanceNotifier::instance(), &FinanceNotifier::moneyChanged);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    QCOMPARE(changed.count(), 1);   // once, after the posting committed
    // Paid in full on the spot: settled at once.
    QCOMPARE(money(queryScalar(db(), u"Select Balance From AccountReceivable Where ShipmentBillID = :id"_s, {{u":id"_s, bill}})),
             u"0.0000"_s);
    QCOMPARE(journal().last(), u"80.0000 1 %1 80.0000 80.0000"_s.arg(m_bank));
    // A renumbered bill still finds its money by what created it.
    runBound(db(), u"Update ShipmentBill Set ShipmentBillCode = 'CK-X' Where ShipmentBillID = :id"_s, {{u":id"_s, bill}});
    // An unrelated entry that mentions the old code stays.
    JournalEntry other = entry(m_cash, 1, "1", D0);
    // A search by title would match this entry as well. It has to survive, because the entry of
    // the bill can be found by its origin.
    other.title = u"备注 CK-02-20260301-000001"_s;
    addEntry(db(), Ctx, other);
    LedgerActions::unpostShipment(db(), Fx::context(D0), bill);
    QCOMPARE(Fx::count(u"AccountReceivable"_s), 0);
    // The two openings and the unrelated note remain.
    QCOMPARE(journal().size(), 3);
    QCOMPARE(accountBalance(m_bank), u"0.0000"_s);
    // Posted again, it books once more.
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    QCOMPARE(Fx::count(u"AccountReceivable"_s), 1);
    QCOMPARE(accountBalance(m_bank), u"80.0000"_s);
}

void TestFinance::otherBillTypesBookNothing()
{
    // The bill has 50 paid, so a wrong booking would appear both as a payable and as a journal
    // entry. The journal is checked once, at the end of the test.
    LedgerActions::postStockBill(db(), Fx::context(D0), stockBill("50", "50", m_cash, u"RK-03"_s, 3));
    LedgerActions::postShipment(db(), Fx::context(D0), shipment("50", "50", m_cash, u"CK-03"_s, 3));
    QCOMPARE(Fx::count(u"AccountPayable"_s) + Fx::count(u"AccountReceivable"_s), 0);
    // Nothing paid on the spot: a payable, no journal entry.
    LedgerActions::postStockBill(db(), Fx::context(D0), stockBill("50", "0", m_cash, u"RK-04"_s));
    QCOMPARE(Fx::count(u"AccountPayable"_s), 1);
    QCOMPARE(journal().size(), 2);
}

// Covers the fallback: when no entry carries the origin of the bill, unposting looks for one whose
// title names the bill code.
void TestFinance::unpostingFindsOldEntriesByTitle()
{
    // Nothing is received on the spot, so posting makes no journal entry of its own and the search
    // by title has to step in.
    const int bill = shipment("10", "0", m_cash, u"CK-02-20260301-000009"_s);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    // Entries booked before they carried their origin: the first one naming the code goes.
    for (int i = 0; i < 2; ++i) {
        JournalEntry old = entry(m_cash, 1, "10", D0);
        old.title = u"销售提货产生收入,出库单号:CK-02-20260301-000009"_s;
        addEntry(db(), Ctx, old);
    }
    LedgerActions::unpostShipment(db(), Fx::context(D0), bill);
    // Two entries have the same title and just one may go, so two openings and one entry of 10 are
    // left.
    QCOMPARE(journal().size(), 3);
    QCOMPARE(accountBalance(m_cash), u"10.0000"_s);
}

void TestFinance::registrationsSettleAndFollowTheirEntry()
{
    // With 20 of the 100 received at once, the receivable starts at 80, and that 20 is already in
    // the cash account.
    const int bill = shipment("100", "20", m_cash, u"CK-5"_s);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    const int receivable = receivableOf(bill);
    const auto outstanding = [&] {
        return money(queryScalar(db(), u"Select Balance From AccountReceivable Where ReceivableID = :id"_s, {{u":id"_s, receivable}}));
    };
    const int first = registerReceipt(db(), Ctx, reg(receivable, m_cash, "30", D0.addDays(1)));
    QCOMPARE(outstanding(), u"50.0000"_s);
    // Up to 0.001 above the balance passes.
    const int second = registerReceipt(db(), Ctx, reg(receivable, m_bank, "50.001", D0.addDays(2)));
    QCOMPARE(outstanding(), u"-0.0010"_s);
    // Type 11 marks the entry of a receipt, and PriKey is here the id of the registration, not
    // that of the receivable or the bill.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From Balance Where OperType = 11 And PriKey = :r"_s, {{u":r"_s, second}}).toInt(), 1);
    QCOMPARE(accountBalance(m_bank), u"50.0010"_s);

    // An edit moves the entry with it (account and day) and is not checked against the balance.
    updateReceipt(db(), Ctx, first, reg(receivable, m_bank, "45", D0.addDays(3)));
    // Raising the receipt from 30 to 45 lowers the open amount by 15, from -0.001 to -15.001.
    QCOMPARE(outstanding(), u"-15.0010"_s);
    // The receipt of 30 has left cash, so just the 20 paid on the spot is left there. The bank
    // gets the whole 45 on top of its 50.001.
    QCOMPARE(accountBalance(m_cash), u"20.0000"_s);
    QCOMPARE(accountBalance(m_bank), u"95.0010"_s);
    QCOMPARE(journal().last(), u"45.0000 1 %1 115.0010 95.0010"_s.arg(m_bank));

    deleteReceipt(db(), Ctx, first);
    deleteReceipt(db(), Ctx, second);
    // Deleting both receipts gives back 45 and 50.001. The 20 paid on the spot is part of the
    // receivable itself and not a registration, so the amount returns to 80 and not to 100.
    QCOMPARE(outstanding(), u"80.0000"_s);
    QCOMPARE(accountBalance(m_bank), u"0.0000"_s);
    QCOMPARE(journal().size(), 3);

    // Payments carry their own origin, so deleting one takes its entry along.
    const int payBill = stockBill("60", "0", m_cash, u"RK-5"_s);
    LedgerActions::postStockBill(db(), Fx::context(D0), payBill);
    // No condition is needed, since this test has posted one stock bill and so there is one
    // payable.
    const int payable = queryScalar(db(), u"Select PayableID From AccountPayable"_s).toInt();
    const int payment = registerPayment(db(), Ctx, reg(payable, m_cash, "60"));
    QCOMPARE(queryScalar(db(), u"Select Title From Balance Where OperType = 12 And PriKey = :r"_s, {{u":r"_s, payment}}).toString(),
             u"付款登记"_s);
    QCOMPARE(accountBalance(m_cash), u"-40.0000"_s);
    deletePayment(db(), Ctx, payment);
    QCOMPARE(accountBalance(m_cash), u"20.0000"_s);
}

// A registration must be removed before its bill can be unposted or its receivable deleted;
// otherwise the money received would lose the debt it was paid for. The same rule holds for
// payments and stock bills.
void TestFinance::settledMoneyKeepsBillPosted()
{
    const int bill = shipment("100", "0", m_cash, u"CK-6"_s);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    const int receivable = receivableOf(bill);
    const int receipt = registerReceipt(db(), Ctx, reg(receivable, m_cash, "40"));
    // Both refused calls are checked against this one dump, taken after the receipt was
    // registered.
    const QString before = dumpMoney();
    QCOMPARE(refusal([&] { LedgerActions::unpostShipment(db(), Fx::context(D0), bill); }),
             u"该出库单的应收款已有收款登记,不能取消出库!请先删除收款登记。"_s);
    QCOMPARE(refusal([&] { deleteReceivable(db(), Ctx, receivable); }), u"该应收款已有收款登记,不能被删除!请先删除收款登记。"_s);
    QCOMPARE(dumpMoney(), before);
    deleteReceipt(db(), Ctx, receipt);
    LedgerActions::unpostShipment(db(), Fx::context(D0), bill);
    QCOMPARE(Fx::count(u"AccountReceivable"_s), 0);

    const int stockIn = stockBill("10", "0", m_cash, u"RK-6"_s);
    LedgerActions::postStockBill(db(), Fx::context(D0), stockIn);
    registerPayment(db(), Ctx, reg(queryScalar(db(), u"Select PayableID From AccountPayable"_s).toInt(), m_cash, "10"));
    QCOMPARE(refusal([&] { LedgerActions::unpostStockBill(db(), Fx::context(D0), stockIn); }),
             u"该入库单的应付款已有付款登记,不能取消入库!请先删除付款登记。"_s);
}

void TestFinance::handMadeReceivableAndExamination()
{
    ParentRecord record{D0, D0.addDays(30), 7, u"手工-1"_s, m("100"), m("30"), m_cash, u"赵六"_s, {}};
    // Saving without an id creates a new receivable and returns its id; passing that id later
    // changes the existing one.
    const int receivable = saveReceivable(db(), Ctx, record);
    const auto outstanding = [&] {
        return money(queryScalar(db(), u"Select Balance From AccountReceivable Where ReceivableID = :id"_s, {{u":id"_s, receivable}}));
    };
    QCOMPARE(outstanding(), u"70.0000"_s);
    QCOMPARE(journal().size(), 2);                  // no journal entry for a hand-made one
    registerReceipt(db(), Ctx, reg(receivable, m_cash, "20"));
    record.should = m("120");
    // The amounts in the record do not include registrations, so saving has to subtract the 20
    // registered meanwhile when it works out the new open balance.
    saveReceivable(db(), Ctx, record, receivable);
    QCOMPARE(outstanding(), u"70.0000"_s);          // 120 − 30 − 20

    // An examined record can be neither changed nor deleted until the mark is taken off.
    setReceivableExamined(db(), Ctx, receivable, true);
    QCOMPARE(refusal([&] { saveReceivable(db(), Ctx, record, receivable); }), u"已审核记录,不能再做修改!"_s);
    QCOMPARE(refusal([&] { deleteReceivable(db(), Ctx, receivable); }), u"已审核记录,不能被删除!"_s);
    setReceivableExamined(db(), Ctx, receivable, false);
    // With the mark gone, the same call is refused because of the receipt. So the examination is
    // tested first and hides this second reason.
    QCOMPARE(refusal([&] { deleteReceivable(db(), Ctx, receivable); }), u"该应收款已有收款登记,不能被删除!请先删除收款登记。"_s);
}

// Checks balances kept up step by step against a full recomputation, over a mix of operations that
// no hand-written case covers. A refusal is not caught here, so the steps must choose operations
// that are allowed.
void TestFinance::randomSequenceEqualsRecomputation()
{
    // The fixed seed makes a failure repeatable with the same build. Some calls draw several
    // numbers within one argument list, whose order of evaluation C++ leaves open, so another
    // compiler may get another sequence.
    QRandomGenerator random(15);
    // Opens on D0, in the middle of the days drawn below, so entries fall both before and after
    // its opening.
    const int third = account(u"第三"_s, "12.3456", D0);
    const QList<int> accounts{m_cash, m_bank, third};
    QList<int> entries, shipments, receipts;
    const auto pick = [&](const QList<int> &list) { return list[random.bounded(int(list.size()))]; };
    // The part after the point is not padded: a drawn 7 gives ".7", which is 0.7 and not 0.0007.
    // The callers use constData() within the same expression, as the bytes are gone once that
    // expression ends.
    const auto amount = [&] { return QByteArray::number(random.bounded(100000)) + '.' + QByteArray::number(random.bounded(10000)); };
    for (int step = 0; step < 60; ++step) {
        // The upper bound is exclusive, so days run from -15 to +14 around D0, and many entries
        // are back-dated.
        const QDate day = D0.addDays(random.bounded(-15, 15));
        switch (random.bounded(7)) {
        case 0:
        case 1:
            entries << addEntry(db(), Ctx, entry(pick(accounts), 1 + random.bounded(2), amount().constData(), day));
            break;
        case 2:
            if (!entries.isEmpty()) {
                // takeAt() also removes the id from the list, so no entry is deleted twice. The
                // list holds just the entries added in this switch, not those made by bills,
                // transfers or receipts.
                const int id = entries.takeAt(random.bounded(int(entries.size())));
                deleteEntry(db(), Ctx, id);
            }
            break;
        case 3: {
            const int from = pick(accounts);
            int to = pick(accounts);
            // A transfer to the same account would be refused, so the next account is taken,
            // wrapping round: from index 2 it is (2 + 1) % 3 = 0.
            if (to == from)
                to = accounts[(accounts.indexOf(from) + 1) % accounts.size()];
            transfer(db(), Ctx, {from, to, day, m(amount().constData()), {}, {}});
            break;
        }
        case 4: {
            // The amount received is at most 99999.9999, so it stays below the 100000 owed.
            const int bill = shipment("100000", amount().constData(), pick(accounts), u"CK-R%1"_s.arg(step));
            LedgerActions::postShipment(db(), Fx::context(day), bill);
            shipments << bill;
            break;
        }
        case 5:
            if (!shipments.isEmpty()) {
                const int bill = pick(shipments);
                receipts << registerReceipt(db(), Ctx, reg(receivableOf(bill), pick(accounts), "1.2345", day));
            }
            break;
        // Bills are unposted only when no receipt is left, since a bill with a receipt would be
        // refused. Until then this case removes receipts.
        case 6:
            if (!receipts.isEmpty())
                deleteReceipt(db(), Ctx, receipts.takeAt(random.bounded(int(receipts.size()))));
            else if (!shipments.isEmpty())
                LedgerActions::unpostShipment(db(), Fx::context(day), shipments.takeAt(random.bounded(int(shipments.size()))));
            break;
        }
    }
    // Copied before the recalculation overwrites the stored figures; the account balances are kept
    // for the same reason.
    const QStringList incremental = journal();
    QStringList balances;
    for (int a : accounts)
        balances << accountBalance(a);
    recalcAllBalances(db());
    QCOMPARE(journal(), incremental);
    QStringList after;
    for (int a : accounts)
        after << accountBalance(a);
    QCOMPARE(after, balances);
}

void TestFinance::concurrentRegistrationsNeverExceedBalance()
{
    if (!TestDb::isPostgres())
        QSKIP("two clients at once need the networked database");
    const int bill = shipment("100", "0", m_cash, u"CK-7"_s);
    LedgerActions::postShipment(db(), Fx::context(D0), bill);
    const int receivable = receivableOf(bill);
    QTemporaryDir folder;
    // The file does not exist yet. Its appearance is the start signal for which the clients wait.
    const QString go = folder.filePath(u"go"_s);
    QList<QProcess *> clients;
    for (int i = 0; i < 4; ++i) {
        auto *client = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable makes the child run runClient() instead of the tests, so it must be set
        // before the start; otherwise each child would begin the tests itself.
        env.insert(u"PELDA_FINANCE_CLIENT"_s, ConnectionString::build(TestDb::current()));
        env.insert(u"PELDA_FINANCE_GO"_s, go);
        env.insert(u"PELDA_FINANCE_RECEIVABLE"_s, QString::number(receivable));
        env.insert(u"PELDA_FINANCE_ACCOUNT"_s, QString::number(m_cash));
        client->setProcessEnvironment(env);
        client->start(QCoreApplication::applicationFilePath(), {QStringLiteral(PELDA_TEST_NAME)});
        QVERIFY(client->waitForStarted());
        clients << client;
    }
    // A client that connects later than this still finds the file and registers, so the expected
    // result stays the same and only the overlap gets smaller.
    QThread::msleep(500);    // every client connected and waiting
    // Creating the file is enough, as the clients test for its existence and never read it.
    QFile(go).open(QIODevice::WriteOnly);
    int passed = 0;
    for (QProcess *client : clients) {
        QVERIFY(client->waitForFinished(60000));
        // Code 0 means registered and 2 means refused; both are proper outcomes here. Code 1
        // stands for a failed connection or a database error and fails the test with the message
        // the client printed.
        QVERIFY2(client->exitCode() == 0 || client->exitCode() == 2, client->readAllStandardError().constData());
        passed += client->exitCode() == 0;
    }
    QCOMPARE(passed, 1);     // 60 each against 100: only one fits
    QCOMPARE(Fx::count(u"ReceiveReg"_s), 1);
    QCOMPARE(money(queryScalar(db(), u"Select Balance From AccountReceivable Where ReceivableID = :id"_s, {{u":id"_s, receivable}})),
             u"40.0000"_s);
    // Nothing was received with the bill, so the one receipt of 60 is all that cash holds.
    QCOMPARE(accountBalance(m_cash), u"60.0000"_s);
}

// A second client for the concurrency case: registers 60 once the go file appears.
static int runClient()
{
    QString error;
    if (!Database::open(qEnvironmentVariable("PELDA_FINANCE_CLIENT"), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Looks every 5 ms, so the waiting clients set off within a few milliseconds of each other and
    // compete for the same receivable.
    while (!QFile::exists(qEnvironmentVariable("PELDA_FINANCE_GO")))
        QThread::msleep(5);
    try {
        registerReceipt(Database::connection(), Ctx,
                        reg(qEnvironmentVariableIntValue("PELDA_FINANCE_RECEIVABLE"),
                            qEnvironmentVariableIntValue("PELDA_FINANCE_ACCOUNT"), "60"));
        return 0;
    } catch (const Refusal &) {
        // A refusal has its own exit code, because the parent expects it from three of the four
        // clients and must not take it for an error.
        return 2;
    } catch (const DbError &e) {
        fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

// Both functions need external linkage, so they are declared outside the unnamed namespace.
int runPointsClient();
int runPointsTests(int argc, char **argv);

namespace {
// The area's test program runs this when asked for tst_finance: the money and the points
// classes, or one of the second clients the concurrency cases start.
int financeMain(int argc, char **argv)
{
    // The application object has to exist before the database plugins are loaded and before
    // applicationFilePath() is used to start the clients.
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PELDA_FINANCE_CLIENT"))
        return runClient();
    if (qEnvironmentVariableIsSet("PELDA_POINTS_CLIENT"))
        return runPointsClient();
    TestFinance test;
    const int money = QTest::qExec(&test, argc, argv);
    // Each value is a number of failed tests. Joining them with OR gives zero only if both are
    // zero, but the result is no longer a count. The points tests run even when the money tests
    // have failed.
    return money | runPointsTests(argc, argv);
}
// The constructor of this static object runs before main(), so the test is registered by the time
// the program picks one by name.
const pelda::testing::TestRegistration registration(PELDA_TEST_NAME, &financeMain);
}


namespace {
struct AdminResult
{
    // Remains -1 unless a result is filled in, so it cannot be taken for an exit code of 0 or 1.
    int code = -1;
    QString out;
    QString error;
};

// Runs one command as a process of its own, on the database this test is using, so what it writes
// can be read back here through db().
AdminResult admin(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PELDA_ADMIN_PATH),
                  QStringList{u"--db"_s, ConnectionString::build(TestDb::current()), u"--today"_s, D0.toString(Qt::ISODate)}
                      + arguments);
    process.waitForFinished(120000);
    // A crash gives -1, which keeps it apart from the 1 of a refused command. Trimming drops the
    // line end, so a printed id can be passed to the next command as it is.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}
} // namespace

void TestFinance::adminMoneyCommands()
{
    Finance::ParentRecord due;
    due.happenDate = due.dueDate = D0;
    due.partyId = 7;
    due.should = m("300");
    due.real = m("0");
    due.accountId = m_bank;
    // A receivable made by hand books nothing in the journal, so the bank still stands at 0 when
    // the commands begin.
    const int receivable = saveReceivable(db(), Ctx, due);
    const QString bank = QString::number(m_bank), cash = QString::number(m_cash), rid = QString::number(receivable);

    // Bad input and refusals: exit code 1, one line saying why, nothing written.
    const QString before = dumpMoney();
    // Each pair holds a command line and a part of the message it must print. Among them, 300.01
    // is 0.01 above the open 300, past the accepted 0.001, and "1,5" shows that a comma is not
    // taken as the decimal point.
    const QList<QPair<QStringList, QString>> bad{
        {{u"add-entry"_s, u"--account"_s, bank, u"--type"_s, u"income"_s, u"--category"_s, u"没有这个分类"_s, u"--money"_s, u"5"_s},
         u"no category named 没有这个分类"_s},
        {{u"add-entry"_s, u"--account"_s, bank, u"--type"_s, u"gift"_s, u"--category"_s, u"销售回款"_s, u"--money"_s, u"5"_s},
         u"--type is income or expense"_s},
        {{u"add-entry"_s, u"--account"_s, u"999"_s, u"--type"_s, u"income"_s, u"--category"_s, u"销售回款"_s, u"--money"_s, u"5"_s},
         u"请选择所属帐户!"_s},
        {{u"transfer"_s, bank, cash, u"1,5"_s}, u"not an amount: 1,5"_s},
        {{u"transfer"_s, bank, bank, u"5"_s}, u"源帐户与目标帐户不能相同!"_s},
        {{u"register-receipt"_s, rid, u"300.01"_s, u"--account"_s, bank}, u"收款金额不能大于应收帐款中的余额!"_s},
        {{u"register-receipt"_s, rid, u"10"_s, u"--account"_s, bank, u"--date"_s, u"2026-13-01"_s}, u"not a date"_s},
        {{u"delete-registration"_s, u"receipt"_s, u"42"_s}, u"该收款登记已不存在"_s},
        {{u"delete-entry"_s, u"9999"_s}, u"delete-entry 9999 failed"_s},
    };
    for (const auto &[arguments, message] : bad) {
        const AdminResult r = admin(arguments);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.error.startsWith(u"pelda-admin: "_s) && r.error.contains(message), qPrintable(r.error));
        // Compared after each command, so a write is noticed at the command that made it.
        QCOMPARE(dumpMoney(), before);
    }

    // A sequence of commands; each prints the id it made.
    AdminResult r = admin({u"add-entry"_s, u"--account"_s, bank, u"--type"_s, u"income"_s, u"--category"_s, u"销售回款"_s,
                           u"--money"_s, u"100.25"_s, u"--date"_s, u"2026-02-20"_s, u"--title"_s, u"补记"_s});
    QCOMPARE(r.code, 0);
    // Standard output holds just the id of the new entry, which is used below to delete it. The
    // name hides the entry() helper for the rest of this function.
    const QString entry = r.out;
    r = admin({u"transfer"_s, bank, cash, u"40"_s, u"--date"_s, u"2026-02-21"_s});
    QCOMPARE(r.code, 0);
    r = admin({u"register-receipt"_s, rid, u"120"_s, u"--account"_s, bank});
    QCOMPARE(r.code, 0);
    const QString receipt = r.out;
    // The income, the transfer and the receipt together: 100.25 - 40 + 120 = 180.25.
    QCOMPARE(accountBalance(m_bank), u"180.2500"_s);
    QCOMPARE(money(Sql::scalar(db(), u"Select Balance From AccountReceivable Where ReceivableID = :id"_s, {{u":id"_s, receivable}})),
             u"180.0000"_s);
    QCOMPARE(admin({u"delete-registration"_s, u"receipt"_s, receipt}).code, 0);
    QCOMPARE(admin({u"delete-entry"_s, entry}).code, 0);
    // The transfer is the one operation not undone, so the bank is left with -40 and cash with 40.
    QCOMPARE(accountBalance(m_bank), u"-40.0000"_s);
    QCOMPARE(accountBalance(m_cash), u"40.0000"_s);
    QCOMPARE(money(Sql::scalar(db(), u"Select Balance From AccountReceivable Where ReceivableID = :id"_s, {{u":id"_s, receivable}})),
             u"300.0000"_s);

    // Recomputing from the first entry finds every stored balance right.
    const QString kept = dumpMoney();
    // Compares whole tables and not just balances, so the recalculation must also leave the other
    // columns as they were.
    QCOMPARE(admin({u"recalc-balances"_s}).code, 0);
    QCOMPARE(dumpMoney(), kept);
}

#include "tst_finance.moc"
