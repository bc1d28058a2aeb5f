/*
 * Tests the data initialisation, the database backup and the saving of decimal lengths against a
 * real database, on SQLite or PostgreSQL, whichever the test setup has opened. Before each test
 * init() opens a fresh database and fills it with posted business data, so a test may empty tables
 * or install failing triggers without cleaning up for the next one. Tests of a refused or failed
 * initialisation compare a text dump of the tables taken before and after the attempt. Tests of a
 * successful one count rows and check the recomputed balances.
 */
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"
#include "client/data/finance/receivables.h"
#include "client/data/format/decimallengths.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/maintenance/databasebackup.h"
#include "client/data/maintenance/datainit.h"
#include "client/data/settings/decimalsettings.h"
#include "client/data/settings/startupsettings.h"
#include "common/connectionstring.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Finance;

namespace {

const QDate D0(2026, 3, 1);
const Context Ctx{1, D0};

QSqlDatabase db() { return Database::connection(); }
// The parse result is dereferenced unchecked, so pass only literals that Money::parse accepts.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
// A value that cannot be converted becomes the text "null", so a failed comparison shows it
// instead of dereferencing an empty result.
QString money(const QVariant &v) { return Money::fromVariant(v) ? Money::fromVariant(v)->toString() : u"null"_s; }

// Returns the key of the new account. The start date also fixes where its opening entry stands in
// the journal, which is ordered by date.
int account(const QString &name, const char *opening, const QDate &start)
{
    AccountRecord a;
    a.accountName = name;
    a.startDate = start;
    a.money = m(opening);
    return createAccount(db(), Ctx, a);
}

// Every table the initialisation touches or must leave alone, as text.
QString dumpAll()
{
    QString out;
    // The first part comes from DataInit itself, so a table added to its list is dumped here
    // without a change. The second part names tables that are kept, plus Balance, which is cleared
    // in part.
    const QStringList tables = DataInit::emptiedTables()
        + QStringList{u"Balance"_s, u"Account"_s, u"AccountTransfer"_s, u"StorageInfo"_s, u"UserInfo"_s};
    for (const QString &table : tables) {
        QSqlQuery q = Sql::read(db(), u"Select * From "_s + table);
        QStringList rows;
        while (q.next()) {
            QString row;
            // Null and empty text both come out as nothing before the separator, so a change from
            // one to the other does not show in the dump.
            for (int i = 0; i < q.record().count(); ++i)
                row += q.value(i).toString() + u'|';
            rows << row;
        }
        // The select has no Order By, so the database may return the same rows in another order;
        // sorting makes two dumps comparable.
        rows.sort();
        out += table + u":\n"_s + rows.join(u'\n') + u'\n';
    }
    return out;
}

// Turns the outcome of an action into text: empty when it succeeded, the bare message for a
// Refusal, and a "failure: " prefix for a DbError. The prefix keeps a database error from matching
// a test that expects an exact refusal text.
QString refusal(const std::function<void()> &action)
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

// Makes the database refuse to delete rows of the table.
void failOnDelete(const QString &table)
{
    // PostgreSQL needs a separate trigger function, while SQLite takes the statement in the
    // trigger body. Both triggers fire per deleted row, so the table must hold at least one row
    // for the failure to happen.
    if (TestDb::isPostgres()) {
        runBound(db(), u"Create Function pelda_fail_delete() Returns trigger Language plpgsql As "
                       "$$ Begin Raise Exception 'injected failure'; End $$"_s);
        runBound(db(), u"Create Trigger pelda_fail_delete Before Delete On "_s + table
                           + u" For Each Row Execute Function pelda_fail_delete()"_s);
    } else {
        runBound(db(), u"Create Trigger pelda_fail_delete Before Delete On "_s + table
                           + u" Begin Select Raise(Abort, 'injected failure'); End"_s);
    }
}

// The lengths held in memory by this process, in the order amount, price, money, the same order
// that storedLengths() uses for the database row.
QList<int> lengths()
{
    return {decimalLengths().amount, decimalLengths().price, decimalLengths().money};
}

QString storedLengths()
{
    // Joined with ||, so a null in one of the three columns makes the whole result null rather
    // than leaving a gap between the slashes.
    return QueryScalarText(db(), u"Select AmountLength || '/' || PriceLength || '/' || MoneyLength From DecimaLengthSet"_s);
}

} // namespace

