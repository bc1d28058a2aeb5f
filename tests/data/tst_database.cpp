#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "tests/support/testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void failingStatementLeavesNoRow();
    void nestedGuardJoinsOuter();
    void innerGiveUpDoomsOuter();
    void boundValuesAreNeverSql();
    void dialectSeesTablesAndColumns();
    void moneyKeepsFourDecimals();
    void serverTimeIsNow();

private:
    QSqlDatabase db() const { return Database::connection(); }
    int count(const QString &table) { return queryScalar(db(), u"Select Count(*) From "_s + table).toInt(); }
    void makeTable();
};

void TestDatabase::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    makeTable();
}

void TestDatabase::makeTable()
{
    runBound(db(), u"Create Table Item ("_s + Dialect::identityColumn(db(), u"ItemID"_s)
                 + u", Name "_s + Dialect::typeName(db(), Dialect::ColumnType::Remark)
                 + u", Price "_s + Dialect::typeName(db(), Dialect::ColumnType::MoneyType)
                 + u", Qty "_s + Dialect::typeName(db(), Dialect::ColumnType::Amount) + u")"_s);
}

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
        QVERIFY(error.statement().contains(u"NoSuchTable"_s));
    }
    QCOMPARE(count(u"Item"_s), 0);
    QVERIFY(!Transaction::isActive(db()));
}

void TestDatabase::nestedGuardJoinsOuter()
{
    {
        Transaction outer(db());
        {
            Transaction inner(db());
            QVERIFY(!inner.isOutermost());
            runBound(db(), u"Insert Into Item (Name) Values ('a')"_s);
            inner.commit();
        }
        runBound(db(), u"Insert Into Item (Name) Values ('b')"_s);
        outer.rollback();
    }
    QCOMPARE(count(u"Item"_s), 0); // the inner commit committed nothing
    {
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
    QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    QCOMPARE(count(u"Item"_s), 0);
}

void TestDatabase::boundValuesAreNeverSql()
{
    const QString evil = u"x'); Drop Table Item; --"_s;
    runBound(db(), u"Insert Into Item (Name) Values (:n)"_s, {{u":n"_s, evil}});
    QCOMPARE(QueryScalarText(db(), u"Select Name From Item Where Name Like :p"_s, {{u":p"_s, u"%'); Drop%"_s}}), evil);
    QCOMPARE(QueryScalarText(db(), u"Select Name From Item Where ItemID = -1"_s), QString());
}

void TestDatabase::dialectSeesTablesAndColumns()
{
    QVERIFY(Dialect::hasTable(db(), u"item"_s));
    QVERIFY(Dialect::hasTable(db(), u"ITEM"_s));
    QVERIFY(!Dialect::hasTable(db(), u"Other"_s));
    QVERIFY(Dialect::hasColumn(db(), u"Item"_s, u"price"_s));
    QVERIFY(!Dialect::hasColumn(db(), u"Item"_s, u"Cost"_s));
    for (const QString &statement : Dialect::addColumnStatements(u"Item"_s, {u"Cost "_s + Dialect::typeName(db(), Dialect::ColumnType::MoneyType),
                                                                             u"Note varchar(50)"_s}))
        runBound(db(), statement);
    QVERIFY(Dialect::hasColumn(db(), u"Item"_s, u"Cost"_s));
    QVERIFY(Dialect::hasColumn(db(), u"Item"_s, u"NOTE"_s));
    QSqlQuery q = runBound(db(), u"Select * From Item"_s);
    QVERIFY(Dialect::recordHasColumn(q.record(), u"ItemId"_s));
}

void TestDatabase::moneyKeepsFourDecimals()
{
    runBound(db(), u"Insert Into Item (Name, Price) Values ('m', :p)"_s, {{u":p"_s, roundMoney(1234.56785)}});
    QCOMPARE(queryScalar(db(), u"Select Price From Item"_s).toDouble(), 1234.5679);
    QCOMPARE(roundMoney(-0.00001), 0.0);
}

void TestDatabase::serverTimeIsNow()
{
    const QDateTime now = Dialect::serverNow(db());
    QVERIFY(now.isValid());
    QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
