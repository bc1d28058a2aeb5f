/*
 * Checks that creating and upgrading the goods and stock database works on a real back end, SQLite
 * or PostgreSQL. A fresh database is opened before each test; most tests then build an older state
 * with the base schema and hand-written statements, run the upgrade, and compare columns, rows and
 * log entries. Snapshots of columns and content are taken before a repeated or refused upgrade to
 * prove that it writes nothing. Some tests run the admin program as a separate process on the same
 * database, so they depend on what is stored there and not on the state of this process.
 */
#include "client/data/auth/login.h"
#include "common/connectionstring.h"
#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/schema/schema.h"
#include "client/data/query/listquery.h"
#include "client/data/schema/upgrade.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Table -> its column names, all lower case, so both back ends compare alike.
using Columns = QMap<QString, QStringList>;

// Reads the columns through the driver's own record description, so the result shows what the back
// end really has and not what the schema code meant to create.
Columns columnsOf(const QSqlDatabase &db)
{
    Columns result;
    for (const QString &table : Dialect::tableNames(db)) {
        const QSqlRecord record = db.record(table);
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        // Sorted because a column added later by the upgrade stands at the end of its table, while
        // a new database may have it elsewhere; position must not count as a difference.
        names.sort();
        result.insert(table.toLower(), names);
    }
    return result;
}

// Every row of every table as text, in a fixed order: what "writes nothing" compares.
QMap<QString, QStringList> contentOf(const QSqlDatabase &db)
{
    QMap<QString, QStringList> result;
    for (const QString &table : Dialect::tableNames(db)) {
        const int count = db.record(table).count();
        // Sorts by column position, so no key needs to be known: a table with three columns gets
        // "Order By 1, 2, 3". Rows that still tie are equal in each column, so their order cannot
        // change the result.
        QStringList order;
        for (int i = 1; i <= count; ++i)
            order << QString::number(i);
        QSqlQuery q = runForward(db, u"Select * From "_s + table + u" Order By "_s + order.join(u", "_s));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // Null gets its own mark, because toString() would turn it into empty text and a
            // change from Null to '' would go unnoticed.
            for (int i = 0; i < count; ++i)
                cells << (q.isNull(i) ? u"<null>"_s : q.value(i).toString());
            rows << cells.join(u'|');
        }
        result.insert(table.toLower(), rows);
    }
    return result;
}

int rowCount(const QSqlDatabase &db, const QString &table)
{
    // A table name cannot be bound as a parameter, so it is joined into the text. Callers pass
    // literals or names that the database itself listed.
    return queryScalar(db, u"Select Count(*) From "_s + table).toInt();
}

int logRows(const QSqlDatabase &db, const QString &code)
{
    // Gives 0 for a step that has not been recorded and 1 for one that ran once; a 2 would mean
    // that a one-time step ran again.
    return queryScalar(db, u"Select Count(*) From DBUpdateLog Where LogCode = :c"_s, {{u":c"_s, code}}).toInt();
}

// Log codes that must each have exactly one row after a complete upgrade. They are not in numeric
// order, and the failed-step test relies on 2014071701 being finished before 2010100601. A new
// one-time step has to be added here, since the size of this list is also the expected number of
// log rows.
const QStringList OneTimeSteps = {u"2009112501"_s, u"2010032201"_s, u"2010090501"_s, u"2014071701"_s, u"2010100601"_s,
                                  u"2026121401"_s};

} // namespace

// QTest runs the private slots as tests and feeds those with a matching _data slot once per row.
// The helpers stand outside the slots section so that they are not run as tests themselves.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newDatabaseHoldsFullSchemaAndShippedRows();
    void baseDatabaseIsBroughtUpWithoutLoss();
    void olderMoveLinesKeepTheirIdsUnderAGeneratedKey();
    void duplicateMoveLineIdsKeepTheFirstAndLogTheRest();
    void storedDatesTakeOneForm_data();
    void storedDatesTakeOneForm();
    void laterTextsAndIdsFit_data();
    void laterTextsAndIdsFit();
    void failedStepKeepsEarlierStepsAndReleasesTheLock();
    void upgradeGivesUpWhileAnotherClientHoldsTheLock();
    void twoClientsUpgradingTogetherBothSucceed();
    void adminCommandsFillOnlyWhatIsEmpty();
    void billCodesBecomeUniqueUnlessRepeated();
    void memberPerCustomerBecomesUniqueUnlessRepeated();
    void missingDatabaseFileIsNeverCreated();
    void adminSetPasswordTakesOnlyUsableInput_data();
    void adminSetPasswordTakesOnlyUsableInput();

private:
    // Looked up on each call and not kept in a member, because several tests close and reopen the
    // connection and a stored handle would go stale.
    QSqlDatabase db() const { return Database::connection(); }
    void fillOldDatabase();
    Columns fullSchemaColumns();
};

// Runs before each test function and before each data row, so no test sees rows left by another.
// If the check fails here, QTest skips the test function itself.
void TestSchemaUpgrade::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
}

// The column lists of a new database made in a second, separate database.
Columns TestSchemaUpgrade::fullSchemaColumns()
{
    // The connection needs a name of its own; under the default name it would replace the one that
    // the running test is using.
    const QString name = u"schema-reference"_s;
    Columns columns;
    {
        QString error;
        // This function returns a value, so QVERIFY, which leaves with a plain return, cannot be
        // used; qFatal ends the run instead.
        QSqlDatabase other = Database::openNamed(name, TestDb::createFresh(), &error);
        if (!other.isValid())
            qFatal("cannot open a second database: %s", qPrintable(error));
        createFullDatabase(other);
        columns = columnsOf(other);
        other.close();
    }
    // Must stay outside the block above: Qt warns and leaves queries unusable if a connection is
    // removed while a QSqlDatabase object for it still exists.
    QSqlDatabase::removeDatabase(name);
    return columns;
}