class TestDataInit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void keepsMasterDataAndOpeningBalancesOnly();
    void failureMidwayLeavesEverything();
    void refusedForAnotherUser();
    void refusedWhileAnotherClientWrites_data();
    void refusedWhileAnotherClientWrites();
    void adminCommandRunsTheSameRoutine();
    void backupHoldsTheData();
    void backupFailureLeavesNoFile();
    void decimalLengthsChangeOnlyAfterTheRowIsWritten();

private:
    // Assigned again by init() before each test, because the accounts are created anew in a fresh
    // database.
    int m_cash = 0, m_bank = 0;
    int m_stockBill = 0, m_shipment = 0;
};

// Runs once, ahead of the first init(), so the wait time is already set when the first connection
// is opened. The tests with a busy second client have to sit out this wait, so a larger value
// slows them down.
void TestDataInit::initTestCase()
{
    // A client that holds a lock is waited for briefly, then the initialisation is refused.
    Database::setLockWaitMs(400);
}

// A shop in full swing: posted stock-in and shipment with their payable, receivable and
// money, registrations, a move, a check, opening stock, a transfer and journal entries.
void TestDataInit::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    Fx::createSchema();
    const int s1 = Fx::storage(u"一号库"_s);
    const int s2 = Fx::storage(u"二号库"_s);
    // The bank account is created second but opens ten days earlier than the cash account.
    // Ordering by date and ordering by key therefore give different results, which the journal
    // check after the initialisation relies on.
    m_cash = account(u"现金"_s, "100", D0.addDays(-10));
    m_bank = account(u"银行"_s, "50.5", D0.addDays(-20));

    m_stockBill = Fx::stockBill({{1, s1, 10, 3}}, s1);
    // Ten units at 3 make the 30 to pay. With 10 paid at once, 20 stay open, and that is the
    // payable for which a payment of 5 is registered below. The amounts have to be in the bill
    // before it is posted.
    runBound(db(), u"Update StockBill Set ShouldPay = 30, RealPay = 10, AccountID = :a, ProviderID = 7 Where StockBillID = :id"_s,
             {{u":a"_s, m_cash}, {u":id"_s, m_stockBill}});
    LedgerActions::postStockBill(db(), Fx::context(D0), m_stockBill);
    m_shipment = Fx::shipment({{1, s1, 2}});
    // Receiving 5 of 20 leaves 15 open, so posting creates the receivable that the receipt of 7
    // below is registered against.
    runBound(db(), u"Update ShipmentBill Set ShouldReceive = 20, RealReceive = 5, AccountID = :a Where ShipmentBillID = :id"_s,
             {{u":a"_s, m_bank}, {u":id"_s, m_shipment}});
    LedgerActions::postShipment(db(), Fx::context(D0), m_shipment);
    // These selects have no condition because the two bills posted above are the sole source of
    // open sums, one payable and one receivable.
    const int payable = queryScalar(db(), u"Select PayableID From AccountPayable"_s).toInt();
    const int receivable = queryScalar(db(), u"Select ReceivableID From AccountReceivable"_s).toInt();
    registerPayment(db(), Ctx, {payable, D0.addDays(1), m_cash, m("5"), u"王五"_s, {}});
    registerReceipt(db(), Ctx, {receivable, D0.addDays(1), m_bank, m("7"), u"赵六"_s, {}});

    // Of the 10 received, 2 were shipped, so 8 remain in this batch. The move takes 1 to the
    // second storage, and the check then enters 6 where 7 are left, so it has a difference to
    // record.
    const int batch = Fx::batches(1, s1).first().detailId;
    LedgerActions::executeGoodsMove(db(), Fx::context(D0), Fx::goodsMove(s1, s2, {{batch, 1}}));
    LedgerActions::updateStockCheck(db(), Fx::context(D0), Fx::stockCheck(s1, {{batch, 6}}));
    LedgerActions::postOpeningStock(db(), Fx::context(D0), {Fx::openingRow(2, s2, 4, 1.5)});
    Fx::openingRow(3, s2, 1, 1); // not posted either

    transfer(db(), Ctx, {m_cash, m_bank, D0.addDays(2), m("12"), u"转存"_s, u"张三"_s});
    JournalEntry entry;
    entry.date = D0.addDays(3);
    entry.type = 2;
    entry.money = m("1.25");
    entry.accountId = m_cash;
    entry.title = u"办公用品"_s;
    addEntry(db(), Ctx, entry);
    // Entries without a title, as an older client or an import left them.
    for (const QVariant &title : {QVariant(QMetaType(QMetaType::QString)), QVariant(u""_s)})
        runBound(db(), u"Insert Into Balance (BalanceDate, Type, Money, AccountID, Title) Values (:d, 1, 3, :a, :t)"_s,
                 {{u":d"_s, Sql::date(D0.addDays(4))}, {u":a"_s, m_bank}, {u":t"_s, title}});
    // The two untitled entries were inserted by plain SQL, past addEntry(), so the running
    // balances have to be computed again to take them in.
    recalcAllBalances(db());
}

