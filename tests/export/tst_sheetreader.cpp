/*
 * Runs readFirstWorksheet() over stored fixtures, damaged copies and packages built on the spot,
 * and checks that a read ends either in the expected rows or in an error with a message and no
 * rows. Test input that is not a fixture goes through writeFile(), writePackage() or
 * writeRepeatedPackage() into one temporary folder shared by the whole run. These helpers report
 * failure with an empty path, which the tests check before they judge the reader. The package
 * builders need /usr/bin/python3. The date test skips files and calls the serial number conversion
 * directly.
 */
#include "client/data/spreadsheet/sheetcells_p.h"
#include "client/data/spreadsheet/sheetreader.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Qt Test runs the private slots in the order declared and calls each `_data` slot before the test
// of the same name. All tests write into the same folder, so a file name reused by a later test
// would replace the earlier file.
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
    void smallFilesThatInflateHugelyStopEarly_data();
    void smallFilesThatInflateHugelyStopEarly();
    void progressRunsAndCancelStops();
    void serialDates_data();
    void serialDates();

private:
    // FIXTURES_DIR has to be a plain string literal supplied by the build, because it is joined to
    // "/" at compile time. The path is not checked here; a missing fixture shows up as a failure
    // in the test that uses it.
    QString fixture(const QString &name) const { return QStringLiteral(FIXTURES_DIR "/") + name; }
    // Gives the full path of the written file, or an empty string when it can't be opened or takes
    // fewer bytes than given.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // A minimal package whose first sheet is `sheetXml`, zipped by Python's zipfile.
    QString writePackage(const QString &name, const QByteArray &sheetXml);
    // A package with shared strings: each part is a head, `unit` repeated `count` times and
    // a tail, written as a stream so a few hundred kilobytes can stand for gigabytes.
    QString writeRepeatedPackage(const QString &name, const QByteArray &stringsHead, const QByteArray &stringsUnit,
                                 qint64 stringsCount, const QByteArray &sheetHead, const QByteArray &sheetUnit,
                                 qint64 sheetCount);
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestSheetReader::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the tests, so no helper ever works with an
    // unusable folder.
    QVERIFY(m_dir.isValid());
}

QString TestSheetReader::writeFile(const QString &name, const QByteArray &bytes)
{
    // WriteOnly truncates, so damagedBytesNeverCrash() can write the same name 300 times without
    // old bytes staying behind. The file is closed as the function returns, before a caller opens
    // the path.
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

QString TestSheetReader::writePackage(const QString &name, const QByteArray &sheetXml)
{
    // The XML travels through a file because the 40 MB case would not fit on a command line. If
    // this write fails, the path is empty, z.write() raises and the function returns an empty
    // string.
    const QString sheetFile = writeFile(name + u".sheet.xml"_s, sheetXml);
    const QString out = m_dir.filePath(name);
    // The reader has to follow the chain from the sheet's r:id "rId1" to the relationship of that
    // Id and on to its target below xl/. There are no styles and no shared strings, so cells in
    // these packages must carry their own text or number.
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
    // With -c, sys.argv[0] is "-c" itself, so the output path is argv[1]. The arguments go to the
    // process as a list without a shell, so spaces and quotes need no escaping.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, out, sheetFile});
    // waitForFinished() is false on a time-out and also when Python could not be started; an
    // exception in the script gives a non-zero exit code. All three become an empty path.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QString();
    return out;
}

// Repeats each unit in blocks of 65536 and then writes the remainder, so memory holds one block
// rather than the whole part. For a count of 10,000,000 that is 152 blocks, or 9,961,472 units,
// and then 38,528 more.
QString TestSheetReader::writeRepeatedPackage(const QString &name, const QByteArray &stringsHead,
                                              const QByteArray &stringsUnit, qint64 stringsCount,
                                              const QByteArray &sheetHead, const QByteArray &sheetUnit,
                                              qint64 sheetCount)
{
    const QString out = m_dir.filePath(name);
    // force_zip64 is set because the size of a streamed part isn't known when it is opened, and
    // zipfile would otherwise refuse to pass its 2 GiB limit. The closing row tag is written only
    // when the sheet head opened a row; units that bring their own row elements close themselves.
    const QString script = uR"(
import sys, zipfile
out, sh, su, sc, wh, wu, wc = sys.argv[1:8]
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
wb = '<workbook ' + main + ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
rels = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="' + rel + 'worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="' + rel + 'sharedStrings" Target="sharedStrings.xml"/></Relationships>'
def stream(z, name, head, unit, count, tail):
    with z.open(name, 'w', force_zip64=True) as f:
        f.write(head.encode())
        block = (unit * 65536).encode()
        for _ in range(int(count) // 65536):
            f.write(block)
        f.write((unit * (int(count) % 65536)).encode())
        f.write(tail.encode())
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('xl/workbook.xml', wb)
    z.writestr('xl/_rels/workbook.xml.rels', rels)
    stream(z, 'xl/sharedStrings.xml', '<sst ' + main + '>' + sh, su, sc, '</sst>')
    stream(z, 'xl/worksheets/sheet1.xml', '<worksheet ' + main + '><sheetData>' + wh, wu, wc,
           ('</row>' if '<row' in wh else '') + '</sheetData></worksheet>')
)"_s;
    QProcess python;
    // The byte arrays are UTF-8 and are decoded here; the script encodes them as UTF-8 again. An
    // empty array still takes up one argument, which matters because the script unpacks exactly
    // seven values.
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s, script, out, QString::fromUtf8(stringsHead), QString::fromUtf8(stringsUnit),
                  QString::number(stringsCount), QString::fromUtf8(sheetHead), QString::fromUtf8(sheetUnit),
                  QString::number(sheetCount)});
    // The largest part is 60,000,000 units of 4 bytes, so 240 MB pass through the slowest
    // compression level; hence a longer wait than in writePackage().
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QString();
    return out;
}

