/*
 * Runs the database layer against a real test database and checks what is left in the tables
 * afterwards. Most tests work on the shared connection from db(), and a failed statement or commit
 * reaches them as a DbError, which unwinds any open Transaction guard on the way out. Lock waiting
 * and statement reuse need a second client, so those tests open a named connection and remove it
 * again. Where SQLite and PostgreSQL behave differently, the expectation branches on
 * Dialect::isPostgres().
 */
#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "tests/support/testdb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Qt Test calls init() before each test function and before each data row, so a test starts with
// an empty Item table and may create further tables without dropping them.
class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void failingStatementLeavesNoRow();
    void nestedGuardJoinsOuter();
    void innerGiveUpDoomsOuter();
    void afterCommitWaitsForTheOutermost();
    void boundValuesAreNeverSql();
    void dialectSeesTablesAndColumns();
    void moneyKeepsFourDecimals();
    void serverTimeIsNow();
    void datesAreStoredInOneForm_data();
    void datesAreStoredInOneForm();
    void lockHeldByAnotherClientTimesOut();
    void keptStatementsServeEveryCall();
    void changesTravelTogether();
    void changesCarryARead();

private:
    // Fetched anew for each use instead of being kept in a member, because init() opens the
    // database again between tests.
    QSqlDatabase db() const { return Database::connection(); }
    // The table name is pasted into the SQL, since a placeholder cannot stand for a table; pass
    // literals from the tests. It runs on the shared connection, so inside an open transaction it
    // also counts rows not yet committed.
    int count(const QString &table) { return queryScalar(db(), u"Select Count(*) From "_s + table).toInt(); }
    void makeTable();
};

// If opening fails, QVERIFY2 returns before makeTable() and Qt Test does not run the test function
// itself.
void TestDatabase::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    makeTable();
}

// Column types come from Dialect so that one statement suits both engines. Price and Qty may be
// left out of an insert; a Price left out reads back as null, which changesCarryARead() relies on.
void TestDatabase::makeTable()
{
    runBound(db(), u"Create Table Item ("_s + Dialect::identityColumn(db(), u"ItemID"_s)
                 + u", Name "_s + Dialect::typeName(db(), Dialect::ColumnType::Remark)
                 + u", Price "_s + Dialect::typeName(db(), Dialect::ColumnType::MoneyType)
                 + u", Qty "_s + Dialect::typeName(db(), Dialect::ColumnType::Amount) + u")"_s);
}

// Nothing here calls rollback(): the exception leaves the block before commit(), and destroying
// the uncommitted guard has to undo the first insert.
void TestDatabase::failingStatementLeavesNoRow()
{
    try {
        Transaction tx(db());
        runBound(db(), u"Insert Into Item (Name, Price) Values (:n, :p)"_s, {{u":n"_s, u"first"_s}, {u":p"_s, 1.5}});
        QCOMPARE(count(u"Item"_s), 1); // visible inside the transaction
        runBound(db(), u"Insert Into NoSuchTable (X) Values (1)"_s);
        tx.commit();
        QFAIL("the failing statement did not throw");
    } catch (const DbError &error) {
        // Looking for the table name in the error's statement proves that the second insert failed
        // and not the first, which would also leave the count at 0.
        QVERIFY(error.statement().contains(u"NoSuchTable"_s));
    }
    QCOMPARE(count(u"Item"_s), 0);
    // The connection must be out of its transaction too, or the next guard on it would join a dead
    // one instead of starting its own.
    QVERIFY(!Transaction::isActive(db()));
}