// Covers a new database: base schema, then the shipped rows, then the upgrade, in that order. The
// end state is checked in samples, and a second upgrade must leave it untouched.
void TestSchemaUpgrade::newDatabaseHoldsFullSchemaAndShippedRows()
{
    QStringList shown;
    createBaseSchema(db());
    insertInitialRows(db());
    UpgradeDatabase(db(), [&shown](const QString &text) { shown << text; });
    // Exactly two progress texts, in this order. The trailing blanks, ten and twelve, are part of
    // the expected text.
    QCOMPARE(shown, (QStringList{u"正在升级数据库,请稍候..."_s + QString(10, u' '), u"数据库升级完成..."_s + QString(12, u' ')}));

    const Columns columns = columnsOf(db());
    // The total number of tables after the upgrade; it has to be changed together with the schema
    // when a table is added or dropped.
    QCOMPARE(columns.size(), 51);
    // Columns that must be present, keyed in lower case like the result of columnsOf. The names
    // follow the spelling in the database, odd ones included, so correcting one here would make
    // the test fail.
    const QMap<QString, QStringList> added = {
        {u"shipmentbill"_s, {u"carriage"_s, u"othercharge"_s, u"freight"_s}},
        {u"stockbill"_s, {u"othercharge"_s, u"carriage"_s}},
        {u"stockdetail"_s, {u"isprint"_s, u"width"_s, u"height"_s, u"area"_s}},
        {u"shipmentdetail"_s, {u"isprint"_s, u"printprice"_s, u"printamount"_s, u"printunit"_s, u"printspec"_s}},
        {u"sysright"_s, {u"orderno"_s}},
        {u"roleright"_s, {u"viewright"_s, u"editright"_s, u"viewpriceright"_s}},
        {u"produceformula"_s, {u"formulaid"_s, u"formulaname"_s}},
        {u"produceformuladetail"_s, {u"percentage"_s}},
        {u"sysconfig"_s, {u"groupname"_s, u"itemname"_s, u"itemvalue"_s}},
        {u"sysparam"_s, {u"paramname"_s, u"paramvalue"_s}},
        {u"updatelog"_s, {u"operid"_s, u"prikeyvalue"_s, u"updatefieldname"_s}},
        {u"memberinfo"_s, {u"memebername"_s, u"contractphone"_s}},
        {u"decimalengthset"_s, {u"amountlength"_s}},
        {u"goodsstockreceived"_s, {u"lastdetailid"_s, u"quantity"_s, u"value"_s}},
    };
    // A missing table yields an empty list from value(), so it fails here as a missing column,
    // with table and column in the message.
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        for (const QString &column : it.value())
            QVERIFY2(columns.value(it.key()).contains(column), qPrintable(it.key() + u'.' + column));

    QCOMPARE(QueryScalarText(db(), u"Select StockTypeName From StockType Where StockTypeID = 6"_s), u"借出还入"_s);
    QCOMPARE(rowCount(db(), u"StockType"_s), 6);
    QCOMPARE(rowCount(db(), u"ShipmentType"_s), 5);
    QCOMPARE(QueryScalarText(db(), u"Select RightName From SysRight Where RightID = 34"_s), u"生产配方管理"_s);
    QCOMPARE(queryScalar(db(), u"Select OrderNo From SysRight Where RightID = 34"_s).toInt(), 7);
    // Right 34 is the single exception with order number 7; the other rights are ordered by their
    // own id, hence the row count less one.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From SysRight Where OrderNo = RightID"_s).toInt(), rowCount(db(), u"SysRight"_s) - 1);
    // The two categories must carry opposite directions: 2 for paying a purchase, 1 for money
    // received from a sale.
    QCOMPARE(queryScalar(db(), u"Select Type From BalanceType Where BalanceTypeName = '采购付款'"_s).toInt(), 2);
    QCOMPARE(queryScalar(db(), u"Select Type From BalanceType Where BalanceTypeName = '销售回款'"_s).toInt(), 1);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From BalanceType Where SortNum Is Null"_s).toInt(), 0);
    QCOMPARE(QueryScalarText(db(), u"Select AmountLength || '/' || PriceLength || '/' || MoneyLength From DecimaLengthSet"_s), u"2/2/2"_s);
    // These tables must hold exactly one row after the shipped rows and the upgrade; a second one
    // would show that a default row was inserted twice.
    for (const QString &table : {u"CustomField"_s, u"GoodFieldCustom"_s, u"CompanyInfo"_s, u"DecimaLengthSet"_s})
        QCOMPARE(rowCount(db(), table), 1);
    for (const QString &code : OneTimeSteps)
        QCOMPARE(logRows(db(), code), 1);

    // Keys are generated, money keeps four decimals, a password hash fits.
    runBound(db(), u"Insert Into GoodsInfo (GoodsName, StockPrice) Values (:n, :p)"_s, {{u":n"_s, u"甲"_s}, {u":p"_s, 12.3456}});
    runBound(db(), u"Insert Into GoodsInfo (GoodsName) Values ('乙')"_s);
    // The table was empty, so two inserts without an id must get 1 and 2; the next check relies on
    // the first being 1.
    QCOMPARE(queryScalar(db(), u"Select Max(GoodsID) From GoodsInfo"_s).toInt(), 2);
    QCOMPARE(queryScalar(db(), u"Select StockPrice From GoodsInfo Where GoodsID = 1"_s).toDouble(), 12.3456);
    // Built with the length of a real hash: 21 characters of prefix, 24 of salt, a separator and
    // 44 of digest make 90, so a column that is too short would refuse or cut it.
    const QString hash = u"pbkdf2$sha256$100000$"_s + QString(24, u's') + u'$' + QString(44, u'h');
    runBound(db(), u"Insert Into UserInfo (UserName, PassWord) Values ('a', :p)"_s, {{u":p"_s, hash}});
    QCOMPARE(QueryScalarText(db(), u"Select PassWord From UserInfo"_s), hash);
    if (Dialect::isPostgres(db())) {
        // In the PostgreSQL catalogue typtype 'd' marks a domain. The filter on the current schema
        // leaves out domains that the server defines elsewhere.
        QCOMPARE(queryScalar(db(), u"Select Count(*) From pg_type t Join pg_namespace n On n.oid = t.typnamespace "
                                    "Where t.typtype = 'd' And n.nspname = current_schema()"_s).toInt(), 6);
        // The quotes matter: unquoted, Date is the built-in type, which drops the time of day.
        // Quoted, it names the domain, and the 10:20 read back below proves that the time is kept.
        // MoneyType rounds to four decimals, so 1.23456 comes back as 1.2346.
        runBound(db(), u"Create Table DomainCheck (D \"Date\", M MoneyType)"_s);
        runBound(db(), u"Insert Into DomainCheck Values ('2024-03-05 10:20:30', 1.23456)"_s);
        QCOMPARE(QueryScalarText(db(), u"Select to_char(D, 'HH24:MI') || ' ' || M From DomainCheck"_s), u"10:20 1.2346"_s);
        // Must go before the last comparison of this test, which expects the same tables as in the
        // snapshot taken before this one was created.
        runBound(db(), u"Drop Table DomainCheck"_s);
    }

    // A shipped database with move lines: the upgrade never drops them, and writes nothing.
    runBound(db(), u"Insert Into GoodsMoveDetail (GoodsID, MoveAmount, MoveID) Values (1, 3, 1)"_s);
    // Taken after the test's own inserts, so any difference below can come only from the second
    // upgrade.
    const auto before = contentOf(db());
    UpgradeDatabase(db());
    QCOMPARE(contentOf(db()), before);
    QCOMPARE(columnsOf(db()), columns);
}