void TestDataInit::keepsMasterDataAndOpeningBalancesOnly()
{
    // Without this check, a table that was empty from the start would pass the zero count after
    // the run and prove nothing.
    for (const QString &table : DataInit::emptiedTables())
        QVERIFY2(Fx::count(table) > 0, qPrintable(table)); // the fixture fills every one
    const int users = Fx::count(u"UserInfo"_s);
    const int lastBill = queryScalar(db(), u"Select Max(StockBillID) From StockBill"_s).toInt();
    const int lastEntry = queryScalar(db(), u"Select Max(BalanceID) From Balance"_s).toInt();

    // Each progress call appends two numbers, so half the list size is the number of calls: one
    // per emptied table and two more. Three tables would give 5 calls and 10 numbers.
    QList<int> steps;
    DataInit::run(db(), 1, [&](int done, int total) { steps << done << total; });
    QCOMPARE(steps.size() / 2, int(DataInit::emptiedTables().size()) + 2);

    for (const QString &table : DataInit::emptiedTables())
        QVERIFY2(Fx::count(table) == 0, qPrintable(table));
    QCOMPARE(Fx::count(u"StorageInfo"_s), 2);
    QCOMPARE(Fx::count(u"Account"_s), 2);
    QCOMPARE(Fx::count(u"AccountTransfer"_s), 1);
    QCOMPARE(Fx::count(u"UserInfo"_s), users);

    // Only the opening entries, with balances run again: the bank opened first.
    QStringList journal;
    // Listing the titles also covers the entries with a null and an empty title from init(). In
    // SQL a comparison such as Title <> 'x' yields null for a null title, so a delete written that
    // way would leave that row behind and it would show up here. TotalBalance runs across
    // accounts: 50.5 after the bank, then 50.5 + 100 = 150.5 after the cash account.
    QSqlQuery q = Sql::read(db(), u"Select Title, AccountID, AccountBalance, TotalBalance From Balance "
                                   "Order By BalanceDate, BalanceID"_s);
    while (q.next())
        journal << u"%1 %2 %3 %4"_s.arg(q.value(0).toString()).arg(q.value(1).toInt())
                       .arg(money(q.value(2)), money(q.value(3)));
    QCOMPARE(journal, (QStringList{u"初始余额 %1 50.5000 50.5000"_s.arg(m_bank), u"初始余额 %1 100.0000 150.5000"_s.arg(m_cash)}));
    // The balance kept in the account row is separate from the journal and had moved with
    // payments, receipts and the transfer; it must be back at the opening amount as well.
    QCOMPARE(money(queryScalar(db(), u"Select Balance From Account Where AccountID = :a"_s, {{u":a"_s, m_cash}})), u"100.0000"_s);
    QCOMPARE(money(queryScalar(db(), u"Select Balance From Account Where AccountID = :a"_s, {{u":a"_s, m_bank}})), u"50.5000"_s);

    // Keys count on: a new bill or entry never takes the number of a deleted one.
    const int bill = Fx::stockBill({{1, 1, 1, 1}}, 1);
    QVERIFY2(bill > lastBill, qPrintable(u"%1 after %2"_s.arg(bill).arg(lastBill)));
    JournalEntry entry;
    entry.date = D0;
    entry.money = m("1");
    entry.accountId = m_cash;
    entry.title = u"新"_s;
    QVERIFY(addEntry(db(), Ctx, entry) > lastEntry);
}

