/*
 * Runs ListQuery against a real database to check how it builds conditions and totals. Each test
 * starts from a statement ending in "Where 2>1", adds conditions with named placeholders, and
 * looks at the rows or sums that come back. init() opens a fresh database and stores four storages
 * before each test; two tests also create a small table of their own.
 */
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/query/listquery.h"
#include "client/data/schema/schema.h"
#include "tests/support/testdb.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestKitQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void typedTextIsBound_data();
    void typedTextIsBound();
    void dateBoundsAreInclusive();
    void summaryCoversAllRows();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // Runs the query and returns the StorageName of each row, in the given order. The statement
    // has to select that field.
    QStringList names(const ListQuery &query, const QString &orderBy = u"StorageName"_s);
};

void TestKitQuery::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(db());
    // The names cover plain text, a quote and a percent sign. The code is built from the name's
    // length, so 北京仓 and 上海仓 share C3 and a row is identified by its name.
    for (const QString &name : {u"北京仓"_s, u"O'Brien's store"_s, u"上海仓"_s, u"100%仓"_s})
        runBound(db(), u"Insert Into StorageInfo (StorageCode, StorageName) Values (:c, :n)"_s,
                 {{u":c"_s, u"C"_s + QString::number(name.size())}, {u":n"_s, name}});
}

QStringList TestKitQuery::names(const ListQuery &query, const QString &orderBy)
{
    QStringList result;
    QSqlQuery q = query.run(db(), orderBy);
    while (q.next())
        result << q.value(u"StorageName"_s).toString();
    return result;
}

void TestKitQuery::typedTextIsBound_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Blanks count as empty, so all four rows are found.
    QTest::newRow("empty adds no condition") << u"   "_s << QStringList{u"100%仓"_s, u"O'Brien's store"_s, u"上海仓"_s, u"北京仓"_s};
    QTest::newRow("part of a name") << u"仓"_s << QStringList{u"100%仓"_s, u"上海仓"_s, u"北京仓"_s};
    QTest::newRow("a quote") << u"O'Brien"_s << QStringList{u"O'Brien's store"_s};
    QTest::newRow("trimmed") << u"  上海 "_s << QStringList{u"上海仓"_s};
    // The quotes are part of the text searched for. No name contains it, so nothing is found.
    QTest::newRow("injection stays text") << u"' Or '1'='1"_s << QStringList{};
}

void TestKitQuery::typedTextIsBound()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    ListQuery query(u"Select StorageName From StorageInfo Where 2>1"_s);
    query.whereContains(u"StorageName"_s, u":name"_s, typed);
    QStringList got = names(query);
    // Both lists are sorted the same way because the database's collation may order Chinese and
    // Latin names differently from QString.
    got.sort();
    found.sort();
    QCOMPARE(got, found);
    // No quote in the statement means that the typed text was not written into it. It holds the
    // placeholder alone.
    QVERIFY(!query.statement().contains(u'\''));
    // With blank text no condition is added, so the full statement is compared just for the other
    // rows.
    if (!typed.trimmed().isEmpty())
        QCOMPARE(query.statement(u"StorageName"_s),
                 u"Select StorageName From StorageInfo Where 2>1 And StorageName like :name Order By StorageName"_s);
}

void TestKitQuery::dateBoundsAreInclusive()
{
    runBound(db(), u"Create Table Dated (Name varchar(20), AddDate "_s
                 + Dialect::typeName(db(), Dialect::ColumnType::Date) + u")"_s);
    // Two rows lie within the range and two just outside, one second before it starts and at the
    // very moment after it ends.
    const QList<QPair<QString, QDateTime>> rows = {
        {u"before"_s, QDateTime(QDate(2009, 3, 24), QTime(23, 59, 59))},
        {u"first day"_s, QDateTime(QDate(2009, 3, 25), QTime(0, 0))},
        {u"last day late"_s, QDateTime(QDate(2009, 3, 26), QTime(18, 30))},
        {u"after"_s, QDateTime(QDate(2009, 3, 27), QTime(0, 0))},
    };
    for (const auto &[name, when] : rows)
        runBound(db(), u"Insert Into Dated (Name, AddDate) Values (:n, :d)"_s, {{u":n"_s, name}, {u":d"_s, when}});
    ListQuery query(u"Select Name From Dated Where 2>1"_s);
    query.whereDateFrom(u"AddDate"_s, u":from"_s, QDate(2009, 3, 25));
    // The upper bound takes in the whole day: 18:30 on the 26th is found, midnight at the start of
    // the 27th is not.
    query.whereDateTo(u"AddDate"_s, u":to"_s, QDate(2009, 3, 26));
    query.whereDateTo(u"AddDate"_s, u":none"_s, QDate()); // an empty box sets no bound
    QStringList found;
    QSqlQuery q = query.run(db(), u"AddDate"_s);
    while (q.next())
        found << q.value(0).toString();
    // The extra brackets keep the commas in the braces from being read as further macro arguments.
    QCOMPARE(found, (QStringList{u"first day"_s, u"last day late"_s}));
}

void TestKitQuery::summaryCoversAllRows()
{
    runBound(db(), u"Create Table Line (Name varchar(20), Amount float, TotalMoney numeric(19,4))"_s);
    // Every third name is null, which leaves 200 of the 300 rows with a name.
    for (int i = 1; i <= 300; ++i)
        runBound(db(), u"Insert Into Line (Name, Amount, TotalMoney) Values (:n, :a, :m)"_s,
                 {{u":n"_s, i % 3 ? QVariant(u"x"_s) : QVariant()}, {u":a"_s, i * 0.5}, {u":m"_s, i * 1.25}});
    ListQuery query(u"Select Name, Amount, TotalMoney From Line Where 2>1"_s);
    // Drops just row 1, whose amount is exactly 0.5. The totals below therefore show that the
    // condition also applies to the summary.
    query.where(u"Amount > :min"_s, u":min"_s, 0.5);
    // The first list names the fields to add up, the second those to count. The results are keyed
    // by field name in lower case.
    const QVariantMap sums = query.summarize(db(), {u"Amount"_s, u"TotalMoney"_s}, {u"Name"_s});
    // 0.5 * 45,150 = 22,575, less the 0.5 of row 1.
    QCOMPARE(sums.value(u"amount"_s).toDouble(), 0.5 * (300 * 301 / 2) - 0.5);
    QCOMPARE(sums.value(u"totalmoney"_s).toDouble(), 1.25 * (300 * 301 / 2) - 1.25);
    // Row 1 had a name, so the count falls from 200 to 199.
    QCOMPARE(sums.value(u"name"_s).toInt(), 199); // null names are not counted
}

QTEST_MAIN(TestKitQuery)
#include "tst_kitquery.moc"