void TestSheetReader::readsFirstSheet_data()
{
    QTest::addColumn<QString>("file");
    // Both formats hold the same table, so readsFirstSheet() compares them with one expected list.
    QTest::newRow("xlsx") << u"goods.xlsx"_s;
    QTest::newRow("xls") << u"goods.xls"_s;
}

void TestSheetReader::formulasGiveTheirResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"formulas.xlsx"_s;
    QTest::newRow("xls") << u"formulas.xls"_s;
}

// A formula cell must come back as the text of its result, not of the formula: a whole number
// without decimals and a boolean as TRUE.
void TestSheetReader::formulasGiveTheirResults()
{
    QFETCH(QString, file);
    const SheetReadResult result = readFirstWorksheet(fixture(file));
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.sheet.rows(), (QList<QStringList>{{u"a"_s, u"b"_s, u"sum"_s, u"flag"_s},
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
    // The fixed seed gives the same damage on every run, so a round that fails can be repeated.
    QRandomGenerator random(20240305);
    // The copy keeps the extension of the original, so the damaged bytes are read under the same
    // kind of name.
    const QString damaged = m_dir.filePath(u"damaged."_s + QFileInfo(file).suffix());
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the intact bytes, so damage does not pile up.
        QByteArray copy = bytes;
        // bounded(8) gives 0 to 7, so 1 to 8 bytes are overwritten. A new byte may equal the old
        // one or fall in a part the reader does not need, which is why a successful read is
        // accepted below.
        const int flips = 1 + int(random.bounded(8));
        for (int i = 0; i < flips; ++i)
            copy[random.bounded(int(copy.size()))] = char(random.bounded(256));
        QVERIFY(!writeFile(QFileInfo(damaged).fileName(), copy).isEmpty());
        const SheetReadResult result = readFirstWorksheet(damaged);
        // A crash or an endless read would break the run by itself; this line adds that a failed
        // read must explain itself.
        QVERIFY(result.ok() || !result.message.isEmpty());
    }
}

void TestSheetReader::readsFirstSheet()
{
    QFETCH(QString, file);
    const SheetReadResult result = readFirstWorksheet(fixture(file));
    QVERIFY2(result.ok(), qPrintable(result.message));
    // Values are compared as display text: dates in ISO form, date-times with a space before the
    // time, booleans in capitals and 35.5 without padding zeros. Cells without content are empty
    // strings in their place, so later columns don't shift.
    const QList<QStringList> expected = {
        {u"商品名称"_s, u"数量"_s, u"单价"_s, u"入库日期"_s, u"备注"_s, u"有效"_s, u"登记时间"_s},
        {u"电源适配器"_s, u"12"_s, u"35.5"_s, u"2024-03-05"_s, QString(), u"TRUE"_s, u"2024-03-05 14:30:00"_s},
        {u"数据线"_s, u"3"_s, u"1234567.891"_s, u"2023-12-31"_s, u"含税"_s, u"FALSE"_s, u"2023-12-31 08:00:05"_s},
        {u"键盘 \"Keyboard\""_s, u"-4.25"_s, u"0"_s, u"2024-02-29"_s, u"备注:'引号'"_s, u"TRUE"_s, QString()},
    };
    // The last row ends in an empty cell and still has seven entries, so the rows are expected to
    // be equally long.
    QCOMPARE(result.sheet.columnCount(), 7);
    QCOMPARE(result.sheet.rows(), expected);
    // The sheet has 4 rows and 7 columns; asking outside it must give an empty string.
    QCOMPARE(result.sheet.cell(9, 9), QString());
}

void TestSheetReader::brokenFilesGiveTheCause_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SheetReadError>("error");

    QFile goodXlsx(fixture(u"goods.xlsx"_s));
    QFile goodXls(fixture(u"goods.xls"_s));
    // QVERIFY returns from this function on failure, so no row is built from fixtures that could
    // not be read.
    QVERIFY(goodXlsx.open(QIODevice::ReadOnly) && goodXls.open(QIODevice::ReadOnly));
    const QByteArray xlsx = goodXlsx.readAll();
    const QByteArray xls = goodXls.readAll();
    QByteArray scrambled = xlsx;
    // The first and last 200 bytes stay intact, so the zip signature at the start and the end
    // record still look right and the damage lies between them. XOR with a non-zero value changes
    // each byte it touches.
    for (qsizetype i = 200; i < scrambled.size() - 200; i += 7)
        scrambled[i] = char(scrambled.at(i) ^ 0x5a);

    QTest::newRow("missing") << m_dir.filePath(u"nowhere.xlsx"_s) << SheetReadError::Missing;
    // The path exists but is a folder, so it must be told apart from a missing file.
    QTest::newRow("folder") << m_dir.path() << SheetReadError::Unreadable;
    // Writing zero bytes succeeds, so writeFile() returns a real path here and not its failure
    // value.
    QTest::newRow("empty file") << writeFile(u"empty.xls"_s, {}) << SheetReadError::Corrupt;
    // The content has to decide, not the extension.
    QTest::newRow("text named xls") << writeFile(u"notes.xls"_s, "名称,数量\n螺丝,3\n") << SheetReadError::Corrupt;
    // A zip keeps its directory at the end, so the first half has parts but no list of them.
    QTest::newRow("xlsx cut in half") << writeFile(u"half.xlsx"_s, xlsx.left(xlsx.size() / 2)) << SheetReadError::Corrupt;
    QTest::newRow("xlsx scrambled") << writeFile(u"scrambled.xlsx"_s, scrambled) << SheetReadError::Corrupt;
    QTest::newRow("xls cut in half") << writeFile(u"half.xls"_s, xls.left(xls.size() / 2)) << SheetReadError::Corrupt;
    QTest::newRow("xls with password") << fixture(u"locked.xls"_s) << SheetReadError::PasswordProtected;
}