// An older database: base tables with rows, no log rows, none of the upgrade's columns.
void TestSchemaUpgrade::fillOldDatabase()
{
    // Only the base schema is made, without the shipped rows, so the tests know each row that the
    // upgrade will meet.
    createBaseSchema(db());
    // Run in list order on empty tables, so the generated ids are predictable: goods 1 and 2,
    // accounts 1 and 2, journal rows 1 to 4. Later statements and tests use those numbers, so a
    // row put in between shifts them. One article has no PY and the other has 'x', to show that
    // the upgrade fills the gap but keeps what was entered.
    const QStringList rows = {
        u"Insert Into SysRight (RightID, RightName) Values (1, '入库登记')"_s,
        u"Insert Into SysRight (RightID, RightName) Values (13, '采购报表')"_s,
        u"Insert Into RoleRight (RoleID, RightID) Values (1, 1)"_s,
        u"Insert Into RoleRight (RoleID, RightID) Values (1, 13)"_s,
        u"Insert Into GoodsInfo (GoodsName) Values ('A4复印纸')"_s,
        u"Insert Into GoodsInfo (GoodsName, PY) Values ('中性笔', 'x')"_s,
        u"Insert Into StockBill (StockBillCode, ShouldPay) Values ('RK-01-20240105-000001', 100)"_s,
        u"Insert Into StockDetail (StockBillID, GoodsID, Amount, UnitPrice) Values (1, 1, 10, 10)"_s,
        u"Insert Into ShipmentBill (ShipmentBillCode, ShouldReceive) Values ('CK-02-20240106-000001', 50)"_s,
        u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) Values (1, 1, 2, 25)"_s,
        u"Insert Into GoodsMoveDetail (GoodsID, MoveAmount, MoveID, DetailID) Values (1, 4, 1, 1)"_s,
        u"Insert Into GoodsMoveDetail (GoodsID, MoveAmount, MoveID, DetailID) Values (1, 2, 1, 1)"_s,
        u"Insert Into UserInfo (UserName, LoginName, PassWord) Values ('系统管理员', 'Admin', '')"_s,
        u"Insert Into Account (AccountName, StartDate, Money, Balance) Values ('现金', '2024-01-01', 100, 0)"_s,
        u"Insert Into Account (AccountName, StartDate, Money, Balance) Values ('银行', '2024-02-01', 50, 0)"_s,
        u"Insert Into Balance (BalanceDate, AccountID, Type, Money) Values ('2024-01-01', 1, 1, 100)"_s,
        u"Insert Into Balance (BalanceDate, AccountID, Type, Money) Values ('2024-02-01', 2, 1, 50)"_s,
        u"Insert Into Balance (BalanceDate, AccountID, Type, Money) Values ('2024-03-01', 1, 2, 30)"_s,
        // Before any opening date: its stored balances are where the recomputation starts.
        u"Insert Into Balance (BalanceDate, AccountID, Type, Money, AccountBalance, TotalBalance) Values ('2023-12-15', 1, 1, 10, 500, 700)"_s,
        u"Insert Into DecimaLengthSet (AmountLength, PriceLength, MoneyLength) Values (3, 2, 2)"_s,
    };
    for (const QString &row : rows)
        runBound(db(), row);
}