void TestDataInit::failureMidwayLeavesEverything()
{
    failOnDelete(u"AccountReceivable"_s); // after the stock and bill tables are emptied
    const QString before = dumpAll();
    // The run must stop at the trigger and undo the deletes it had already made, which the equal
    // dump shows. Looking for the injected text rules out a run that stopped earlier for another
    // reason.
    const QString outcome = refusal([] { DataInit::run(db(), 1); });
    QVERIFY2(outcome.contains(u"injected failure"_s), qPrintable(outcome));
    QCOMPARE(dumpAll(), before);
}

void TestDataInit::refusedForAnotherUser()
{
    const QString before = dumpAll();
    // The same call with user 1 succeeds in other tests, so the refusal here depends on the user
    // number alone.
    QCOMPARE(refusal([] { DataInit::run(db(), 2); }), QString::fromUtf16(DataInit::OnlyFirstUserText));
    QCOMPARE(dumpAll(), before);
}

void TestDataInit::refusedWhileAnotherClientWrites_data()
{
    // Selects the branch of unfinished work in the test; a value other than "post" or "save" ends
    // up in the money branch.
    QTest::addColumn<QString>("work");
    QTest::newRow("posting a bill") << u"post"_s;
    QTest::newRow("saving a bill") << u"save"_s;
    QTest::newRow("booking money") << u"money"_s;
}

void TestDataInit::refusedWhileAnotherClientWrites()
{
    QFETCH(QString, work);
    const QString name = u"other client"_s;
    {
        // A second connection to the same database plays the other client. The handle lives in
        // this block because Qt requires connection objects to be gone before removeDatabase() is
        // called for their name.
        QSqlDatabase other = Database::openNamed(name, TestDb::current());
        QVERIFY(other.isOpen());
        // The bill is created before the transaction opens, so it is part of the dump, and what
        // the other client does next is the sole uncommitted change.
        const int bill = Fx::stockBill({{2, 1, 3, 2}}, 1);
        const QString before = dumpAll();
        {
            // The other client is in the middle of its work when the initialisation starts.
            Transaction busy(other);
            if (work == u"post"_s) {
                LedgerActions::postStockBill(other, Fx::context(D0), bill);
            } else if (work == u"save"_s) {
                runBound(other, u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                                "Values (:b, 2, 1, 1, 1)"_s, {{u":b"_s, bill}});
            } else {
                JournalEntry entry;
                entry.date = D0;
                entry.money = m("2");
                entry.accountId = m_cash;
                entry.title = u"零售"_s;
                addEntry(other, Ctx, entry);
            }
            QCOMPARE(refusal([] { DataInit::run(db(), 1); }), QString::fromUtf16(DataInit::OthersWritingText));
            // Read through the first connection, which does not see uncommitted changes of the
            // other one, so the dump must match although work is in progress there.
            QCOMPARE(dumpAll(), before);
            busy.commit();
        }
        // Once the other client is done, the initialisation goes through.
        DataInit::run(db(), 1);
        QCOMPARE(Fx::count(u"StockBill"_s), 0);
        // The two rows left are the opening entries of the two accounts; an entry that the other
        // client has just committed is deleted too.
        QCOMPARE(Fx::count(u"Balance"_s), 2);
    }
    QSqlDatabase::removeDatabase(name);
}

