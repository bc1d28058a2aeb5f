/*
 * Checks the text and number helpers with table-driven Qt tests. A slot ending in _data fills a
 * table of named rows, and the slot of the same name without that ending runs once for each row,
 * fetching the columns by name. Two tests touch state shared by the whole process:
 * decimalsFollowTheLoadedLengths() swaps the loaded decimal lengths and puts them back, and
 * dateFormats() applies the program's date formats before reading them. The other tests compare
 * return values.
 */
#include "client/data/format/decimallengths.h"
#include "client/data/format/fieldformat.h"
#include "client/data/text/pinyin.h"
#include "client/data/text/plainnumber.h"
#include "client/data/text/scramble.h"
#include "common/dateformats.h"
#include "common/version.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The test tables hold their cells by meta-type, so FieldClass must be known there before it can
// be a column.
Q_DECLARE_METATYPE(FieldClass)

class TestTextHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shortVersionText_data();
    void shortVersionText();
    void programVersionIsTheBuildVersion();
    void fieldClasses_data();
    void fieldClasses();
    void decimalsFollowTheLoadedLengths();
    void decimalFormats_data();
    void decimalFormats();
    void formatNumber_data();
    void formatNumber();
    void pinyinInitials_data();
    void pinyinInitials();
    void plainNumber_data();
    void plainNumber();
    void scrambleTwiceGivesTheTextBack_data();
    void scrambleTwiceGivesTheTextBack();
    void dateFormats();
};

void TestTextHelpers::shortVersionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shortText");
    QTest::newRow("four parts") << u"2.1.3.45"_s << u"2.13"_s;
    QTest::newRow("about box example") << u"1.0.1.0"_s << u"1.01"_s;
    QTest::newRow("zeros kept") << u"1.0.0.8"_s << u"1.00"_s;
    // With two parts the same rule leaves only the first: 3.7 loses its last part and no dot
    // remains.
    QTest::newRow("two parts") << u"3.7"_s << u"3"_s;
    QTest::newRow("no dot") << u"5"_s << u"5"_s;
    QTest::newRow("no version") << QString() << QString();
}

void TestTextHelpers::shortVersionText()
{
    QFETCH(QString, version);
    QFETCH(QString, shortText);
    QCOMPARE(ShortVersionText(version), shortText);
}

// PELDA_VERSION has to be a string literal for QStringLiteral to take it. Three dots mean four
// parts, the form that the first rows of shortVersionText_data() shorten.
void TestTextHelpers::programVersionIsTheBuildVersion()
{
    QCOMPARE(ProgramFileVersion(), QStringLiteral(PELDA_VERSION));
    QCOMPARE(ProgramFileVersion().count(u'.'), 3);
}

void TestTextHelpers::fieldClasses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<FieldClass>("expected");
    QTest::newRow("TotalPriceSum money") << u"TotalPriceSum"_s << FieldClass::Money;
    // Containing a money word is not enough: Balance alone and AccountBalance are money, while
    // BalanceDate and BalanceTypeName are not.
    QTest::newRow("BalanceDate not money") << u"BalanceDate"_s << FieldClass::None;
    QTest::newRow("BalanceTypeName") << u"BalanceTypeName"_s << FieldClass::None;
    QTest::newRow("IncomeScore") << u"IncomeScore"_s << FieldClass::None;
    QTest::newRow("payoutscore any case") << u"PAYOUTSCORE"_s << FieldClass::None;
    QTest::newRow("Balance") << u"Balance"_s << FieldClass::Money;
    QTest::newRow("AccountBalance") << u"AccountBalance"_s << FieldClass::Money;
    QTest::newRow("RealReceive") << u"RealReceive"_s << FieldClass::Money;
    // The name ends in Price as UnitPrice does, yet money wins, so the order in which the classes
    // are tried matters.
    QTest::newRow("CostPrice is money first") << u"CostPrice"_s << FieldClass::Money;
    QTest::newRow("UnitPrice price") << u"UnitPrice"_s << FieldClass::Price;
    QTest::newRow("StockPrice2") << u"StockPrice2"_s << FieldClass::Price;
    // Charge at the start of a name does not make a charge, while OtherCharge in the next row is
    // one.
    QTest::newRow("ChargeType keeps its format") << u"ChargeType"_s << FieldClass::None;
    QTest::newRow("OtherCharge") << u"OtherCharge"_s << FieldClass::Charge;
    QTest::newRow("AmountBack quantity") << u"AmountBack"_s << FieldClass::Quantity;
    QTest::newRow("RetainAmount") << u"RetainAmount"_s << FieldClass::Quantity;
    QTest::newRow("LowerStorage") << u"LowerStorage"_s << FieldClass::Quantity;
    QTest::newRow("TopStorage") << u"TopStorage"_s << FieldClass::Quantity;
    QTest::newRow("GoodsName") << u"GoodsName"_s << FieldClass::None;
    QTest::newRow("empty") << QString() << FieldClass::None;
}

