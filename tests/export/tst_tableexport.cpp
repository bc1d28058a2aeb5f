/*
 * Exports small tables with exportTableToXlsx() and checks the files through openpyxl, so a
 * mistake in the writer can't be hidden by a matching one in a reader of the same program. The
 * exporter asks a callback for each value by row and column and takes the number of decimals from
 * the shared decimalLengths(), which init() resets before each test. readBack() turns a workbook
 * into JSON and cellAt() picks cells from it, with the captions in row 0 and the data from row 1.
 * Other tests cover the format chosen by field name, failed writes and the replacement of an
 * existing file.
 */
#include "client/data/format/decimallengths.h"
#include "client/data/spreadsheet/tableexport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads a workbook back with openpyxl, an independent reader: per cell its value, type and
// number format, plus the sheet's font and column width.
QJsonObject readBack(const QString &file)
{
    // Rows and max_row are taken before Z99 is touched, because openpyxl creates a cell on access
    // and would then report 99 rows. A cell created this way has the workbook's default style, so
    // far_font shows the default font. Dates become ISO text since JSON has no date type.
    const QString script = uR"(
import sys, json, openpyxl, datetime
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, (datetime.date, datetime.datetime)): v = v.isoformat()
        cells.append({'v': v, 't': c.data_type, 'f': c.number_format})
    rows.append(cells)
a1 = ws['A1']
print(json.dumps({'rows': rows, 'max_row': ws.max_row, 'font': a1.font.name, 'size': a1.font.sz,
                  'far_font': ws['Z99'].font.name, 'width': ws.column_dimensions['A'].width}))
)"_s;
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    // json.dumps() escapes non-ASCII characters, so Chinese text survives whatever encoding Python
    // uses for its output.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Indexes start at 0. A place outside the sheet gives an empty object, whose values are undefined
// and not null.
QJsonObject cellAt(const QJsonObject &sheet, int row, int column)
{
    return sheet.value(u"rows"_s).toArray().at(row).toArray().at(column).toObject();
}

}

class TestTableExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each of its data rows. Without it, the three price
    // decimals set in writesCaptionsValuesAndFormats() would leak into later tests.
    void init() { decimalLengths() = DecimalLengths(); }
    void formatsByFieldName_data();
    void formatsByFieldName();
    void writesCaptionsValuesAndFormats();
    void emptyDataSetWritesOnlyCaptions();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void replacesAnExistingFileWhole();

private:
    QTemporaryDir m_dir;
};

void TestTableExport::formatsByFieldName_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("money");
    QTest::addColumn<QString>("format");
    // The part after the semicolon is the format for negative numbers. With 0 decimals the point
    // goes as well, as the next row shows.
    QTest::newRow("money, 2") << u"TotalMoney"_s << 2 << u"#,##0.00;-#,##0.00"_s;
    QTest::newRow("money, 0") << u"Gain"_s << 0 << u"#,##0;-#,##0"_s;
    // The money column of this table sets only the money decimals, so the price format rests on
    // the default restored by init().
    QTest::newRow("price") << u"AvePrice"_s << 2 << u"#,##0.00;-#,##0.00"_s;
    QTest::newRow("quantity") << u"LowerStorage"_s << 2 << u"#,##0.00;-#,##0.00"_s;
    QTest::newRow("balance is text") << u"Balance"_s << 2 << u"@"_s;
    // The word is found anywhere in the name and in any case, and it wins over the "Total" that
    // also begins the money field above.
    QTest::newRow("balance any case") << u"TotalBALANCE"_s << 2 << u"@"_s;
    QTest::newRow("plain text") << u"GoodsName"_s << 2 << u"@"_s;
    QTest::newRow("charge is text") << u"OtherCharge"_s << 2 << u"@"_s;
}

void TestTableExport::formatsByFieldName()
{
    QFETCH(QString, field);
    QFETCH(int, money);
    QFETCH(QString, format);
    decimalLengths().money = money;
    QCOMPARE(excelFormatForField(field), format);
}