void TestDatabase::nestedGuardJoinsOuter()
{
    {
        Transaction outer(db());
        {
            Transaction inner(db());
            // A second guard on the same connection joins the open transaction, so its commit()
            // decides nothing by itself.
            QVERIFY(!inner.isOutermost());
            runBound(db(), u"Insert Into Item (Name) Values ('a')"_s);
            inner.commit();
        }
        runBound(db(), u"Insert Into Item (Name) Values ('b')"_s);
        outer.rollback();
    }
    QCOMPARE(count(u"Item"_s), 0); // the inner commit committed nothing
    {
        // A new guard on the same connection must start clean after the rollback. The count of 1
        // is 'c' alone; a surviving 'a' or 'b' would make it 2 or 3.
        Transaction outer(db());
        runBound(db(), u"Insert Into Item (Name) Values ('c')"_s);
        outer.commit();
    }
    QCOMPARE(count(u"Item"_s), 1);
}

void TestDatabase::innerGiveUpDoomsOuter()
{
    Transaction outer(db());
    runBound(db(), u"Insert Into Item (Name) Values ('a')"_s);
    {
        Transaction inner(db()); // left without commit: the work is not whole
    }
    // The outer commit has to throw instead of quietly rolling back, or the caller would take the
    // lost work for saved.
    QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    // The outer guard is still in scope here, so the row must already be gone when commit()
    // throws, not just once the guard is destroyed.
    QCOMPARE(count(u"Item"_s), 0);
}

void TestDatabase::afterCommitWaitsForTheOutermost()
{
    // What an inner routine announces is heard once the outer work commits, and seen there.
    int heard = 0, rowsSeen = -1;
    {
        Transaction outer(db());
        {
            Transaction inner(db());
            runBound(db(), u"Insert Into Item (Name) Values ('a')"_s);
            // The callback writes to locals declared outside both guards, so they still exist when
            // the outer commit runs it. It queries through the same connection, which must
            // therefore be usable from inside a callback.
            inner.afterCommit([&] { ++heard; rowsSeen = count(u"Item"_s); });
            inner.commit();
        }
        QCOMPARE(heard, 0);
        outer.commit();
    }
    QCOMPARE(heard, 1);
    // rowsSeen started at -1, so 1 means the callback ran with the row in place, 0 would mean it
    // ran without the row, and -1 that it never ran.
    QCOMPARE(rowsSeen, 1);
    // Rolled back: never heard, and not carried into the next transaction either.
    {
        Transaction outer(db());
        {
            Transaction inner(db());
            inner.afterCommit([&] { ++heard; });
            inner.commit();
        }
        outer.rollback();
    }
    {
        // An empty transaction gives a callback left over from the rollback its chance to fire;
        // heard would then become 2.
        Transaction next(db());
        next.commit();
    }
    QCOMPARE(heard, 1);
}

void TestDatabase::boundValuesAreNeverSql()
{
    const QString evil = u"x'); Drop Table Item; --"_s;
    runBound(db(), u"Insert Into Item (Name) Values (:n)"_s, {{u":n"_s, evil}});
    // The pattern is bound as well, quote included. Its first % takes the leading x, the middle
    // matches '); Drop literally and the last % takes the rest, so the stored text must come back
    // whole.
    QCOMPARE(QueryScalarText(db(), u"Select Name From Item Where Name Like :p"_s, {{u":p"_s, u"%'); Drop%"_s}}), evil);
    // No row matches, and the helper answers with an empty string instead of throwing. QCOMPARE
    // treats a null and an empty QString as equal.
    QCOMPARE(QueryScalarText(db(), u"Select Name From Item Where ItemID = -1"_s), QString());
}

void TestDatabase::dialectSeesTablesAndColumns()
{
    // Lookups must ignore case: the table was created as Item, and PostgreSQL folds unquoted names
    // to lower case.
    QVERIFY(Dialect::hasTable(db(), u"item"_s));
    QVERIFY(Dialect::hasTable(db(), u"ITEM"_s));
    QVERIFY(!Dialect::hasTable(db(), u"Other"_s));
    QVERIFY(Dialect::hasColumn(db(), u"Item"_s, u"price"_s));
    QVERIFY(!Dialect::hasColumn(db(), u"Item"_s, u"Cost"_s));
    // The helper may split the additions into several statements, so they are run one after
    // another in the order given. Cost was checked to be missing just before, so finding it later
    // is due to these statements.
    for (const QString &statement : Dialect::addColumnStatements(u"Item"_s, {u"Cost "_s + Dialect::typeName(db(), Dialect::ColumnType::MoneyType),
                                                                             u"Note varchar(50)"_s}))
        runBound(db(), statement);
    QVERIFY(Dialect::hasColumn(db(), u"Item"_s, u"Cost"_s));
    QVERIFY(Dialect::hasColumn(db(), u"Item"_s, u"NOTE"_s));
    // The table is empty, but a select still describes its columns, so the record can be searched
    // without fetching a row.
    QSqlQuery q = runBound(db(), u"Select * From Item"_s);
    QVERIFY(Dialect::recordHasColumn(q.record(), u"ItemId"_s));
}