void TestTextHelpers::fieldClasses()
{
    QFETCH(QString, field);
    QFETCH(FieldClass, expected);
    QCOMPARE(classifyField(field), expected);
}

// Three different lengths are loaded, 3 for quantities, 4 for prices and 1 for money, so a mix-up
// between classes shows as a wrong number. decimalLengths() returns the shared object itself,
// which is why it can be assigned to.
void TestTextHelpers::decimalsFollowTheLoadedLengths()
{
    const DecimalLengths saved = decimalLengths();
    decimalLengths() = DecimalLengths{3, 4, 1};
    QCOMPARE(decimalsFor(classifyField(u"AmountBack"_s)), 3);
    QCOMPARE(decimalsFor(classifyField(u"UnitPrice"_s)), 4);
    QCOMPARE(decimalsFor(classifyField(u"OtherCharge"_s)), 4); // charges show like prices
    QCOMPARE(decimalsFor(classifyField(u"TotalPriceSum"_s)), 1);
    // No class gives -1 and not 0, because 0 is a real setting meaning whole numbers.
    QCOMPARE(decimalsFor(FieldClass::None), -1);
    decimalLengths() = saved;
}

// Each format has a part for positive and, after the semicolon, one for negative numbers. With 0
// decimals the point must vanish as well as the zeros.
void TestTextHelpers::decimalFormats_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("excel");
    QTest::newRow("0") << 0 << u",0;-,0"_s << u"#,##0;-#,##0"_s;
    QTest::newRow("1") << 1 << u",0.0;-,0.0"_s << u"#,##0.0;-#,##0.0"_s;
    QTest::newRow("2") << 2 << u",0.00;-,0.00"_s << u"#,##0.00;-#,##0.00"_s;
    QTest::newRow("4") << 4 << u",0.0000;-,0.0000"_s << u"#,##0.0000;-#,##0.0000"_s;
}

void TestTextHelpers::decimalFormats()
{
    QFETCH(int, decimals);
    QFETCH(QString, display);
    QFETCH(QString, excel);
    QCOMPARE(DecimalDisplayFormat(decimals), display);
    QCOMPARE(DecimalExcelFormat(decimals), excel);
}

void TestTextHelpers::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << 1234.5 << 2 << u"1,234.50"_s;
    QTest::newRow("negative") << -98765.4 << 2 << u"-98,765.40"_s;
    // As a double 2.675 lies slightly below the half, so rounding the binary value would give
    // 2.67. The expected 2.68 follows the decimal digits as the user reads them.
    QTest::newRow("half up") << 2.675 << 2 << u"2.68"_s;
    QTest::newRow("no decimals") << 1234567.891 << 0 << u"1,234,568"_s;
    // -0.001 rounds to zero at two places, and the minus sign must go with the lost digits.
    QTest::newRow("no negative zero") << -0.001 << 2 << u"0.00"_s;
    QTest::newRow("four decimals") << 0.12345 << 4 << u"0.1235"_s;
}

void TestTextHelpers::formatNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // The leading colons reach the free function, since the test slot of the same name hides it
    // inside the class.
    QCOMPARE(::formatNumber(value, decimals), text);
}