void TestTableExport::writesCaptionsValuesAndFormats()
{
    // Price gets 3 decimals while money keeps its default, so a format that used the wrong setting
    // would show up below.
    decimalLengths().price = 3;
    const QList<ExportField> fields = {{u"RecId"_s, u"序号"_s},        {u"GoodsName"_s, u"商品名称"_s},
                                       {u"TotalMoney"_s, u"销售金额"_s}, {u"Price"_s, u"单价"_s},
                                       {u"Balance"_s, u"余额"_s},        {u"StockDate"_s, u"入库日期"_s}};
    // The values mix the ways data can arrive: numbers, a number given as text, dates, and null
    // values that must become empty cells.
    const QList<QVariantList> rows = {
        {1, u"电源适配器"_s, 1234567.891, u"12.5"_s, 1500.25, QDate(2024, 3, 5)},
        {2, u"数据线 \"A\""_s, -98765.4, QVariant(), u"-20"_s, QVariant()},
    };
    const QString file = m_dir.filePath(u"销售日报(2024-03-05).xlsx"_s);
    QList<int> progress;
    // The callbacks read `rows` and `progress` by reference, so both have to outlive the call.
    const TableExportResult result = exportTableToXlsx(
        file, fields, int(rows.size()), [&](int r, int c) { return rows.at(r).at(c); },
        [&](int done) { progress.append(done); });
    QVERIFY2(result.ok, qPrintable(result.message));
    // Progress is the count of finished rows, reported once per row and without the caption row.
    QCOMPARE(progress, (QList<int>{1, 2}));

    const QJsonObject sheet = readBack(file);
    QCOMPARE(sheet.value(u"max_row"_s).toInt(), 3);
    QCOMPARE(sheet.value(u"font"_s).toString(), u"宋体"_s);
    QCOMPARE(sheet.value(u"far_font"_s).toString(), u"宋体"_s); // the whole sheet, not only written cells
    QCOMPARE(sheet.value(u"size"_s).toDouble(), 10.0);
    // A tolerance of one unit, as the width stored in the file need not be exactly 12.
    QVERIFY(qAbs(sheet.value(u"width"_s).toDouble() - 12) < 1);
    for (int c = 0; c < fields.size(); ++c)
        QCOMPARE(cellAt(sheet, 0, c).value(u"v"_s).toString(), fields.at(c).caption);

    const QJsonObject money = cellAt(sheet, 1, 2);
    QCOMPARE(money.value(u"t"_s).toString(), u"n"_s);
    QCOMPARE(money.value(u"v"_s).toDouble(), 1234567.891);
    QCOMPARE(money.value(u"f"_s).toString(), u"#,##0.00;-#,##0.00"_s);
    QCOMPARE(cellAt(sheet, 2, 2).value(u"v"_s).toDouble(), -98765.4);

    const QJsonObject price = cellAt(sheet, 1, 3); // a number given as text is still a number
    QCOMPARE(price.value(u"v"_s).toDouble(), 12.5);
    QCOMPARE(price.value(u"f"_s).toString(), u"#,##0.000;-#,##0.000"_s);
    // isNull() holds only for a cell that was read and has no value; a cell missing from the JSON
    // would be undefined and fail here.
    QVERIFY(cellAt(sheet, 2, 3).value(u"v"_s).isNull());

    // The balance was given once as the number 1500.25 and once as the text "-20"; both must be
    // stored as text with the text format.
    for (int r = 1; r <= 2; ++r) {
        const QJsonObject balance = cellAt(sheet, r, 4);
        QCOMPARE(balance.value(u"t"_s).toString(), u"s"_s);
        QCOMPARE(balance.value(u"f"_s).toString(), u"@"_s);
    }
    QCOMPARE(cellAt(sheet, 1, 4).value(u"v"_s).toString(), u"1500.25"_s);
    QCOMPARE(cellAt(sheet, 2, 4).value(u"v"_s).toString(), u"-20"_s);

    QCOMPARE(cellAt(sheet, 1, 0).value(u"v"_s).toString(), u"1"_s); // row numbers are text like the rest
    QCOMPARE(cellAt(sheet, 1, 1).value(u"v"_s).toString(), u"电源适配器"_s);
    QCOMPARE(cellAt(sheet, 2, 1).value(u"v"_s).toString(), u"数据线 \"A\""_s);
    // A true date cell would come back as "2024-03-05T00:00:00", so this comparison also proves
    // that the date was stored as text.
    QCOMPARE(cellAt(sheet, 1, 5).value(u"v"_s).toString(), u"2024-03-05"_s);
    QCOMPARE(cellAt(sheet, 1, 5).value(u"f"_s).toString(), u"@"_s);
}

void TestTableExport::emptyDataSetWritesOnlyCaptions()
{
    const QString file = m_dir.filePath(u"empty.xlsx"_s);
    // With a row count of 0 the file must still be a readable workbook with one caption row.
    const TableExportResult result = exportTableToXlsx(file, {{u"GoodsName"_s, u"商品名称"_s}, {u"Amount"_s, u"数量"_s}},
                                                       0, [](int, int) { return QVariant(); });
    QVERIFY2(result.ok, qPrintable(result.message));
    const QJsonObject sheet = readBack(file);
    QCOMPARE(sheet.value(u"max_row"_s).toInt(), 1);
    QCOMPARE(cellAt(sheet, 0, 1).value(u"v"_s).toString(), u"数量"_s);
}

void TestTableExport::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing folder") << m_dir.filePath(u"no/such/folder/out.xlsx"_s);
    QTest::newRow("target is a folder") << m_dir.path();
}

void TestTableExport::failedWriteLeavesNothing()
{
    QFETCH(QString, file);
    // Hidden files are listed too, so a partial file under a dotted name would be noticed in the
    // comparison at the end.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    const TableExportResult result = exportTableToXlsx(file, {{u"GoodsName"_s, u"商品名称"_s}}, 1,
                                                       [](int, int) { return u"螺丝"_s; });
    QVERIFY(!result.ok);
    QVERIFY(result.message.startsWith(u"无法"_s));
    // The message has to name the full path in the platform's own notation, so the user can see
    // which file failed.
    QVERIFY(result.message.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void TestTableExport::replacesAnExistingFileWhole()
{
    const QString file = m_dir.filePath(u"again.xlsx"_s);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old content is much longer than a workbook with one value. Writing over it without
    // replacing it would leave old bytes behind the new ones.
    old.write(QByteArray(100000, 'x'));
    // Closing flushes the old bytes to disk before the export starts.
    old.close();
    const TableExportResult result = exportTableToXlsx(file, {{u"Amount"_s, u"数量"_s}}, 1,
                                                       [](int, int) { return 3; });
    QVERIFY2(result.ok, qPrintable(result.message));
    const QJsonObject sheet = readBack(file);
    QCOMPARE(cellAt(sheet, 1, 0).value(u"v"_s).toDouble(), 3.0);
    // A finished export leaves no hidden .part file. The folder is shared, so leftovers of the
    // earlier tests would be found here too.
    QVERIFY(QDir(m_dir.path()).entryList({u".*.part"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestTableExport)
#include "tst_tableexport.moc"