void TestDatabase::moneyKeepsFourDecimals()
{
    // 1234.56785 lies halfway between two four-decimal values and must go up to 1234.5679.
    // QCOMPARE allows doubles a relative difference of about 1e-12, far too little to let
    // 1234.5678 pass.
    runBound(db(), u"Insert Into Item (Name, Price) Values ('m', :p)"_s, {{u":p"_s, roundMoney(1234.56785)}});
    QCOMPARE(queryScalar(db(), u"Select Price From Item"_s).toDouble(), 1234.5679);
    // A value smaller than half the last decimal must become zero. The tolerance of QCOMPARE
    // vanishes at zero, so a leftover -0.00001 would fail, while negative zero passes.
    QCOMPARE(roundMoney(-0.00001), 0.0);
}

void TestDatabase::serverTimeIsNow()
{
    const QDateTime now = Dialect::serverNow(db());
    QVERIFY(now.isValid());
    // Either clock may be ahead by up to two minutes. secsTo() compares instants, so a server time
    // given in the wrong zone would be off by far more than that.
    QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
}

void TestDatabase::datesAreStoredInOneForm_data()
{
    // Held as a QVariant so that each row keeps its own type: date, date-time, text or a typed
    // null.
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QString>("stored"); // the text SQLite holds, the wall-clock time PostgreSQL holds
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << u"2024-03-05 00:00:00.000"_s;
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7, 6))) << u"2024-03-05 09:08:07.006"_s;
    // The hours are stored as they stand. Converting to local time first would turn 23:30 into
    // 00:30 of the next day one hour east of UTC.
    QTest::newRow("time read back as UTC keeps its hours")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC)) << u"2024-03-05 23:30:00.000"_s;
    QTest::newRow("text date") << QVariant(u"2024-03-05"_s) << u"2024-03-05 00:00:00.000"_s;
    QTest::newRow("text with T") << QVariant(u"2024-03-05T10:20:30.400"_s) << u"2024-03-05 10:20:30.400"_s;
    QTest::newRow("text without seconds") << QVariant(u"2024-03-05 10:20"_s) << u"2024-03-05 10:20:00.000"_s;
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QDate)) << u"<null>"_s;
}

void TestDatabase::datesAreStoredInOneForm()
{
    QFETCH(QVariant, given);
    QFETCH(QString, stored);
    // Created once for each data row, which works because init() has opened a fresh database in
    // between.
    runBound(db(), u"Create Table Dated (D "_s + Dialect::typeName(db(), Dialect::ColumnType::Date) + u")"_s);
    runBound(db(), u"Insert Into Dated (D) Values (:d)"_s, {{u":d"_s, DbDate::value(given)}});
    const QVariant back = queryScalar(db(), u"Select D From Dated"_s);
    if (stored == u"<null>"_s) {
        QVERIFY(back.isNull());
        QVERIFY(!DbDate::read(back).isValid());
        return;
    }
    // The raw text is compared on SQLite alone; on PostgreSQL the check is left to the parsed
    // value below.
    if (!Dialect::isPostgres(db()))
        QCOMPARE(back.toString(), stored);
    // fromString() gives local time, so read() must return local time as well; the same hours
    // marked as UTC would be another instant outside that zone.
    QCOMPARE(DbDate::read(back), QDateTime::fromString(stored, u"yyyy-MM-dd HH:mm:ss.zzz"_s));
    // A filter bound through the same helper compares like with like.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From Dated Where D = :d"_s, {{u":d"_s, DbDate::value(DbDate::read(back))}}).toInt(), 1);
}