void TestSheetReader::brokenFilesGiveTheCause()
{
    QFETCH(QString, file);
    QFETCH(SheetReadError, error);
    // Catches a failed writeFile() from the data function, which would otherwise look like a wrong
    // answer from the reader.
    QVERIFY(!file.isEmpty());
    const SheetReadResult result = readFirstWorksheet(file);
    QCOMPARE(result.error, error);
    QCOMPARE(result.message, sheetReadMessage(error));
    if (error != SheetReadError::None) {
        QVERIFY(result.message.endsWith(u",无法读取数据"_s));
        // A failed read must not hand over the rows it had gathered so far.
        QVERIFY(result.sheet.rows().isEmpty());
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
    // XFD is column 16,384, so a full grid up to this one cell would have 1,048,576 x 16,384
    // places, about 17 billion. The size has to be refused from the reference alone, as the XML is
    // tiny.
    QTest::newRow("one far corner cell")
        << head + "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>x</t></is></c></row>" + tail
        << SheetReadError::TooLarge;
    // A sheet in this format ends at row 1,048,576.
    QTest::newRow("row beyond the sheet")
        << head + "<row r=\"2000000\"><c r=\"A2000000\"><v>1</v></c></row>" + tail << SheetReadError::TooLarge;
    // A reference has its letters before its digits, so "1A" names no cell.
    QTest::newRow("bad reference") << head + "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>" + tail
                                   << SheetReadError::Corrupt;
    // The tail is left out, so the input ends inside the value.
    QTest::newRow("unclosed xml") << head + "<row r=\"1\"><c r=\"A1\"><v>1" << SheetReadError::Corrupt;
    // Without references, rows and cells take the next free position. The two text runs join into
    // one string, the phonetic text in rPh is dropped, and 2.50 is shown as 2.5. As the one good
    // package here, it also shows that the frame made by writePackage() is readable.
    QTest::newRow("inline strings and no references")
        << head + "<row><c t=\"inlineStr\"><is><r><t>螺</t></r><r><t>丝</t></r><rPh><t>luosi</t></rPh></is></c>"
                  "<c><v>2.50</v></c></row>" + tail
        << SheetReadError::None;
}

void TestSheetReader::capsStopHostilePackages()
{
    QFETCH(QByteArray, sheetXml);
    QFETCH(SheetReadError, error);
    // The tag names the file, so each row has its own: "zip bomb" becomes zip_bomb.xlsx.
    const QString file = writePackage(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".xlsx"_s,
                                      sheetXml);
    QVERIFY(!file.isEmpty());
    SheetReadLimits limits;
    // This is 8,388,608 bytes against the 41,943,040 spaces of the zip bomb. The other limits keep
    // their defaults.
    limits.maxInflatedBytes = 8 << 20;
    const SheetReadResult result = readFirstWorksheet(file, limits);
    QCOMPARE(result.error, error);
    if (error == SheetReadError::None)
        QCOMPARE(result.sheet.rows(), (QList<QStringList>{{u"螺丝"_s, u"2.5"_s}}));
}

void TestSheetReader::smallFilesThatInflateHugelyStopEarly_data()
{
    QTest::addColumn<QByteArray>("stringsUnit");
    QTest::addColumn<qint64>("stringsCount");
    QTest::addColumn<QByteArray>("sheetHead");
    QTest::addColumn<QByteArray>("sheetUnit");
    QTest::addColumn<qint64>("sheetCount");
    // Each is a few hundred kilobytes that would inflate to gigabytes of objects; the
    // default caps must stop it after a small part of its bytes.
    QTest::newRow("millions of shared strings") << QByteArray("<si><t>x</t></si>") << qint64(10'000'000)
                                                << QByteArray() << QByteArray() << qint64(0);
    // These cells have no reference, type or value, so the reader must stop although there is no
    // text to collect.
    QTest::newRow("millions of empty cells") << QByteArray() << qint64(0) << QByteArray("<row r=\"1\">")
                                             << QByteArray("<c/>") << qint64(60'000'000);
    // The string table has a single entry here; the load comes from the cells that all point to
    // index 0.
    QTest::newRow("one shared string in millions of cells")
        << QByteArray("<si><t>螺丝</t></si>") << qint64(1) << QByteArray("<row r=\"1\">")
        << QByteArray("<c t=\"s\"><v>0</v></c>") << qint64(10'000'000);
}

void TestSheetReader::smallFilesThatInflateHugelyStopEarly()
{
    QFETCH(QByteArray, stringsUnit);
    QFETCH(qint64, stringsCount);
    QFETCH(QByteArray, sheetHead);
    QFETCH(QByteArray, sheetUnit);
    QFETCH(qint64, sheetCount);
    const QString file = writeRepeatedPackage(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')
                                                  + u".xlsx"_s,
                                              {}, stringsUnit, stringsCount, sheetHead, sheetUnit, sheetCount);
    QVERIFY(!file.isEmpty());
    // Makes sure the package really is small, below 1,048,576 bytes; otherwise the test would
    // prove nothing about small files.
    QVERIFY(QFileInfo(file).size() < 1 << 20);
    int furthest = 0;
    // The callback gets a percentage and answers whether to go on; true never cancels, so the stop
    // must come from a limit.
    const SheetReadResult result = readFirstWorksheet(file, {}, [&](int percent) {
        furthest = std::max(furthest, percent);
        return true;
    });
    QCOMPARE(result.error, SheetReadError::TooLarge);
    QCOMPARE(result.message, u"文件中的数据太多,无法读取数据"_s);
    QCOMPARE(result.sheet.rowCount(), 0);
    // Stopping at the right error is not enough: less than a quarter of the work may have been
    // reported by then.
    QVERIFY2(furthest < 25, qPrintable(QString::number(furthest)));
}

void TestSheetReader::progressRunsAndCancelStops()
{
    // Strings and cells split across two parts: each alone is under the cap, both are not.
    const QString file = writeRepeatedPackage(u"two_halves.xlsx"_s, {}, QByteArray("<si><t>螺丝刀</t></si>"), 300'000,
                                              {}, QByteArray("<row><c t=\"s\"><v>7</v></c></row>"), 200'000);
    QVERIFY(!file.isEmpty());
    QList<int> seen;
    SheetReadLimits limits;
    const SheetReadResult whole = readFirstWorksheet(file, limits, [&](int percent) {
        seen << percent;
        return true;
    });
    QCOMPARE(whole.error, SheetReadError::None);
    QCOMPARE(whole.sheet.rowCount(), 200'000);
    QCOMPARE(whole.sheet.columnCount(), 1);
    // Row numbers start at 0, so this is the last row. Its cell points to string 7, which has the
    // same text as the other 299,999.
    QCOMPARE(whole.sheet.cell(199'999, 0), u"螺丝刀"_s);
    // This check also protects seen.last() below, which must not be called on an empty list.
    QVERIFY(seen.size() > 10);
    QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
    // The reader's last report stays below 100 even when the read succeeds.
    QVERIFY(seen.last() >= 90 && seen.last() <= 99);

    limits.maxInflatedBytes = 10'000'000; // strings 7.8 MB, cells 6.6 MB
    // The limit has to add up over the parts: 300,000 units of 25 bytes and 200,000 of 32 bytes
    // come to about 13.9 MB, while neither part reaches 10 MB.
    QCOMPARE(readFirstWorksheet(file, limits).error, SheetReadError::TooLarge);

    int calls = 0;
    // The first report of 30 or more answers false and cancels.
    const SheetReadResult stopped = readFirstWorksheet(file, {}, [&](int percent) {
        ++calls;
        return percent < 30;
    });
    QCOMPARE(stopped.error, SheetReadError::Cancelled);
    QCOMPARE(stopped.sheet.rowCount(), 0);
    // Fewer reports than in the full read show that the work stopped and was not merely labelled
    // as cancelled.
    QVERIFY(calls < seen.size());
}

void TestSheetReader::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("text");
    using SheetReading::NumberKind;
    QTest::newRow("first day") << 1.0 << int(NumberKind::Date) << false << u"1900-01-01"_s;
    // The 1900 system counts a 29 February 1900 that never existed as serial 60. So 59 is 28
    // February and 61 is 1 March, and the two sides of the gap need offsets that differ by one
    // day.
    QTest::newRow("before the false leap day") << 59.0 << int(NumberKind::Date) << false << u"1900-02-28"_s;
    QTest::newRow("after the false leap day") << 61.0 << int(NumberKind::Date) << false << u"1900-03-01"_s;
    QTest::newRow("1904 system") << 0.0 << int(NumberKind::Date) << true << u"1904-01-01"_s;
    // 0.75000001 of a day is 64,800.0009 seconds, which must not spill over into 18:00:01.
    QTest::newRow("time rounds to the second") << 0.75000001 << int(NumberKind::Time) << false << u"18:00:00"_s;
    // A whole serial has no time of day, so the date-time kind shows the date alone.
    QTest::newRow("date-time at midnight") << 45356.0 << int(NumberKind::DateTime) << false << u"2024-03-05"_s;
    // No date exists for a negative serial in this system, so the number itself is shown.
    QTest::newRow("out of range stays a number") << -3.0 << int(NumberKind::Date) << false << u"-3"_s;
}

void TestSheetReader::serialDates()
{
    QFETCH(double, serial);
    QFETCH(int, kind);
    QFETCH(bool, date1904);
    QFETCH(QString, text);
    // The kind travels through the test table as an int and is turned back into the enum here.
    QCOMPARE(SheetReading::serialDateText(serial, SheetReading::NumberKind(kind), date1904), text);
}

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