// The central test for existing data: after one upgrade the columns equal those of a new database,
// the old rows are still there, and new columns have usable values. The second upgrade at the end
// must be a pure no-op.
void TestSchemaUpgrade::baseDatabaseIsBroughtUpWithoutLoss()
{
    fillOldDatabase();
    // Counted before the upgrade and keyed in lower case; tables that the upgrade adds itself are
    // not in this map and so are not counted.
    QMap<QString, int> counts;
    for (const QString &table : Dialect::tableNames(db()))
        counts.insert(table.toLower(), rowCount(db(), table));

    UpgradeDatabase(db());

    QCOMPARE(columnsOf(db()), fullSchemaColumns());
    // Row counts must stay as they were, with three exceptions: SysRight gains one right, the log
    // goes from nothing to one row per one-time step, and BalanceType gains its missing
    // categories.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The five system categories of the money routines are added where missing.
        const int expected = it.key() == u"sysright"_s ? it.value() + 1 : it.key() == u"dbupdatelog"_s ? int(OneTimeSteps.size())
                             : it.key() == u"balancetype"_s ? it.value() + 5 : it.value();
        QCOMPARE(rowCount(db(), it.key()), expected);
    }
    for (const QString &code : OneTimeSteps)
        QCOMPARE(logRows(db(), code), 1);

    // Both old role rights must end with viewing and editing allowed but prices hidden, so the
    // upgrade does not quietly reveal prices to a role.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From RoleRight Where ViewRight = 1 And EditRight = 1 And ViewPriceRight = 0"_s).toInt(), 2);
    QCOMPARE(queryScalar(db(), u"Select OrderNo From SysRight Where RightID = 13"_s).toInt(), 13);
    // The code is filled from the name: Latin letters and digits stay and each Chinese character
    // gives its pinyin initial, so 'A4复印纸' becomes A4 plus F, Y, Z.
    QCOMPARE(QueryScalarText(db(), u"Select PY From GoodsInfo Where GoodsID = 1"_s), u"A4FYZ"_s);
    QCOMPARE(QueryScalarText(db(), u"Select PY From GoodsInfo Where GoodsID = 2"_s), u"x"_s);
    // The new charges are nullable money: old bills read them as 0.
    QSqlQuery bill = runForward(db(), u"Select OtherCharge, Carriage, ShouldPay From StockBill"_s);
    // The first check proves that the columns hold Null and not 0; the second that a Null QVariant
    // still reads as 0.0, which lets code that adds up the charges work on old bills.
    QVERIFY(bill.next());
    QVERIFY(bill.isNull(0) && bill.isNull(1));
    QCOMPARE(bill.value(0).toDouble(), 0.0);
    QCOMPARE(bill.value(2).toDouble(), 100.0);
    // Ends the select before the update that follows, so no open read statement is left on the
    // table being written.
    bill.finish();
    runBound(db(), u"Update StockBill Set Carriage = :c"_s, {{u":c"_s, 12.3456}});
    QCOMPARE(queryScalar(db(), u"Select Carriage From StockBill"_s).toDouble(), 12.3456);
    // An older password column takes a password hash.
    const QString hash = u"pbkdf2$sha256$100000$"_s + QString(24, u's') + u'$' + QString(44, u'h');
    runBound(db(), u"Update UserInfo Set PassWord = :p"_s, {{u":p"_s, hash}});
    QCOMPARE(QueryScalarText(db(), u"Select PassWord From UserInfo"_s), hash);
    // The move lines of a base database are kept: it already has the generated key.
    QCOMPARE(rowCount(db(), u"GoodsMoveDetail"_s), 2);
    // Account balances were recomputed from the journal.
    QCOMPARE(queryScalar(db(), u"Select Balance From Account Where AccountID = 1"_s).toDouble(), 570.0);
    QCOMPARE(queryScalar(db(), u"Select Balance From Account Where AccountID = 2"_s).toDouble(), 50.0);
    QCOMPARE(queryScalar(db(), u"Select AccountBalance From Balance Where BalanceID = 3"_s).toDouble(), 570.0);
    // The total runs over both accounts: 700 stored, plus 100, plus 50, minus 30 gives 820. The
    // row from before the opening dates, checked next, must keep its 700.
    QCOMPARE(queryScalar(db(), u"Select TotalBalance From Balance Where BalanceID = 3"_s).toDouble(), 820.0);
    QCOMPARE(queryScalar(db(), u"Select TotalBalance From Balance Where BalanceID = 4"_s).toDouble(), 700.0);

    // A second run changes nothing and writes nothing.
    const auto columns = columnsOf(db());
    // Compares content as well as columns, so even an update that leaves the row counts alone, or
    // one more log row, would be noticed.
    const auto content = contentOf(db());
    UpgradeDatabase(db());
    QCOMPARE(columnsOf(db()), columns);
    QCOMPARE(contentOf(db()), content);
}

// Covers a move line table whose id is a plain nullable number. The upgrade has to rebuild it with
// a generated key while rows that have an id keep it.
void TestSchemaUpgrade::olderMoveLinesKeepTheirIdsUnderAGeneratedKey()
{
    createBaseSchema(db());
    // The base schema already makes this table with a generated key, so it is replaced by hand
    // with the older shape, which also lacks DetailID.
    runBound(db(), u"Drop Table GoodsMoveDetail"_s);
    runBound(db(), u"Create Table GoodsMoveDetail (MoveDetailID int, GoodsID int, MoveAmount float, MoveID int, Remark varchar(255))"_s);
    runBound(db(), u"Insert Into GoodsMoveDetail Values (5, 1, 2.5, 1, 'a')"_s);
    runBound(db(), u"Insert Into GoodsMoveDetail Values (9, 2, 1, 1, 'b')"_s);
    // A line without an id cannot keep one; it must be given a new number above the highest
    // existing id, here above 9.
    runBound(db(), u"Insert Into GoodsMoveDetail Values (Null, 3, 4, 2, 'c')"_s);

    UpgradeDatabase(db());

    QCOMPARE(logRows(db(), u"2010032201"_s), 1);
    QCOMPARE(queryScalar(db(), u"Select MoveAmount From GoodsMoveDetail Where MoveDetailID = 5"_s).toDouble(), 2.5);
    QCOMPARE(QueryScalarText(db(), u"Select Remark From GoodsMoveDetail Where MoveDetailID = 9"_s), u"b"_s);
    QVERIFY(queryScalar(db(), u"Select MoveDetailID From GoodsMoveDetail Where Remark = 'c'"_s).toInt() > 9);
    // Inserting without an id proves that the key is generated and that its counter was moved past
    // the copied ids. With 5, 9 and at least 10 taken, this line must get more than 10.
    runBound(db(), u"Insert Into GoodsMoveDetail (GoodsID, Remark) Values (4, 'd')"_s);
    // Count(Distinct) passes over Null, so 4 shows both that no id repeats and that the line
    // without an id received one.
    QCOMPARE(queryScalar(db(), u"Select Count(Distinct MoveDetailID) From GoodsMoveDetail"_s).toInt(), 4);
    QVERIFY(queryScalar(db(), u"Select MoveDetailID From GoodsMoveDetail Where Remark = 'd'"_s).toInt() > 10);
    // No table of this name may be left behind, or the set of tables would differ from that of a
    // new database.
    QVERIFY(!Dialect::hasTable(db(), u"GoodsMoveDetailOld"_s));
    QCOMPARE(columnsOf(db()).value(u"goodsmovedetail"_s), fullSchemaColumns().value(u"goodsmovedetail"_s));
}

