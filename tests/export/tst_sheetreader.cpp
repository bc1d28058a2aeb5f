#include "client/data/spreadsheet/sheetcells_p.h"
#include "client/data/spreadsheet/sheetreader.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSheetReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsFirstSheet_data();
    void readsFirstSheet();
    void formulasGiveTheirResults_data();
    void formulasGiveTheirResults();
    void damagedBytesNeverCrash_data();
    void damagedBytesNeverCrash();
    void brokenFilesGiveTheCause_data();
    void brokenFilesGiveTheCause();
    void capsStopHostilePackages_data();
    void capsStopHostilePackages();
    void serialDates_data();
    void serialDates();

private:
    QString fixture(const QString &name) const { return QStringLiteral(FIXTURES_DIR "/") + name; }
    QString writeFile(const QString &name, const QByteArray &bytes);
    // A minimal package whose first sheet is `sheetXml`, zipped by Python's zipfile.
    QString writePackage(const QString &name, const QByteArray &sheetXml);
    QTemporaryDir m_dir;
};

void TestSheetReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestSheetReader::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

QString TestSheetReader::writePackage(const QString &name, const QByteArray &sheetXml)
{
    const QString sheetFile = writeFile(name + u".sheet.xml"_s, sheetXml);
    const QString out = m_dir.filePath(name);
    const QString script = uR"(
import sys, zipfile
out, sheet = sys.argv[1], sys.argv[2]
wb = '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'
rels = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', wb)
    z.writestr('xl/_rels/workbook.xml.rels', rels)
    z.write(sheet, 'xl/worksheets/sheet1.xml')
)"_s;
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, out, sheetFile});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QString();
    return out;
}

void TestSheetReader::readsFirstSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"goods.xlsx"_s;
    QTest::newRow("xls") << u"goods.xls"_s;
}

void TestSheetReader::formulasGiveTheirResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"formulas.xlsx"_s;
    QTest::newRow("xls") << u"formulas.xls"_s;
}

void TestSheetReader::formulasGiveTheirResults()
{
    QFETCH(QString, file);
    const SheetReadResult result = readFirstWorksheet(fixture(file));
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.sheet.rows, (QList<QStringList>{{u"a"_s, u"b"_s, u"sum"_s, u"flag"_s},
                                                    {u"2"_s, u"3"_s, u"6"_s, u"TRUE"_s}}));
}

void TestSheetReader::damagedBytesNeverCrash_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"goods.xlsx"_s;
    QTest::newRow("xls") << u"goods.xls"_s;
}

void TestSheetReader::damagedBytesNeverCrash()
{
    // Flipped bytes anywhere in a real workbook: every read must end, with data or a cause.
    QFETCH(QString, file);
    QFile original(fixture(file));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    QRandomGenerator random(20240305);
    const QString damaged = m_dir.filePath(u"damaged."_s + QFileInfo(file).suffix());
    for (int round = 0; round < 300; ++round) {
        QByteArray copy = bytes;
        const int flips = 1 + int(random.bounded(8));
        for (int i = 0; i < flips; ++i)
            copy[random.bounded(int(copy.size()))] = char(random.bounded(256));
        QVERIFY(!writeFile(QFileInfo(damaged).fileName(), copy).isEmpty());
        const SheetReadResult result = readFirstWorksheet(damaged);
        QVERIFY(result.ok() || !result.message.isEmpty());
    }
}

void TestSheetReader::readsFirstSheet()
{
    QFETCH(QString, file);
    const SheetReadResult result = readFirstWorksheet(fixture(file));
    QVERIFY2(result.ok(), qPrintable(result.message));
    const QList<QStringList> expected = {
        {u"商品名称"_s, u"数量"_s, u"单价"_s, u"入库日期"_s, u"备注"_s, u"有效"_s, u"登记时间"_s},
        {u"电源适配器"_s, u"12"_s, u"35.5"_s, u"2024-03-05"_s, QString(), u"TRUE"_s, u"2024-03-05 14:30:00"_s},
        {u"数据线"_s, u"3"_s, u"1234567.891"_s, u"2023-12-31"_s, u"含税"_s, u"FALSE"_s, u"2023-12-31 08:00:05"_s},
        {u"键盘 \"Keyboard\""_s, u"-4.25"_s, u"0"_s, u"2024-02-29"_s, u"备注:'引号'"_s, u"TRUE"_s, QString()},
    };
    QCOMPARE(result.sheet.columnCount, 7);
    QCOMPARE(result.sheet.rows, expected);
    QCOMPARE(result.sheet.cell(9, 9), QString());
}

