/*
 * Times importing 10,000 goods in three ways: from the xlsx file, from rows already read and
 * mapped, and as bare prepared inserts, so that the cost of reading and of the import's own logic
 * can be told apart. The workbook is generated once, in a temporary folder that main owns, and
 * shared by the benchmarks. Each benchmark makes a new database, which also sets the category its
 * goods go under, and empties the goods table between rounds with the timer paused.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodsimport.h"
#include "client/data/schema/schema.h"
#include "client/data/spreadsheet/sheetreader.h"
#include "client/data/spreadsheet/workbookwriter.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Rows = 10000;
QSqlDatabase db() { return Database::connection(); }
// Not owned: it points at main's QTemporaryDir and must be set before the first call of
// workbook().
QTemporaryDir *folder = nullptr;
// Set by freshDatabase, as the key belongs to the database just made.
int category = 0;

// 10,000 goods under the import's own titles, with 20 unit names.
QString workbook()
{
    // Keeps the path between calls, so only the first call writes the file. The benchmarks call
    // this before their loops, which keeps the writing out of the timings.
    static QString file;
    if (!file.isEmpty())
        return file;
    file = folder->filePath(u"goods.xlsx"_s);
    WorkbookWriter writer(file);
    const QStringList titles{u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"单位"_s, u"单价"_s, u"参考进价"_s,
                             u"预设售价"_s, u"最低库存"_s, u"条形码"_s, u"备注"_s};
    // The titles take row 0, so goods number r stands in sheet row r.
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(0, c, titles.at(c));
    for (int r = 1; r <= Rows; ++r) {
        writer.writeText(r, 0, u"测试商品"_s + QString::number(r));
        // Padded to six digits: r = 42 gives G000042.
        writer.writeText(r, 1, u"G%1"_s.arg(r, 6, 10, QChar(u'0')));
        writer.writeText(r, 2, u"规格"_s + QString::number(r % 37));
        writer.writeText(r, 3, u"单位"_s + QString::number(r % 20));
        // For r = 42 the three prices are 52.5, 50.25 and 54, and the lowest stock is 2.
        writer.writeNumber(r, 4, 10 + r % 90 + 0.5);
        writer.writeNumber(r, 5, 8 + r % 70 + 0.25);
        writer.writeNumber(r, 6, 12 + r % 95);
        writer.writeNumber(r, 7, r % 10);
        // 69 and eleven padded digits make 13: r = 42 gives 6900000000042.
        writer.writeText(r, 8, u"69%1"_s.arg(r, 11, 10, QChar(u'0')));
        writer.writeText(r, 9, u"批量导入"_s);
    }
    if (!writer.commit())
        throw std::runtime_error(writer.errorText().toStdString());
    return file;
}

// The order matters: the schema must exist before the defaults, and the category is added last. A
// database that can't be opened ends the run with an exception.
void freshDatabase()
{
    QString error;
    if (!TestDb::openFresh(&error))
        throw std::runtime_error(error.toStdString());
    createFullDatabase(db());
    GoodsCatalogue::ensureCatalogueDefaults(db());
    category = GoodsCatalogue::addCategory(db(), 0);
}

// Puts the database back between rounds, or the next import would meet the goods and units of the
// last one. Units with keys up to 5 and the category stay.
void clearGoods()
{
    runBound(db(), u"Delete From GoodsInfo"_s);
    runBound(db(), u"Delete From GoodsUnit Where GoodsUnitID>5"_s);
}

QList<SheetImport::MappedRow> mapped(const SheetData &sheet)
{
    // The same field list serves for matching the titles and for reading the rows, so both agree
    // on which column is which.
    const auto &fields = GoodsImport::goodsImportFields();
    return SheetImport::mappedRows(sheet, SheetImport::matchTitles(SheetImport::titlesOf(sheet), fields), fields);
}

void report(benchmark::State &state)
{
    state.counters["rows"] = Rows;
    // Shows seconds per row: the rate is rows times iterations over the time, and kInvert turns it
    // round. A round of 500 ms gives 50 µs.
    state.counters["per_row"] =
        benchmark::Counter(Rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What "导入" does from the file: read the first sheet, map it by its titles, import.
void BM_ImportGoodsFromXlsx(benchmark::State &state)
{
    freshDatabase();
    // Fetched before the loop so that writing the workbook isn't timed.
    const QString file = workbook();
    for (auto _ : state) {
        const SheetReadResult read = readFirstWorksheet(file);
        if (!read.ok())
            throw std::runtime_error(read.message.toStdString());
        GoodsImport::ImportGoodsFromExcel(db(), category, mapped(read.sheet));
        state.PauseTiming();
        clearGoods();
        state.ResumeTiming();
    }
    report(state);
}

// The import of rows already read and mapped: the database side alone.
void BM_ImportGoodsRows(benchmark::State &state)
{
    freshDatabase();
    const SheetReadResult read = readFirstWorksheet(workbook());
    const QList<SheetImport::MappedRow> rows = mapped(read.sheet);
    for (auto _ : state) {
        GoodsImport::ImportGoodsFromExcel(db(), category, rows);
        state.PauseTiming();
        clearGoods();
        state.ResumeTiming();
    }
    report(state);
}

// The floor: the same inserts, prepared once, positional values taken straight from the
// read sheet, the units known beforehand, in one transaction.
void BM_FloorGoodsInserts(benchmark::State &state)
{
    freshDatabase();
    const SheetReadResult read = readFirstWorksheet(workbook());
    const SheetData &sheet = read.sheet;
    QHash<QString, int> units;
    // Covers 单位0 to 单位19, the names r % 20 gives in the workbook, so every row finds its unit key
    // in the hash.
    for (int u = 0; u < 20; ++u)
        units.insert(u"单位"_s + QString::number(u),
                     insertReturningKey(db(), u"Insert Into GoodsUnit (GoodsUnitName) Values (:n)"_s, u"GoodsUnitID"_s,
                                        {{u":n"_s, u"单位"_s + QString::number(u)}}));
    for (auto _ : state) {
        // Opened and committed inside the timed part, once for all 10,000 rows.
        Transaction tx(db());
        QSqlQuery insert(db());
        insert.prepare(u"Insert Into GoodsInfo (GoodsTypeID, GoodsName, GoodCode, Spec, GoodsUnitID, UnitPrice, "
                       "StockPrice, SalePrice, LowerStorage, BarCode, Remark, IsValid) "
                       "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"_s);
        // Starts at 1 to pass over the title row.
        for (int r = 1; r < sheet.rowCount(); ++r) {
            // Values bind by position, so these eleven calls must keep the order of the column
            // list; IsValid is the literal 1. After exec() the positions start again from the
            // first.
            insert.addBindValue(category);
            insert.addBindValue(sheet.cell(r, 0));
            insert.addBindValue(sheet.cell(r, 1));
            insert.addBindValue(sheet.cell(r, 2));
            insert.addBindValue(units.value(sheet.cell(r, 3)));
            insert.addBindValue(sheet.cell(r, 4).toDouble());
            insert.addBindValue(sheet.cell(r, 5).toDouble());
            insert.addBindValue(sheet.cell(r, 6).toDouble());
            insert.addBindValue(sheet.cell(r, 7).toDouble());
            insert.addBindValue(sheet.cell(r, 8));
            insert.addBindValue(sheet.cell(r, 9));
            if (!insert.exec())
                throw DbError(insert.lastError(), insert.lastQuery());
        }
        tx.commit();
        state.PauseTiming();
        // Only the goods go: the units must stay, because the hash holds their keys for the next
        // round.
        runBound(db(), u"Delete From GoodsInfo"_s);
        state.ResumeTiming();
    }
    report(state);
}

BENCHMARK(BM_ImportGoodsFromXlsx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportGoodsRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorGoodsInserts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // dir lives until main returns, so the pointer holds for the whole run.
    folder = &dir;
    return BenchMain::run(argc, argv);
}