// With a plain number as id, the same value can occur more than once, which a key does not allow.
// One line keeps the id and the others are moved as text into the log, so their content is not
// lost.
void TestSchemaUpgrade::duplicateMoveLineIdsKeepTheFirstAndLogTheRest()
{
    createBaseSchema(db());
    runBound(db(), u"Drop Table GoodsMoveDetail"_s);
    runBound(db(), u"Create Table GoodsMoveDetail (MoveDetailID int, GoodsID int, MoveAmount float, MoveID int, Remark varchar(255))"_s);
    // Three lines share id 5 and differ in their remarks, so the checks can tell which one stayed.
    // The duplicates are not adjacent, and a line without an id lies between them.
    for (const QString &row : {u"(5, 1, 2.5, 1, 'first five')"_s, u"(9, 2, 1, 1, 'nine')"_s, u"(5, 3, 7, 1, 'second five')"_s,
                               u"(Null, 3, 4, 2, 'no id')"_s, u"(5, 4, 8, 2, 'third five')"_s})
        runBound(db(), u"Insert Into GoodsMoveDetail Values "_s + row);

    UpgradeDatabase(db()); // a second key for 5 would stop every start-up

    QCOMPARE(QueryScalarText(db(), u"Select Remark From GoodsMoveDetail Where MoveDetailID = 5"_s), u"first five"_s);
    QCOMPARE(QueryScalarText(db(), u"Select Remark From GoodsMoveDetail Where MoveDetailID = 9"_s), u"nine"_s);
    // Five lines went in and two repeats of id 5 were taken out, which leaves ids 5, 9 and one
    // newly generated.
    QCOMPARE(rowCount(db(), u"GoodsMoveDetail"_s), 3);
    QVERIFY(queryScalar(db(), u"Select MoveDetailID From GoodsMoveDetail Where Remark = 'no id'"_s).toInt() > 9);
    // The log remark must give the number of lines removed, "2 行", and enough of each to recognise
    // it; it is the one place checked here where they survive.
    const QString logged = QueryScalarText(db(), u"Select Remark From DBUpdateLog Where LogCode = '2010032201'"_s);
    QVERIFY2(logged.contains(u"2 行"_s) && logged.contains(u"second five"_s) && logged.contains(u"third five"_s), qPrintable(logged));
    const auto content = contentOf(db());
    UpgradeDatabase(db());
    QCOMPARE(contentOf(db()), content);
}

void TestSchemaUpgrade::storedDatesTakeOneForm_data()
{
    QTest::addColumn<QString>("stored");   // as an older client wrote it
    QTest::addColumn<QString>("expected"); // as read back in the one form (SQLite's text)
    // Each row uses the same day, because the test afterwards filters on 2026-12-14. The cases
    // differ in separator, in missing time and in missing milliseconds.
    QTest::newRow("date only") << u"2026-12-14"_s << u"2026-12-14 00:00:00.000"_s;
    QTest::newRow("T and milliseconds") << u"2026-12-14T00:00:00.000"_s << u"2026-12-14 00:00:00.000"_s;
    QTest::newRow("T with a time") << u"2026-12-14T09:15:30.250"_s << u"2026-12-14 09:15:30.250"_s;
    QTest::newRow("space, no milliseconds") << u"2026-12-14 09:15:30"_s << u"2026-12-14 09:15:30.000"_s;
    // The last millisecond of the day also tests the upper end of the filter: a bill this late
    // must still belong to the day.
    QTest::newRow("already in form") << u"2026-12-14 23:59:59.999"_s << u"2026-12-14 23:59:59.999"_s;
}

// Rows an older client wrote in several forms end in the one form DbDate writes, so a list
// filtered from that day finds them; a second run changes nothing.
void TestSchemaUpgrade::storedDatesTakeOneForm()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    fillOldDatabase();
    // The old database holds a single stock bill, so an update without a condition sets exactly
    // the row that is read back later.
    runBound(db(), u"Update StockBill Set StockDate = :d"_s, {{u":d"_s, stored}});
    runBound(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, AddDate) Values (1, 1, 1, 1, :d)"_s,
             {{u":d"_s, stored}});
    if (!Dialect::isPostgres(db())) // SQLite keeps any text; the upgrade leaves what is no date alone
        runBound(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, AddDate) Values (2, 1, 1, 1, '下周')"_s);

    UpgradeDatabase(db());

    // Two tables are checked, so converting the dates of the bills alone would not pass. The value
    // read through DbDate is compared on both back ends, the raw text on SQLite alone, where the
    // column stores text.
    for (const QString &sql : {u"Select StockDate From StockBill"_s, u"Select AddDate From GoodsStockDetail Where GoodsID = 1"_s}) {
        const QVariant value = queryScalar(db(), sql);
        QCOMPARE(DbDate::value(value).toString(), expected);
        if (!Dialect::isPostgres(db()))
            QCOMPARE(value.toString(), expected);
    }
    if (!Dialect::isPostgres(db()))
        QCOMPARE(QueryScalarText(db(), u"Select AddDate From GoodsStockDetail Where GoodsID = 2"_s), u"下周"_s);
    // From and to are the same day, the tightest range. In text order '2026-12-14' sorts before
    // '2026-12-14 00:00:00.000', and 'T' sorts after a blank, so mixed forms could fall outside a
    // range they belong to.
    ListQuery fromThatDay(u"Select StockBillID From StockBill Where 2>1"_s);
    fromThatDay.whereDateFrom(u"StockDate"_s, u":from"_s, QDate(2026, 12, 14));
    fromThatDay.whereDateTo(u"StockDate"_s, u":to"_s, QDate(2026, 12, 14));
    QSqlQuery found = fromThatDay.run(db());
    QVERIFY(found.next());
    const auto content = contentOf(db());
    UpgradeDatabase(db());
    QCOMPARE(contentOf(db()), content);
}

void TestSchemaUpgrade::laterTextsAndIdsFit_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("narrowType"); // what an older PostgreSQL database declares
    // Fifty characters, over the older limit of 20. PostgreSQL counts characters and not bytes in
    // varchar, so the Chinese letter takes no more room than a Latin one.
    const QVariant name50 = QString(50, u'名');
    // A smallint ends at 32767, so 70000 here and 40000 in the next rows cannot be stored in the
    // older column type.
    QTest::newRow("Balance.PriKey") << u"Balance"_s << u"PriKey"_s << QVariant(70000) << u"smallint"_s;
    QTest::newRow("StockBill.ShipmentBillID") << u"StockBill"_s << u"ShipmentBillID"_s << QVariant(40000) << u"smallint"_s;
    QTest::newRow("ShipmentBill.StockBillID") << u"ShipmentBill"_s << u"StockBillID"_s << QVariant(40000) << u"smallint"_s;
    QTest::newRow("ScoreHistory.Source") << u"ScoreHistory"_s << u"Source"_s << QVariant(QString(150, u's')) << u"varchar(100)"_s;
    QTest::newRow("ShipmentBill.MakeBillMan") << u"ShipmentBill"_s << u"MakeBillMan"_s << name50 << u"varchar(20)"_s;
    QTest::newRow("ShipmentBill.Manager") << u"ShipmentBill"_s << u"Manager"_s << name50 << u"varchar(20)"_s;
    QTest::newRow("GoodsMove.Manager") << u"GoodsMove"_s << u"Manager"_s << name50 << u"varchar(20)"_s;
    QTest::newRow("StockCheck.Manager") << u"StockCheck"_s << u"Manager"_s << name50 << u"varchar(20)"_s;
    QTest::newRow("PayReg.ReceiveMan") << u"PayReg"_s << u"ReceiveMan"_s << name50 << u"varchar(20)"_s;
    QTest::newRow("ReceiveReg.PayMan") << u"ReceiveReg"_s << u"PayMan"_s << name50 << u"varchar(20)"_s;
}