void TestSheetReader::brokenFilesGiveTheCause_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SheetReadError>("error");

    QFile goodXlsx(fixture(u"goods.xlsx"_s));
    QFile goodXls(fixture(u"goods.xls"_s));
    QVERIFY(goodXlsx.open(QIODevice::ReadOnly) && goodXls.open(QIODevice::ReadOnly));
    const QByteArray xlsx = goodXlsx.readAll();
    const QByteArray xls = goodXls.readAll();
    QByteArray scrambled = xlsx;
    for (qsizetype i = 200; i < scrambled.size() - 200; i += 7)
        scrambled[i] = char(scrambled.at(i) ^ 0x5a);

    QTest::newRow("missing") << m_dir.filePath(u"nowhere.xlsx"_s) << SheetReadError::Missing;
    QTest::newRow("folder") << m_dir.path() << SheetReadError::Unreadable;
    QTest::newRow("empty file") << writeFile(u"empty.xls"_s, {}) << SheetReadError::Corrupt;
    QTest::newRow("text named xls") << writeFile(u"notes.xls"_s, "名称,数量\n螺丝,3\n") << SheetReadError::Corrupt;
    QTest::newRow("xlsx cut in half") << writeFile(u"half.xlsx"_s, xlsx.left(xlsx.size() / 2)) << SheetReadError::Corrupt;
    QTest::newRow("xlsx scrambled") << writeFile(u"scrambled.xlsx"_s, scrambled) << SheetReadError::Corrupt;
    QTest::newRow("xls cut in half") << writeFile(u"half.xls"_s, xls.left(xls.size() / 2)) << SheetReadError::Corrupt;
    QTest::newRow("xls with password") << fixture(u"locked.xls"_s) << SheetReadError::PasswordProtected;
}

void TestSheetReader::brokenFilesGiveTheCause()
{
    QFETCH(QString, file);
    QFETCH(SheetReadError, error);
    QVERIFY(!file.isEmpty());
    const SheetReadResult result = readFirstWorksheet(file);
    QCOMPARE(result.error, error);
    QCOMPARE(result.message, sheetReadMessage(error));
    if (error != SheetReadError::None) {
        QVERIFY(result.message.endsWith(u",无法读取数据"_s));
        QVERIFY(result.sheet.rows.isEmpty());
    }
}

void TestSheetReader::capsStopHostilePackages_data()
{
    QTest::addColumn<QByteArray>("sheetXml");
    QTest::addColumn<SheetReadError>("error");

    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    // 40 MB of whitespace deflates to a few dozen KB: more than the 8 MB cap lets through.
    QTest::newRow("zip bomb") << head + QByteArray(40 << 20, ' ') + tail << SheetReadError::TooLarge;
    QTest::newRow("one far corner cell")
        << head + "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>x</t></is></c></row>" + tail
        << SheetReadError::TooLarge;
    QTest::newRow("row beyond the sheet")
        << head + "<row r=\"2000000\"><c r=\"A2000000\"><v>1</v></c></row>" + tail << SheetReadError::TooLarge;
    QTest::newRow("bad reference") << head + "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>" + tail
                                   << SheetReadError::Corrupt;
    QTest::newRow("unclosed xml") << head + "<row r=\"1\"><c r=\"A1\"><v>1" << SheetReadError::Corrupt;
    QTest::newRow("inline strings and no references")
        << head + "<row><c t=\"inlineStr\"><is><r><t>螺</t></r><r><t>丝</t></r><rPh><t>luosi</t></rPh></is></c>"
                  "<c><v>2.50</v></c></row>" + tail
        << SheetReadError::None;
}

void TestSheetReader::capsStopHostilePackages()
{
    QFETCH(QByteArray, sheetXml);
    QFETCH(SheetReadError, error);
    const QString file = writePackage(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".xlsx"_s,
                                      sheetXml);
    QVERIFY(!file.isEmpty());
    SheetReadLimits limits;
    limits.maxInflatedBytes = 8 << 20;
    const SheetReadResult result = readFirstWorksheet(file, limits);
    QCOMPARE(result.error, error);
    if (error == SheetReadError::None)
        QCOMPARE(result.sheet.rows, (QList<QStringList>{{u"螺丝"_s, u"2.5"_s}}));
}

void TestSheetReader::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("text");
    using SheetReading::NumberKind;
    QTest::newRow("first day") << 1.0 << int(NumberKind::Date) << false << u"1900-01-01"_s;
    QTest::newRow("before the false leap day") << 59.0 << int(NumberKind::Date) << false << u"1900-02-28"_s;
    QTest::newRow("after the false leap day") << 61.0 << int(NumberKind::Date) << false << u"1900-03-01"_s;
    QTest::newRow("1904 system") << 0.0 << int(NumberKind::Date) << true << u"1904-01-01"_s;
    QTest::newRow("time rounds to the second") << 0.75000001 << int(NumberKind::Time) << false << u"18:00:00"_s;
    QTest::newRow("date-time at midnight") << 45356.0 << int(NumberKind::DateTime) << false << u"2024-03-05"_s;
    QTest::newRow("out of range stays a number") << -3.0 << int(NumberKind::Date) << false << u"-3"_s;
}

void TestSheetReader::serialDates()
{
    QFETCH(double, serial);
    QFETCH(int, kind);
    QFETCH(bool, date1904);
    QFETCH(QString, text);
    QCOMPARE(SheetReading::serialDateText(serial, SheetReading::NumberKind(kind), date1904), text);
}

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