void TestDataInit::adminCommandRunsTheSameRoutine()
{
    const QString connection = ConnectionString::build(TestDb::current());
    // Runs the admin program as a separate process on the same database and returns its exit code.
    // The error text is overwritten by each call, so a check sees the output of the latest run.
    auto admin = [&](const QStringList &arguments, QString *errors) {
        QProcess process;
        process.start(QStringLiteral(PELDA_ADMIN_PATH), QStringList{u"--db"_s, connection} + arguments);
        process.waitForFinished(60000);
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    };
    QString errors;
    const QString before = dumpAll();
    QCOMPARE(admin({u"data-init"_s}, &errors), 1);                       // no --yes: nothing happens
    // With --yes present, the user number is the remaining reason to refuse, and the error text
    // confirms it.
    QCOMPARE(admin({u"--user"_s, u"2"_s, u"data-init"_s, u"--yes"_s}, &errors), 1);
    QVERIFY2(errors.contains(QString::fromUtf16(DataInit::OnlyFirstUserText)), qPrintable(errors));
    QCOMPARE(dumpAll(), before);
    // No --user is passed, so the program's default user has to be one that the initialisation
    // accepts.
    QCOMPARE(admin({u"data-init"_s, u"--yes"_s}, &errors), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QCOMPARE(Fx::count(u"ShipmentBill"_s), 0);
    QCOMPARE(Fx::count(u"Balance"_s), 2);
}

void TestDataInit::backupHoldsTheData()
{
    const ConnectionSettings settings = TestDb::current();
    const auto method = DatabaseBackup::methodFor(settings);
    QCOMPARE(method, TestDb::isPostgres() ? DatabaseBackup::Method::PgDump : DatabaseBackup::Method::SqliteCopy);
    QTemporaryDir folder;
    const QString path = folder.filePath(DatabaseBackup::suggestedFileName(settings, method));
    { QFile old(path); QVERIFY(old.open(QIODevice::WriteOnly)); old.write("an older copy"); } // replaced
    DatabaseBackup::save(db(), settings, path);
    // Emptying the live database after the save proves that the backup stands on its own: the rows
    // looked for below can come from the file alone.
    DataInit::run(db(), 1);
    // One file in the folder means that the save left no temporary or side file next to the
    // backup.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    if (TestDb::isPostgres()) {
        // The password went by the environment; pg_restore can read the archive back.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Archives in pg_dump's custom format begin with these five bytes; a plain SQL script
        // would not.
        QCOMPARE(file.read(5), QByteArray("PGDMP"));
        // Needs pg_restore on the search path of the machine that runs the tests.
        QProcess list;
        list.start(u"pg_restore"_s, {u"--list"_s, path});
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.exitCode(), 0);
        const QString contents = QString::fromUtf8(list.readAllStandardOutput());
        // A TABLE DATA entry shows that rows were dumped, not just the table definition. The name
        // is in lower case because PostgreSQL folds unquoted names.
        QVERIFY2(contents.contains(u"TABLE DATA public stockbill"_s), qPrintable(contents.left(2000)));
        return;
    }
    ConnectionSettings copy = settings;
    copy.database = path;
    const QString name = u"backup copy"_s;
    {
        QSqlDatabase restored = Database::openNamed(name, copy);
        QVERIFY(restored.isOpen());
        QCOMPARE(queryScalar(restored, u"Select Count(*) From StockBill"_s).toInt(), 1);
        QCOMPARE(queryScalar(restored, u"Select Count(*) From GoodsStockDetail"_s).toInt() > 0, true);
        // More than the two opening entries, so the copy dates from before the initialisation. The
        // integrity check returns the single text "ok" for an undamaged file.
        QCOMPARE(queryScalar(restored, u"Select Count(*) From Balance"_s).toInt() > 2, true);
        QCOMPARE(QueryScalarText(restored, u"Pragma integrity_check"_s), u"ok"_s);
    }
    QSqlDatabase::removeDatabase(name);
}