// A new database takes the longer ids and texts, and an older one is widened by the upgrade.
void TestSchemaUpgrade::laterTextsAndIdsFit()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, narrowType);
    // Fills one column and leaves the others to Null or their defaults, so a failure points to the
    // column under test.
    const QString insert = u"Insert Into "_s + table + u" ("_s + column + u") Values (:v)"_s;
    const QString read = u"Select "_s + column + u" From "_s + table;

    createBaseSchema(db());
    runBound(db(), insert, {{u":v"_s, value}});
    QCOMPARE(queryScalar(db(), read), value);
    // The row has to go before the column is narrowed, as PostgreSQL refuses the change while a
    // value does not fit. It also leaves one row for the last read.
    runBound(db(), u"Delete From "_s + table);

    // SQLite does not enforce declared lengths or integer widths, so there is no narrow column to
    // imitate there. The refusal is checked first; without it the insert after the upgrade would
    // prove nothing.
    if (Dialect::isPostgres(db())) { // as an older database declares it: the value is refused
        runBound(db(), u"Alter Table "_s + table + u" Alter Column "_s + column + u" Type "_s + narrowType);
        QVERIFY_THROWS_EXCEPTION(DbError, runBound(db(), insert, {{u":v"_s, value}}));
    }
    UpgradeDatabase(db());
    runBound(db(), insert, {{u":v"_s, value}});
    QCOMPARE(queryScalar(db(), read), value);
}

// Shows that steps are kept one by one: what finished before the failure stays and is logged, the
// failed step leaves no log row, and a later run carries on from there.
void TestSchemaUpgrade::failedStepKeepsEarlierStepsAndReleasesTheLock()
{
    createBaseSchema(db());
    // Something else already carries the audit table's name: creating it fails.
    runBound(db(), u"Create View UpdateLog As Select 1 As X"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, UpgradeDatabase(db()));

    // An open transaction would make later statements of this client part of the failed step and
    // could keep locks that stop other clients.
    QVERIFY(!Transaction::isActive(db()));
    QVERIFY(Dialect::hasTable(db(), u"SysParam"_s));                       // done before
    QCOMPARE(logRows(db(), u"2014071701"_s), 1);
    QCOMPARE(logRows(db(), u"2010100601"_s), 0);                             // the failed step
    QVERIFY(!Dialect::hasColumn(db(), u"StockBill"_s, u"Carriage"_s));      // never reached
    // Rolling back does not release a session-level advisory lock, so the upgrade has to give it
    // up itself; the query looks only at locks held by this connection.
    if (Dialect::isPostgres(db()))
        QCOMPARE(queryScalar(db(), u"Select Count(*) From pg_locks Where locktype = 'advisory' And pid = pg_backend_pid()"_s).toInt(), 0);

    runBound(db(), u"Drop View UpdateLog"_s);
    // With the obstacle gone, the same call runs the step that failed and the ones after it; no
    // repair by hand is needed.
    UpgradeDatabase(db());
    QCOMPARE(logRows(db(), u"2010100601"_s), 1);
    QVERIFY(Dialect::hasColumn(db(), u"StockBill"_s, u"Carriage"_s));
}

