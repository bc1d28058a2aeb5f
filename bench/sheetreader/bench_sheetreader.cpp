/*
 * Times readFirstWorksheet and measures its peak memory on three generated workbooks: an ordinary
 * one of a million cells that has to be read, and two small packages that inflate enormously and
 * have to be refused as too large. The benchmarks pass a file and the expected error to readOnce,
 * which resets the kernel's peak figure, reads, and reports the difference. A workbook is written
 * when it is first asked for, ahead of the timed loop, and found on disk after that. The directory
 * belongs to main, which has to set the shared pointer before the benchmarks run. The memory
 * figures come from /proc, so they need Linux.
 */
#include "client/data/spreadsheet/sheetreader.h"
#include "client/data/spreadsheet/workbookwriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <malloc.h>

#include <cstdio>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Borrowed from main's stack; the workbook builders dereference it without a check.
QTemporaryDir *folder = nullptr;

// A kilobyte figure from /proc/self/status, e.g. "VmHWM" (the peak resident size).
qint64 statusKb(const char *key)
{
    // Callers here pass the key with its colon, so in "VmRSS:\t  5120 kB" the extra character
    // skipped is the tab; trimming and splitting at the space then leave 5120. A missing key or
    // unreadable file gives 0.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the text is read in one go; a loop on atEnd() would
    // stop before the first line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Resets the peak resident size to the current one, so each read measures its own peak.
void resetPeak()
{
    // Freed heap the allocator kept would otherwise count as resident before the read.
    malloc_trim(0);
    // QFile would ask to truncate, which the proc file refuses.
    if (FILE *clear = std::fopen("/proc/self/clear_refs", "w")) {
        // Writing 5 makes the kernel set VmHWM back to the present VmRSS. If the file can't be
        // opened, the old peak stands and the next read may report more than it used.
        std::fputs("5", clear);
        std::fclose(clear);
    }
}

// 100,000 rows of 10 columns: a title row, then goods names (many repeated, as in a real
// price list), codes, quantities, prices, dates and remarks.
QString realSheet()
{
    // The file's existence serves as the cache, so later calls return at once.
    const QString file = folder->filePath(u"million.xlsx"_s);
    if (QFileInfo::exists(file))
        return file;
    WorkbookWriter writer(file);
    const int date = writer.addStyle(u"yyyy-mm-dd"_s);
    const QStringList titles = {u"商品编号"_s, u"商品名称"_s, u"规格"_s, u"单位"_s, u"数量"_s,
                                u"单价"_s, u"金额"_s, u"入库日期"_s, u"仓库"_s, u"备注"_s};
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(0, c, titles.at(c));
    // Row 0 holds the titles, so 99,999 data rows make up the 100,000 rows, or 1,000,000 cells.
    for (int r = 1; r < 100'000; ++r) {
        writer.writeText(r, 0, u"SP%1"_s.arg(r, 6, 10, QChar(u'0')));
        // 5,000 different names, each on about 20 rows, while the codes and remarks differ on
        // every row.
        writer.writeText(r, 1, u"电源适配器%1型"_s.arg(r % 5000));
        writer.writeText(r, 2, u"%1V/%2A"_s.arg(5 + r % 20).arg(1 + r % 4));
        writer.writeText(r, 3, r % 3 ? u"个"_s : u"箱"_s);
        writer.writeNumber(r, 4, r % 250);
        // Eighths are exact in binary: row 1001 costs 12.5 + 1 / 8 = 12.625. The amount two
        // columns on repeats this formula, so change both together.
        writer.writeNumber(r, 5, 12.5 + r % 1000 / 8.0);
        writer.writeNumber(r, 6, (r % 250) * (12.5 + r % 1000 / 8.0));
        // Dates are stored as day numbers, 45000 being 2023-03-15; the style is what makes the
        // cell a date.
        writer.writeNumber(r, 7, 45000 + r % 700, date);
        writer.writeText(r, 8, u"第%1仓库"_s.arg(1 + r % 9));
        writer.writeText(r, 9, u"批次%1 含税,运费另计"_s.arg(r));
    }
    if (!writer.commit())
        throw std::runtime_error(writer.errorText().toStdString());
    return file;
}

// A package of `parts`, each a head, `unit` repeated `count` times, and a tail: a few
// hundred kilobytes on disk that inflate to hundreds of megabytes.
struct Part
{
    const char *name;
    QByteArray head;
    QByteArray unit;
    qint64 count = 0;
    QByteArray tail;
};

QString writeBomb(const QString &name, const QList<Part> &parts)
{
    const QString file = folder->filePath(name);
    if (QFileInfo::exists(file))
        return file;
    zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create the bomb");
    for (const Part &part : parts) {
        // Level 9 packs the repetition as tightly as deflate can, and the final 1 selects zip64,
        // which lets a part grow beyond 4 GB.
        zipOpenNewFileInZip64(zip, part.name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
        zipWriteInFileInZip(zip, part.head.constData(), unsigned(part.head.size()));
        // Units are written 4,096 at a time to save calls, which rounds the count up to whole
        // blocks: 50,000,000 becomes 12,208 blocks, or 50,003,968 units. A count of 0 writes just
        // head and tail.
        QByteArray block;
        for (int i = 0; i < 4096; ++i)
            block += part.unit;
        for (qint64 i = 0; i < part.count; i += 4096)
            zipWriteInFileInZip(zip, block.constData(), unsigned(block.size()));
        zipWriteInFileInZip(zip, part.tail.constData(), unsigned(part.tail.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return file;
}

// Has to stay above Workbook, whose initialiser uses it: globals in one source file are
// initialised in order of definition.
const QByteArray Main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray Workbook = "<workbook " + Main
    + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId1 is the id the workbook part gives its sheet, and the targets are relative to xl/, so the
// part names in both bombs have to match them.
const QByteArray WorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

// Fifty million one-letter shared strings.
QString sharedStringBomb()
{
    // The sheet is left empty so that the string table alone makes the size: 17 bytes times fifty
    // million is about 850 MB.
    return writeBomb(u"strings-bomb.xlsx"_s,
                     {{"xl/workbook.xml", Workbook, {}, 0, {}},
                      {"xl/_rels/workbook.xml.rels", WorkbookRels, {}, 0, {}},
                      {"xl/sharedStrings.xml", "<sst " + Main + ">", "<si><t>x</t></si>", 50'000'000, "</sst>"},
                      {"xl/worksheets/sheet1.xml", "<worksheet " + Main + "><sheetData/></worksheet>", {}, 0, {}}});
}

// Fifty million empty cells, ten to a row.
QString emptyCellBomb()
{
    // Here the string table is empty and the cells carry the load: 51 bytes a row times five
    // million is about 255 MB of XML.
    return writeBomb(u"cells-bomb.xlsx"_s,
                     {{"xl/workbook.xml", Workbook, {}, 0, {}},
                      {"xl/_rels/workbook.xml.rels", WorkbookRels, {}, 0, {}},
                      {"xl/sharedStrings.xml", "<sst " + Main + "/>", {}, 0, {}},
                      {"xl/worksheets/sheet1.xml", "<worksheet " + Main + "><sheetData>",
                       "<row><c/><c/><c/><c/><c/><c/><c/><c/><c/><c/></row>", 5'000'000, "</sheetData></worksheet>"}});
}

void readOnce(benchmark::State &state, const QString &file, SheetReadError expected)
{
    state.counters["file_KB"] = double(QFileInfo(file).size()) / 1024;
    qint64 peak = 0;
    for (auto _ : state) {
        // The reset comes before the baseline because it also hands free heap back to the system,
        // which lowers VmRSS.
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        SheetReadResult result = readFirstWorksheet(file);
        // Taken while the result is still alive, and the largest of the iterations is kept.
        peak = std::max(peak, statusKb("VmHWM:") - before);
        if (result.error != expected)
            state.SkipWithError(qPrintable(u"unexpected result: "_s + result.message));
        // Converted to double before multiplying, so a large sheet can't overflow int.
        state.counters["cells"] = double(result.sheet.rowCount()) * result.sheet.columnCount();
        state.counters["held_MB"] = double(result.sheet.bytesHeld()) / (1 << 20);
    }
    state.counters["peak_MB"] = double(peak) / 1024;
}

void BM_ReadMillionCells(benchmark::State &state)
{
    readOnce(state, realSheet(), SheetReadError::None);
}
// A fixed count of three, as one read takes long enough to time by itself.
BENCHMARK(BM_ReadMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefuseSharedStringBomb(benchmark::State &state)
{
    readOnce(state, sharedStringBomb(), SheetReadError::TooLarge);
}
BENCHMARK(BM_RefuseSharedStringBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefuseEmptyCellBomb(benchmark::State &state)
{
    readOnce(state, emptyCellBomb(), SheetReadError::TooLarge);
}
BENCHMARK(BM_RefuseEmptyCellBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Has to outlive the benchmark run; its destructor deletes the generated workbooks when main
    // returns.
    QTemporaryDir dir;
    folder = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
