/*
 * Checks the stored settings, the two logs and the field captions by changing rows through SQL or
 * a write function and reading them back. Each test starts from a newly created full database,
 * whose shipped rows several tests depend on. Decimal lengths and captions are held in process
 * memory and do not change with the database, so the tests load them again before comparing.
 */
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/format/decimallengths.h"
#include "client/data/format/fieldcaptions.h"
#include "client/data/schema/schema.h"
#include "client/data/settings/startupsettings.h"
#include "client/data/settings/sysconfig.h"
#include "client/data/settings/updatelog.h"
#include "client/data/settings/upgradelog.h"
#include "tests/support/testdb.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestDbSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void decimalLengthsComeFromTheSingleRow_data();
    void decimalLengthsComeFromTheSingleRow();
    void sysParamIsWrittenOnlyAfterItWasRead();
    void sysParamIntFallsBackOnBadText_data();
    void sysParamIntFallsBackOnBadText();
    void sysConfigFirstReaderFixesTheValue();
    void upgradeLogRecordsSteps();
    void updateLogUsesServerTimeAndFitsItsColumns();
    void fieldCaptionsFollowTheirRows();

private:
    QSqlDatabase db() const { return Database::connection(); }
    int count(const QString &sql) { return queryScalar(db(), sql).toInt(); }
};

// Qt Test calls this before each data row as well, so rows of a data-driven test do not see each
// other's changes.
void TestDbSettings::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(db());
}

void TestDbSettings::decimalLengthsComeFromTheSingleRow_data()
{
    QTest::addColumn<QString>("row");        // statement run first; empty: no row at all
    QTest::addColumn<QList<int>>("lengths"); // amount, price, money
    // Sets the amount alone and still expects 2 for price and money, so those two come from the
    // row created with the database.
    QTest::newRow("shipped") << u"Update DecimaLengthSet Set AmountLength = 2"_s << QList<int>{2, 2, 2};
    QTest::newRow("edited") << u"Update DecimaLengthSet Set AmountLength = 3, PriceLength = 4, MoneyLength = 1"_s << QList<int>{3, 4, 1};
    // A null length is read as 0, while the untouched money length keeps its 2.
    QTest::newRow("nulls") << u"Update DecimaLengthSet Set AmountLength = Null, PriceLength = Null"_s << QList<int>{0, 0, 2};
    QTest::newRow("empty table") << u"Delete From DecimaLengthSet"_s << QList<int>{0, 0, 0};
}

void TestDbSettings::decimalLengthsComeFromTheSingleRow()
{
    QFETCH(QString, row);
    QFETCH(QList<int>, lengths);
    runBound(db(), row);
    // No data row expects a 7, so a length that the load failed to overwrite is noticed, also when
    // the table is empty and zeros are expected.
    decimalLengths() = DecimalLengths{7, 7, 7};
    LoadDecimalLengths(db());
    QCOMPARE((QList<int>{decimalLengths().amount, decimalLengths().price, decimalLengths().money}), lengths);
}

void TestDbSettings::sysParamIsWrittenOnlyAfterItWasRead()
{
    // The first read returns the caller's default of 1 and adds a row with an empty value. The
    // default itself is not stored, so another caller may pass a different one, and reading again
    // adds no second row.
    QCOMPARE(ReadSysParamInt(db(), u"SalePriceType"_s, 1), 1);
    QCOMPARE(count(u"Select Count(*) From SysParam Where ParamName = 'SalePriceType'"_s), 1);
    QCOMPARE(QueryScalarText(db(), u"Select ParamValue From SysParam Where ParamName = 'SalePriceType'"_s), QString());
    QCOMPARE(ReadSysParam(db(), u"SalePriceType"_s), QString());
    QCOMPARE(count(u"Select Count(*) From SysParam"_s), 1);

    WriteSysParam(db(), u"SalePriceType"_s, u"3"_s);
    QCOMPARE(ReadSysParamInt(db(), u"SalePriceType"_s, 1), 3);

    WriteSysParam(db(), u"ShipmentBillFocusIndex"_s, u"2"_s); // never read: nothing to update
    QCOMPARE(count(u"Select Count(*) From SysParam"_s), 1);
    // Returns the default 1 and not the 2 written above, because that write found no row to
    // update.
    QCOMPARE(ReadSysParamInt(db(), u"ShipmentBillFocusIndex"_s, 1), 1);
}

void TestDbSettings::sysParamIntFallsBackOnBadText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << u"2"_s << 2;
    // Surrounding blanks are ignored, but "1.5" below is not cut to 1: text that is not a whole
    // number gives the default.
    QTest::newRow("blanks around") << u" 2 "_s << 2;
    QTest::newRow("empty") << QString() << 9;
    QTest::newRow("text") << u"二"_s << 9;
    QTest::newRow("decimal") << u"1.5"_s << 9;
}

void TestDbSettings::sysParamIntFallsBackOnBadText()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // The read creates the row; without it the write would change nothing and the fallback 9 would
    // come back in every case.
    ReadSysParam(db(), u"P"_s);
    WriteSysParam(db(), u"P"_s, stored);
    QCOMPARE(ReadSysParamInt(db(), u"P"_s, 9), expected);
}