// Another client holds the database-wide lock (on SQLite: the write lock) for longer than
// this client waits: the upgrade gives up in the system's words and changes nothing.
void TestSchemaUpgrade::upgradeGivesUpWhileAnotherClientHoldsTheLock()
{
    fillOldDatabase();
    // Shortened to 300 ms so that the test does not sit through the normal wait.
    Database::setLockWaitMs(300);
    // Restores the wait in a destructor because a failing QVERIFY returns at once; a plain call at
    // the end would be skipped and later tests would run with the short wait.
    const struct Restore { ~Restore() { Database::setLockWaitMs(Database::DefaultLockWaitMs); } } restore;
    QVERIFY(Database::open(TestDb::current())); // the shorter wait applies to new connections
    const QString name = u"other-client"_s;
    {
        QSqlDatabase other = Database::openNamed(name, TestDb::current());
        QVERIFY(other.isValid());
        // The PostgreSQL lock belongs to the session and lasts until it is unlocked or the
        // connection closes. On SQLite, Begin Immediate takes the write lock without changing
        // anything, and the snapshots can still be read.
        if (Dialect::isPostgres(other))
            runBound(other, u"Select pg_advisory_lock(%1)"_s.arg(UpgradeLockKey));
        else
            runBound(other, u"Begin Immediate"_s);
        const auto columns = columnsOf(db());
        const auto content = contentOf(db());

        // A try block and not the exception macro, because the text and the kind of the error are
        // checked as well. If nothing is thrown, QFAIL reports that and returns.
        try {
            UpgradeDatabase(db());
            QFAIL("the upgrade did not wait for the other client");
        } catch (const DbError &error) {
            QCOMPARE(error.message(), QString::fromUtf16(UpgradeBusyText));
            QVERIFY(error.isLockTimeout());
        }
        QVERIFY(!Transaction::isActive(db()));
        QCOMPARE(columnsOf(db()), columns);
        QCOMPARE(contentOf(db()), content);

        // Each back end releases with the counterpart of how it locked; after that the upgrade at
        // the end of the test must go through on the same connection.
        runBound(other, Dialect::isPostgres(other) ? u"Select pg_advisory_unlock(%1)"_s.arg(UpgradeLockKey) : u"Rollback"_s);
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    UpgradeDatabase(db());
    QCOMPARE(columnsOf(db()), fullSchemaColumns());
}

void TestSchemaUpgrade::twoClientsUpgradingTogetherBothSucceed()
{
    fillOldDatabase();
    // The two processes get the database through this text, as they cannot share a connection with
    // the test.
    const QString connection = ConnectionString::build(TestDb::current());
    // Closed so that the test's own connection holds nothing that the two clients could wait for.
    Database::close();

    QList<QProcess *> clients;
    for (int i = 0; i < 2; ++i) {
        // The test object is the parent and deletes the processes, also when a check below returns
        // early.
        auto *client = new QProcess(this);
        client->setProgram(QStringLiteral(PELDA_ADMIN_PATH));
        client->setArguments({u"--db"_s, connection, u"upgrade"_s});
        clients << client;
    }
    // Both are started before either is waited for; starting and waiting in one loop would run
    // them one after the other and never let them compete.
    for (QProcess *client : clients)
        client->start();
    for (QProcess *client : clients) {
        QVERIFY(client->waitForFinished(120000));
        // A crash and a non-zero exit both count as failure, and the client's error output becomes
        // the message of the test.
        QVERIFY2(client->exitStatus() == QProcess::NormalExit && client->exitCode() == 0,
                 client->readAllStandardError().constData());
    }

    QVERIFY(Database::open(TestDb::current()));
    // One log row per step means that the client which came second saw the work as done. The
    // checks after it look for the same thing in the data: right 34 once, and two move lines as
    // before.
    for (const QString &code : OneTimeSteps)
        QCOMPARE(logRows(db(), code), 1);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From SysRight Where RightID = 34"_s).toInt(), 1);
    QCOMPARE(rowCount(db(), u"GoodsMoveDetail"_s), 2);
    QCOMPARE(columnsOf(db()), fullSchemaColumns());
}

// pelda-admin's exit code and error text; `input` is its standard input.
static QPair<int, QString> admin(const QStringList &arguments, const QByteArray &input = {},
                                 const ConnectionSettings &database = TestDb::current())
{
    QProcess process;
    // The connection comes first, then the command with its options.
    process.start(QStringLiteral(PELDA_ADMIN_PATH), QStringList{u"--db"_s, ConnectionString::build(database)} + arguments);
    process.write(input);
    // Closing the channel gives the program an end of input; without it a command that reads a
    // password could wait for more until the time limit.
    process.closeWriteChannel();
    // The code -1 cannot be mistaken for the 0 and 1 that callers expect. The process object kills
    // a program that is still running when it goes out of scope.
    if (!process.waitForFinished(120000))
        return {-1, u"timed out"_s};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

void TestSchemaUpgrade::adminCommandsFillOnlyWhatIsEmpty()
{
    QVERIFY_THROWS_EXCEPTION(DbError, UpgradeDatabase(db())); // no tables: nothing to upgrade
    // The commands below work on the database from their own processes, and the test opens it
    // again once they have finished.
    Database::close();

    // On a database without tables both commands must refuse with 1. Then init-db and demo-data
    // succeed in that order with no error text, and repeating either is refused because there is
    // something to protect.
    QCOMPARE(admin({u"upgrade"_s}).first, 1);
    QCOMPARE(admin({u"demo-data"_s}).first, 1);
    QCOMPARE(admin({u"init-db"_s}), (QPair<int, QString>{0, QString()}));
    QCOMPARE(admin({u"demo-data"_s}), (QPair<int, QString>{0, QString()}));
    const auto again = admin({u"init-db"_s});
    QCOMPARE(again.first, 1);
    QVERIFY2(again.second.contains(u"already has tables"_s), qPrintable(again.second));
    QVERIFY(admin({u"demo-data"_s}).second.contains(u"already holds goods"_s));
    QCOMPARE(admin({u"upgrade"_s}).first, 0);

    QVERIFY(Database::open(TestDb::current()));
    QCOMPARE(columnsOf(db()), fullSchemaColumns());
    QVERIFY(rowCount(db(), u"GoodsInfo"_s) >= 5);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From StockBill Where IsSent = 0"_s).toInt(), 2);
    // The join drops lines whose article does not exist, so equal counts mean that each stock line
    // of the demo data refers to a real article.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From StockDetail D Join GoodsInfo G On G.GoodsID = D.GoodsID"_s).toInt(),
             rowCount(db(), u"StockDetail"_s));
}

// The upgrade may make codes unique only where the data allows it. Stock bills start with a
// repeated number and shipment bills without one, so one run shows both outcomes.
void TestSchemaUpgrade::billCodesBecomeUniqueUnlessRepeated()
{
    // An older database: plain indexes on the codes, and one number used twice.
    createBaseSchema(db());
    // The base schema already creates the unique indexes, so they are swapped for plain ones;
    // otherwise the repeated number could not be inserted at all.
    for (const QString &statement : {u"Drop Index UX_StockBill_Code"_s, u"Drop Index UX_ShipmentBill_Code"_s,
                                     u"Create Index IX_StockBill_Code On StockBill (StockBillCode)"_s,
                                     u"Create Index IX_ShipmentBill_Code On ShipmentBill (ShipmentBillCode)"_s,
                                     u"Insert Into StockBill (StockBillCode) Values ('RK-01-20240105-000001')"_s,
                                     u"Insert Into StockBill (StockBillCode) Values ('RK-01-20240105-000001')"_s,
                                     u"Insert Into ShipmentBill (ShipmentBillCode) Values ('CK-02-20240106-000001')"_s})
        runBound(db(), statement);
    UpgradeDatabase(db());
    // The repeated numbers stay as printed, under the plain index; the others are unique now.
    runBound(db(), u"Insert Into StockBill (StockBillCode) Values ('RK-01-20240105-000001')"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode) Values ('CK-02-20240106-000001')"_s));
    // Two inserts are needed to show the rule for move codes, so they are wrapped in a lambda that
    // is called at once. The first meets an empty table and passes; the second must throw.
    QVERIFY_THROWS_EXCEPTION(DbError, [this] {
        runBound(db(), u"Insert Into GoodsMove (MoveCode) Values ('DB-20240106-000001')"_s);
        runBound(db(), u"Insert Into GoodsMove (MoveCode) Values ('DB-20240106-000001')"_s);
    }());

    // Once the repeats are gone, the next start makes this one unique too.
    runBound(db(), u"Delete From StockBill Where StockBillID > 1"_s);
    // Three stock bills had the same number, ids 1 to 3, and only the first is left, so the unique
    // index can now be built.
    UpgradeDatabase(db());
    QVERIFY_THROWS_EXCEPTION(DbError, runBound(db(), u"Insert Into StockBill (StockBillCode) Values ('RK-01-20240105-000001')"_s));
}

// The same rule as for bill codes, applied to members: a customer with two member rows must not
// stop the upgrade, nor may it remove one of them.
void TestSchemaUpgrade::memberPerCustomerBecomesUniqueUnlessRepeated()
{
    // An older database without the index, where one customer has two member rows.
    createBaseSchema(db());
    for (const QString &statement : {u"Drop Index UX_MemberInfo_Customer"_s,
                                     u"Insert Into MemberInfo (CustomerID) Values (1)"_s,
                                     u"Insert Into MemberInfo (CustomerID) Values (1)"_s})
        runBound(db(), statement);
    UpgradeDatabase(db());
    // No member is deleted: the rule waits until the repeat is merged by hand.
    runBound(db(), u"Insert Into MemberInfo (CustomerID) Values (2)"_s);
    // Rows 1 and 2 belong to customer 1 and row 3 to customer 2, so this leaves one member for
    // customer 1 and none for customer 2.
    runBound(db(), u"Delete From MemberInfo Where MemberID In (2, 3)"_s);
    UpgradeDatabase(db());
    QVERIFY_THROWS_EXCEPTION(DbError, runBound(db(), u"Insert Into MemberInfo (CustomerID) Values (1)"_s));
    // Customer 2 has no member any more, so this insert passes and shows that the index refuses
    // repeats only.
    runBound(db(), u"Insert Into MemberInfo (CustomerID) Values (2)"_s);
}

void TestSchemaUpgrade::missingDatabaseFileIsNeverCreated()
{
    // PostgreSQL has no counterpart to a mistyped file name that silently becomes a new, empty
    // database.
    if (TestDb::isPostgres())
        QSKIP("only a database file can be created by opening it");
    Database::close();
    QTemporaryDir dir;
    ConnectionSettings mistyped;
    mistyped.driver = u"QSQLITE"_s;
    // The directory exists and only the file is missing, which is the case where SQLite would
    // normally create it on opening.
    mistyped.database = dir.filePath(u"depto.db"_s);

    QString error;
    QVERIFY(!Database::open(mistyped, &error));
    QCOMPARE(error, u"数据库文件不存在: "_s + mistyped.database);
    // Commands that work on an existing database; each must report the missing file by name and
    // exit with 1 before anything is written.
    for (const QStringList &command : {QStringList{u"upgrade"_s}, QStringList{u"demo-data"_s},
                                       QStringList{u"set-password"_s, u"--empty"_s, u"Admin"_s},
                                       QStringList{u"rebuild-all"_s}}) {
        const auto result = admin(command, {}, mistyped);
        QCOMPARE(result.first, 1);
        QVERIFY2(result.second.contains(u"数据库文件不存在: "_s + mistyped.database), qPrintable(result.second));
    }
    // Checked after the loop, so one command creating the file is enough to fail.
    QVERIFY(!QFileInfo::exists(mistyped.database));

    // Only the command that makes a new database makes the file.
    QCOMPARE(admin({u"init-db"_s}, {}, mistyped), (QPair<int, QString>{0, QString()}));
    QVERIFY(Database::open(mistyped));
    QVERIFY(rowCount(db(), u"UserInfo"_s) >= 0);
}

void TestSchemaUpgrade::adminSetPasswordTakesOnlyUsableInput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");    // empty: the command succeeds
    QTest::addColumn<QString>("password"); // what logs in afterwards
    const QString old = u"old-secret"_s;
    QTest::newRow("Chinese in UTF-8") << QStringList() << u"密码"_s.toUtf8() + '\n' << QString() << u"密码"_s;
    // Blanks at both ends and the Windows line end are removed, while the blank inside the
    // password stays.
    QTest::newRow("blanks around") << QStringList() << QByteArray(" pass word \r\n") << QString() << u"pass word"_s;
    QTest::newRow("last line without break") << QStringList() << QByteArray("abc") << QString() << u"abc"_s;
    // Input in another encoding must be refused and not stored with replacement characters, since
    // nobody could log in with the password they typed. In the refused rows the old password is
    // expected to work still.
    QTest::newRow("Chinese in GBK") << QStringList() << QStringEncoder("GBK").encode(u"密码"_s) + '\n'
                                    << u"not valid UTF-8"_s << old;
    // In UTF-8 the byte E9 begins a three-byte character, but a line break follows it, so the text
    // is invalid.
    QTest::newRow("Latin-1 byte") << QStringList() << QByteArray("caf\xe9\n") << u"not valid UTF-8"_s << old;
    // C0 AF is a two-byte spelling of '/', which UTF-8 forbids. The literal is split because the
    // compiler would otherwise read the following b as one more hex digit.
    QTest::newRow("overlong form") << QStringList() << QByteArray("a\xc0\xaf" "b\n") << u"not valid UTF-8"_s << old;
    // An empty password must be asked for by option, so the error names --empty. Having no input
    // at all is told apart from a blank line and gets a different message.
    QTest::newRow("blank line") << QStringList() << QByteArray("\n") << u"--empty"_s << old;
    QTest::newRow("only blanks") << QStringList() << QByteArray("   \n") << u"--empty"_s << old;
    QTest::newRow("no input") << QStringList() << QByteArray() << u"no password"_s << old;
    QTest::newRow("removed on purpose") << QStringList{u"--empty"_s} << QByteArray() << QString() << QString();
}