// Another client holds a write lock longer than this one waits: the statement fails as a
// lock time-out, and its transaction leaves nothing behind.
void TestDatabase::lockHeldByAnotherClientTimesOut()
{
    // The first row of a fresh table, addressed below as ItemID 1 by both clients.
    runBound(db(), u"Insert Into Item (Name) Values ('shared')"_s);
    Database::setLockWaitMs(300);
    QList<int> waits; // what a window would be told while it waits
    Database::setWaitHandler([&waits](int waitedMs) { waits << waitedMs; });
    // The wait settings outlive this test, so they are put back even when a failed check returns
    // early. Declared after waits, this object is destroyed before it, so the handler is cleared
    // while the list it refers to still exists.
    const struct Restore {
        ~Restore()
        {
            Database::setLockWaitMs(Database::DefaultLockWaitMs);
            Database::setWaitHandler({});
        }
    } restore;
    // Opened again after setLockWaitMs(), so the connection under test is one opened with the 300
    // ms wait in force.
    QVERIFY(Database::open(TestDb::current()));
    const QString name = u"other-client"_s;
    {
        QSqlDatabase other = Database::openNamed(name, TestDb::current());
        QVERIFY(other.isValid());
        Transaction held(other);
        // This update takes the write lock, and the open transaction keeps it until
        // held.rollback() below.
        runBound(other, u"Update Item Set Name = 'theirs' Where ItemID = 1"_s);

        QElapsedTimer waited;
        waited.start();
        try {
            Transaction tx(db());
            // PostgreSQL locks rows, so this insert goes through and the update of row 1 blocks.
            // SQLite admits one writer for the whole database, so there the wait comes no later
            // than this line.
            runBound(db(), u"Insert Into Item (Name) Values ('mine')"_s);
            runBound(db(), u"Update Item Set Name = 'mine too' Where ItemID = 1"_s);
            tx.commit();
            QFAIL("the second client did not wait for the first");
        } catch (const DbError &error) {
            QVERIFY2(error.isLockTimeout(), qPrintable(error.message()));
        }
        // 50 ms below the configured wait, to leave room for timer rounding.
        QVERIFY(waited.elapsed() >= 250); // it did wait before giving up
        if (Dialect::isPostgres(db())) {
            QVERIFY(waits.isEmpty()); // blocked inside the server call
        } else {
            // On SQLite the handler is called repeatedly during the wait with the milliseconds
            // waited so far, staying below the 300 ms limit.
            QVERIFY(waits.size() > 1);
            QVERIFY(waits.last() < 300 && waits.last() >= waits.first());
        }
        // Checked while the other client still holds its lock: the failed transaction must be over
        // without waiting for that one to finish.
        QVERIFY(!Transaction::isActive(db()));
        held.rollback();
    }
    // Qt wants no connection or query object in use when a connection is removed, so other and
    // held live in the block that has just ended.
    QSqlDatabase::removeDatabase(name);
    // Still one row named 'shared': 'mine' went with the failed transaction and 'theirs' with the
    // rollback.
    QCOMPARE(count(u"Item"_s), 1);
    QCOMPARE(QueryScalarText(db(), u"Select Name From Item"_s), u"shared"_s);

    // Once the other client is done the same work goes through; other failures are no time-out.
    {
        Transaction tx(db());
        runBound(db(), u"Update Item Set Name = 'mine' Where ItemID = 1"_s);
        tx.commit();
    }
    QCOMPARE(QueryScalarText(db(), u"Select Name From Item"_s), u"mine"_s);
    try {
        runBound(db(), u"Insert Into NoSuchTable (X) Values (1)"_s);
        QFAIL("no error");
    } catch (const DbError &error) {
        QVERIFY(!error.isLockTimeout());
    }
}