void TestDbSettings::sysConfigFirstReaderFixesTheValue()
{
    // Unlike ReadSysParam(), this read stores the default it was given. The next reader passes "1"
    // and still gets "0", until a write replaces the value.
    QCOMPARE(ReadSysConfig(db(), u"Goods"_s, u"NotAllowRepeat"_s, u"0"_s), u"0"_s);
    QCOMPARE(ReadSysConfig(db(), u"Goods"_s, u"NotAllowRepeat"_s, u"1"_s), u"0"_s); // stored by the first read
    WriteSysConfig(db(), u"Goods"_s, u"NotAllowRepeat"_s, u"1"_s);
    QCOMPARE(ReadSysConfig(db(), u"Goods"_s, u"NotAllowRepeat"_s, u"0"_s), u"1"_s);
    QCOMPARE(count(u"Select Count(*) From SysConfig"_s), 1);

    // Quotes and a complete Delete statement must come back unchanged as data. The count of 2
    // afterwards shows that none of it ran as SQL.
    const QString quoted = u"O'Brien's \"A\" '); Delete From SysConfig; --"_s;
    WriteSysConfig(db(), u"Goods'"_s, u"Note"_s, quoted); // a missing item is added
    QCOMPARE(ReadSysConfig(db(), u"Goods'"_s, u"Note"_s, QString()), quoted);
    QCOMPARE(count(u"Select Count(*) From SysConfig"_s), 2);
}

void TestDbSettings::upgradeLogRecordsSteps()
{
    QVERIFY(IsUpgradeLogged(db(), u"2010032201"_s)); // shipped with a new database
    QVERIFY(!IsUpgradeLogged(db(), u"2099010101"_s));
    WriteUpgradeLog(db(), u"2099010101"_s, u"测试步骤"_s);
    QVERIFY(IsUpgradeLogged(db(), u"2099010101"_s));
    QCOMPARE(QueryScalarText(db(), u"Select LogTitle From DBUpdateLog Where LogCode = '2099010101'"_s), u"测试步骤"_s);
    QCOMPARE(queryScalar(db(), u"Select LogDate From DBUpdateLog Where LogCode = '2099010101'"_s).toDate(), QDate::currentDate());
}

void TestDbSettings::updateLogUsesServerTimeAndFitsItsColumns()
{
    WriteUpdateLog(db(), 0, 1, u"StockDetail"_s, u"DetailID"_s, u"17"_s, u"GoodsID"_s, u"5"_s, u"3"_s, u"合并商品"_s);
    QSqlQuery row = runForward(db(), u"Select OperID, UserID, TableName, PriKeyName, PriKeyValue, UpdateFieldName, OldValue, NewValue, Remark, AddDate From UpdateLog"_s);
    QVERIFY(row.next());
    QStringList values;
    // The first nine columns are compared as text. The tenth, AddDate, varies from run to run, so
    // it is checked separately and may differ from the local clock by less than 120 seconds.
    for (int i = 0; i < 9; ++i)
        values << row.value(i).toString();
    QCOMPARE(values, (QStringList{u"0"_s, u"1"_s, u"StockDetail"_s, u"DetailID"_s, u"17"_s, u"GoodsID"_s, u"5"_s, u"3"_s, u"合并商品"_s}));
    QVERIFY(qAbs(row.value(9).toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
    // Ends the open select before the same connection writes again.
    row.finish();

    // Of the 300 characters given as the old value, 100 are kept. The limit counts characters, not
    // bytes, as these take three bytes each in UTF-8.
    WriteUpdateLog(db(), 0, 1, QString(80, u'表'), u"k"_s, u"v"_s, u"f"_s, QString(300, u'旧'), u"n"_s, QString(300, u'注'));
    QCOMPARE(QueryScalarText(db(), u"Select OldValue From UpdateLog Where PriKeyName = 'k'"_s).size(), 100);
}

void TestDbSettings::fieldCaptionsFollowTheirRows()
{
    // Captions are looked up by field name in lower case, whatever the spelling of the column.
    LoadGoodFieldCustom(db());
    QCOMPARE(goodFieldCaptions().value(u"goodsname"_s), u"商品名称"_s);
    QCOMPARE(goodFieldCaptions().value(u"stockprice"_s), u"参考进价"_s);
    QCOMPARE(customFieldCaptions().value(u"customfield10"_s), u"自定义字段十"_s);

    runBound(db(), u"Update GoodFieldCustom Set GoodsName = '品名', Spec = Null"_s);
    runBound(db(), u"Update CustomField Set FieldName3 = '材质'"_s);
    // The captions are loaded again after the rows changed. A field whose caption is null must
    // have no entry at all, rather than an empty caption.
    LoadGoodFieldCustom(db());
    QCOMPARE(goodFieldCaptions().value(u"goodsname"_s), u"品名"_s);
    QVERIFY(!goodFieldCaptions().contains(u"spec"_s)); // the grid keeps its own caption
    QCOMPARE(customFieldCaptions().value(u"customfield3"_s), u"材质"_s);
}

QTEST_GUILESS_MAIN(TestDbSettings)
#include "tst_dbsettings.moc"