void TestTextHelpers::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("闫a张") << u"闫a张"_s << u"YaZ"_s;
    // Level one of GB 2312 is sorted by pinyin, with 啊 first and 座 last, so these two rows test
    // both ends of the range.
    QTest::newRow("first of level one") << u"啊"_s << u"A"_s;
    QTest::newRow("last of level one") << u"座"_s << u"Z"_s;
    QTest::newRow("words") << u"进销存"_s << u"JXC"_s;
    // Level two is sorted by radical, so a character's place there says nothing about its initial.
    // 亍 is left out and only the Z of 张 remains.
    QTest::newRow("second level dropped") << u"亍张"_s << u"Z"_s;
    QTest::newRow("full-width sign dropped") << u"张，三"_s << u"ZS"_s;
    QTest::newRow("single bytes kept") << u"AB-12 x"_s << u"AB-12 x"_s;
    // Chinese characters turn into capitals while Latin letters keep their case and place: DY,
    // Adapter, SPQ.
    QTest::newRow("mixed") << u"电源Adapter适配器"_s << u"DYAdapterSPQ"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestTextHelpers::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(PinyinInitials(text), initials);
}

void TestTextHelpers::plainNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    QTest::newRow("12.5") << u"12.5"_s << true;
    QTest::newRow("1005") << u"1005"_s << true;
    QTest::newRow("0.5") << u"0.5"_s << true;
    QTest::newRow("10.5 one zero") << u"10.5"_s << true;
    QTest::newRow("1.2.3") << u"1.2.3"_s << false;
    QTest::newRow(".5") << u".5"_s << false;
    QTest::newRow("5.") << u"5."_s << false;
    // Refused although 10.5 and 1005 both pass, so a false result does not mean that the text is
    // no number.
    QTest::newRow("100.5 two zeros") << u"100.5"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks only") << u"   "_s << false;
    QTest::newRow("leading blank") << u" 12"_s << false;
    QTest::newRow("sign") << u"-1"_s << false;
    QTest::newRow("exponent") << u"1e5"_s << false;
    // Unicode counts these as digits too, so a check by QChar::isDigit() alone would let them
    // through.
    QTest::newRow("full-width digits") << u"１２"_s << false;
}

void TestTextHelpers::plainNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainNumber(text), plain);
}

void TestTextHelpers::scrambleTwiceGivesTheTextBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("latin") << u"secret"_s;
    // The only row starting with "aa", so it alone reaches the check on neighbouring letters.
    QTest::newRow("repeated letters") << u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
    QTest::newRow("chinese") << u"口令123"_s;
    QTest::newRow("long") << QString(300, u'x');
}

// One function both scrambles and restores, so it must be its own inverse and keep the length.
// Empty text has nothing to change and is left out of the check for a difference.
void TestTextHelpers::scrambleTwiceGivesTheTextBack()
{
    QFETCH(QString, text);
    const QString once = ScramblePassword(text);
    QCOMPARE(once.size(), text.size());
    QCOMPARE(ScramblePassword(once), text);
    if (!text.isEmpty())
        QVERIFY(once != text);
    // The key depends on the position: equal letters do not scramble alike.
    if (text.startsWith(u"aa"_s))
        QVERIFY(once[0] != once[1]);
}

void TestTextHelpers::dateFormats()
{
    ApplyDateFormats();
    QCOMPARE(::dateFormats().shortDate, u"yyyy-MM-dd"_s);
    // The quoted characters are literal text in a Qt date pattern; single M and d give 3月5日
    // without leading zeros.
    QCOMPARE(::dateFormats().longDate, u"yyyy'年'M'月'd'日'"_s);
    QCOMPARE(::dateFormats().shortTime, u"HH:mm:ss"_s);
    QCOMPARE(::dateFormats().longTime, u"HH:mm:ss"_s);
    // Every part after the year has one digit, so missing zero padding would show in the log text.
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    QCOMPARE(formatLogDateTime(when), u"2024-03-05 07:08:09"_s);
    QCOMPARE(when.date().toString(::dateFormats().longDate), u"2024年3月5日"_s);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