// Row changes and single values reuse one statement per connection: each call sees its
// own values, and a named connection removed by its caller and opened again under the
// same name gets statements of its own, not the dead connection's.
void TestDatabase::keptStatementsServeEveryCall()
{
    const QString insert = u"Insert Into Item (Name, Qty) Values (:n, :q)"_s;
    runBound(db(), insert, {{u":n"_s, u"a"_s}, {u":q"_s, 1.5}});
    runBound(db(), insert, {{u":n"_s, u"b"_s}, {u":q"_s, 2.5}});
    const QString rename = u"Update Item Set Name = :to Where Name = :from"_s;
    QCOMPARE(runBound(db(), rename, {{u":to"_s, u"c"_s}, {u":from"_s, u"a"_s}}).numRowsAffected(), 1);
    // The count must belong to this run: a leftover 1 from the previous execution of the same
    // statement would fail.
    QCOMPARE(runBound(db(), rename, {{u":to"_s, u"d"_s}, {u":from"_s, u"nobody"_s}}).numRowsAffected(), 0);
    const QString qty = u"Select Qty From Item Where Name = :n"_s;
    QCOMPARE(queryScalar(db(), qty, {{u":n"_s, u"c"_s}}).toDouble(), 1.5);
    QCOMPARE(queryScalar(db(), qty, {{u":n"_s, u"b"_s}}).toDouble(), 2.5);
    // 'a' was renamed to 'c', so no row matches and the result is null, not the 2.5 of the call
    // before.
    QVERIFY(queryScalar(db(), qty, {{u":n"_s, u"a"_s}}).isNull());
    // Money read exactly keeps its own statement: the same text read as doubles elsewhere
    // neither takes its exact text nor hands it doubles, in either order.
    runBound(db(), u"Update Item Set Price = :p Where Name = :n"_s, {{u":p"_s, u"0.1235"_s}, {u":n"_s, u"b"_s}});
    const QString price = u"Select Price From Item Where Name = :n"_s;
    const auto exactPrice = [&] {
        QSqlQuery q = runPreparedExact(db(), price, {{u":n"_s, u"b"_s}});
        const QVariant value = q.next() ? q.value(0) : QVariant();
        // The value is taken out first; finish() then ends the result set so that the statement is
        // free for the next call.
        q.finish();
        return value;
    };
    // The sequence is exact, plain, exact, plain, so each kind of read follows the other at least
    // once.
    for (int round = 0; round < 2; ++round) {
        const QVariant exact = exactPrice();
        const QVariant plain = queryScalar(db(), price, {{u":n"_s, u"b"_s}});
        // The type is checked as well as the number, because the text 0.1235 would also convert to
        // the right double.
        QCOMPARE(plain.metaType().id(), int(QMetaType::Double));
        QCOMPARE(plain.toDouble(), 0.1235);
        if (Dialect::isPostgres(db()))
            QCOMPARE(exact.toString(), u"0.1235"_s);
        else
            QCOMPARE(exact.toDouble(), 0.1235);
    }
    // The same insert text ran through runBound() above; here it must yield the new key, so a
    // statement kept for one use must not be mistaken for the other.
    const int first = insertReturningKey(db(), insert, u"ItemID"_s, {{u":n"_s, u"e"_s}, {u":q"_s, 3.0}});
    const int second = insertReturningKey(db(), insert, u"ItemID"_s, {{u":n"_s, u"f"_s}, {u":q"_s, 4.0}});
    QVERIFY(first > 0 && second > first);

    const QString name = u"kept-elsewhere"_s;
    // The same name is opened, used and removed three times. Rows stay in the database, so the
    // count goes 1, 2, 3, while a statement tied to a removed connection would fail from the
    // second round on.
    for (int round = 0; round < 3; ++round) {
        {
            QSqlDatabase other = Database::openNamed(name, TestDb::current());
            QVERIFY(other.isValid());
            runBound(other, insert, {{u":n"_s, u"other"_s}, {u":q"_s, double(round)}});
            QCOMPARE(queryScalar(other, u"Select Count(*) From Item Where Name = :n"_s, {{u":n"_s, u"other"_s}}).toInt(),
                     round + 1);
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// Independent row changes in one call: all of them are made, and a failing one leaves
// the transaction to roll back whole.
void TestDatabase::changesTravelTogether()
{
    runBound(db(), u"Insert Into Item (Name, Qty) Values ('keep', 1), ('drop', 2)"_s);
    runChanges(db(), {{u"Insert Into Item (Name, Qty) Values (?, ?)"_s, {u"new"_s, 3.25}},
                      {u"Update Item Set Qty = ? Where Name = ?"_s, {7.5, u"keep"_s}},
                      {u"Delete From Item Where Name = ?"_s, {u"drop"_s}}});
    // Two rows to start with, one added and one deleted, leaves 'keep' and 'new'.
    QCOMPARE(count(u"Item"_s), 2);
    QCOMPARE(queryScalar(db(), u"Select Qty From Item Where Name = 'keep'"_s).toDouble(), 7.5);
    QCOMPARE(queryScalar(db(), u"Select Qty From Item Where Name = 'new'"_s).toDouble(), 3.25);
    try {
        Transaction tx(db());
        // The first change is valid and sets 9.0 before the second fails; reading 7.5 afterwards
        // shows that the guard undid it.
        runChanges(db(), {{u"Update Item Set Qty = ? Where Name = ?"_s, {9.0, u"keep"_s}},
                          {u"Insert Into NoSuchTable (X) Values (?)"_s, {1}}});
        tx.commit();
        QFAIL("the failing change did not throw");
    } catch (const DbError &) {
    }
    QCOMPARE(queryScalar(db(), u"Select Qty From Item Where Name = 'keep'"_s).toDouble(), 7.5);
}

// A read sent with row changes: every change is made, however many there are (more than one
// statement holds), and the read gives its rows with money exact.
void TestDatabase::changesCarryARead()
{
    // The recursive query counts from 1 and stops once N reaches 1500, giving rows r1 to r1500
    // with Qty 0.
    runBound(db(), u"With Recursive C(N) As (Select 1 Union All Select N + 1 From C Where N < 1500) "
                   "Insert Into Item (Name, Qty) Select 'r' || N, 0 From C"_s);
    runBound(db(), u"Insert Into Item (Name, Qty) Values ('keep', 1)"_s);
    QList<RowChange> changes;
    for (int i = 1; i <= 1500; ++i)   // two values each: more than one statement's worth
        changes.append({u"Update Item Set Qty = ? Where Name = ?"_s, {0.5, u"r"_s + QString::number(i)}});
    changes.append({u"Insert Into Item (Name, Qty) Values (?, ?)"_s, {u"new"_s, 2.5}});
    Transaction tx(db());
    QSqlQuery read = runChangesAndRead(db(), changes, {u"Select Name, Price From Item Where Name = ?"_s, {u"keep"_s}});
    // The read does not see the changes on PostgreSQL; it asks for a row they leave alone.
    QVERIFY(read.next());
    QCOMPARE(read.value(0).toString(), u"keep"_s);
    // 'keep' was inserted without a Price, so money read exactly must still report null and not
    // zero.
    QVERIFY(read.isNull(1));
    QVERIFY(!read.next());
    read.finish();
    tx.commit();
    // 1500 numbered rows plus 'keep' and 'new'.
    QCOMPARE(count(u"Item"_s), 1502);
    QCOMPARE(queryScalar(db(), u"Select Qty From Item Where Name = 'new'"_s).toDouble(), 2.5);
    // 1500 times 0.5 is 750, so each numbered row that missed its update would lower the sum by
    // 0.5. 'keep' and 'new' do not match the pattern.
    QCOMPARE(queryScalar(db(), u"Select Sum(Qty) From Item Where Name Like 'r%'"_s).toDouble(), 750.0);
}

// Starts a QCoreApplication without a window system. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