void TestDataInit::backupFailureLeavesNoFile()
{
    QTemporaryDir folder;
    // The parent folders do not exist, so the file cannot be created there.
    const QString path = folder.filePath(u"missing/folder/copy.db"_s);
    // A Refusal and a DbError both count here, since refusal() returns text for either.
    QVERIFY(!refusal([&] { DatabaseBackup::save(db(), TestDb::current(), path); }).isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

void TestDataInit::decimalLengthsChangeOnlyAfterTheRowIsWritten()
{
    // Start from values that differ from those saved, so the comparison shows that saving also
    // updates the lengths in memory. Resetting them before the load then shows that the load takes
    // them from the row.
    decimalLengths() = DecimalLengths{2, 2, 2};
    SaveDecimalLengths(db(), {3, 4, 0});
    QCOMPARE(storedLengths(), u"3/4/0"_s);
    QCOMPARE(lengths(), (QList<int>{3, 4, 0}));
    decimalLengths() = DecimalLengths{};
    LoadDecimalLengths(db());
    QCOMPARE(lengths(), (QList<int>{3, 4, 0}));

    // Out of the dialog's range: refused, nothing changes.
    QVERIFY(!refusal([] { SaveDecimalLengths(db(), {9, 2, 2}); }).isEmpty());
    // Still 3/4/0, so no part of the refused 9/2/2 was stored.
    QCOMPARE(storedLengths(), u"3/4/0"_s);
    QCOMPARE(lengths(), (QList<int>{3, 4, 0}));

    // The row cannot be written: this client's formats stay as they were.
    if (TestDb::isPostgres()) {
        runBound(db(), u"Create Function pelda_fail_update() Returns trigger Language plpgsql As "
                       "$$ Begin Raise Exception 'injected failure'; End $$"_s);
        runBound(db(), u"Create Trigger pelda_fail_update Before Update On DecimaLengthSet "
                       "For Each Row Execute Function pelda_fail_update()"_s);
    } else {
        runBound(db(), u"Create Trigger pelda_fail_update Before Update On DecimaLengthSet "
                       "Begin Select Raise(Abort, 'injected failure'); End"_s);
    }
    // The injected text shows that 5/5/5 passed the range check and got as far as the update.
    // Memory must keep 3/4/0, or this client would format with lengths that the database does not
    // hold.
    QVERIFY(refusal([] { SaveDecimalLengths(db(), {5, 5, 5}); }).contains(u"injected failure"_s));
    QCOMPARE(lengths(), (QList<int>{3, 4, 0}));
    QCOMPARE(storedLengths(), u"3/4/0"_s);

    // A table without its row gets one.
    runBound(db(), u"Drop Trigger pelda_fail_update"_s + (TestDb::isPostgres() ? u" On DecimaLengthSet"_s : QString()));
    runBound(db(), u"Delete From DecimaLengthSet"_s);
    // An update would match no row now, so the save has to insert one; the count guards against
    // adding more than that.
    SaveDecimalLengths(db(), {1, 2, 3});
    QCOMPARE(Fx::count(u"DecimaLengthSet"_s), 1);
    QCOMPARE(storedLengths(), u"1/2/3"_s);
}

QTEST_GUILESS_MAIN(TestDataInit)
#include "tst_datainit.moc"