void TestSchemaUpgrade::adminSetPasswordTakesOnlyUsableInput()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    QFETCH(QString, password);
    createFullDatabase(db());
    Login::prepareLoginNames(db());
    // The trailing underscore keeps the variable from hiding the function admin, which is called
    // below.
    const int admin_ = Login::findValidUser(db(), u"Admin"_s);
    QVERIFY(admin_ > 0);
    // Sets a known password first, so that after a refusal the login can prove that it was left
    // unchanged.
    Login::storePassword(db(), admin_, u"old-secret"_s);

    const auto result = admin(QStringList{u"set-password"_s} + options + QStringList{u"Admin"_s}, input);
    // An empty expected error stands for success. In that case the text check on the next line
    // passes with any output, as each string contains the empty one.
    QCOMPARE(result.first, error.isEmpty() ? 0 : 1);
    QVERIFY2(result.second.contains(error), qPrintable(result.second));
    // The login runs in this process on what the other one stored, so it tests the saved hash and
    // not just the exit code.
    QCOMPARE(Login::logIn(db(), u"Admin"_s, password), Login::Result::LoggedIn);
}

// Provides a main function with an event-capable core application but no GUI, so the tests run
// without a display. The include after it is needed because the class with Q_OBJECT is defined in
// a source file.
QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
