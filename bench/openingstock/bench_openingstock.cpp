/*
 * Times the opening stock import and update against a floor of plain inserts, all on one generated
 * workbook of 20,000 rows. Each benchmark opens a fresh database, then reads the workbook and
 * prepares its lookups or mapped rows before its loop, so none of that is timed. The loop runs the
 * step under test, and rows of an earlier round are cleared with the clock paused. main has to set
 * the shared folder before the run, because workbook() writes its file there on first use and
 * hands out the same path afterwards.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/openingstockimport.h"
#include "client/data/ledger/ledgeractions.h"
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

constexpr int Rows = 20000;
QSqlDatabase db() { return Database::connection(); }
QTemporaryDir *folder = nullptr;
const QDate Today(2026, 3, 2);

// 20,000 opening rows: 5,000 goods in four storages each (one storage code is new), 20 units.
QString workbook()
{
    // Kept between calls, so the benchmarks share one file and only the first call pays for
    // writing it.
    static QString file;
    if (!file.isEmpty())
        return file;
    file = folder->filePath(u"opening.xlsx"_s);
    WorkbookWriter writer(file);
    const QStringList titles{u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"单位"_s, u"数量"_s, u"单价"_s,
                             u"库房编码"_s, u"备注"_s};
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(0, c, titles.at(c));
    // Row 0 holds the titles, so data starts at 1. Rows 1 to 4 are goods 0 in K1, K2, K3 and K0,
    // with amounts 2 to 5 and prices 3.25 to 6.25; row 5 begins goods 1.
    for (int r = 1; r <= Rows; ++r) {
        const int goods = (r - 1) / 4;
        writer.writeText(r, 0, u"期初商品"_s + QString::number(goods));
        writer.writeText(r, 1, u"Q%1"_s.arg(goods, 6, 10, QChar(u'0')));
        writer.writeText(r, 2, u"规格"_s + QString::number(goods % 37));
        writer.writeText(r, 3, u"单位"_s + QString::number(goods % 20));
        writer.writeNumber(r, 4, 1 + r % 50);
        writer.writeNumber(r, 5, 2 + r % 90 + 0.25);
        writer.writeText(r, 6, u"K%1"_s.arg(r % 4));
        writer.writeText(r, 7, u"期初"_s);
    }
    if (!writer.commit())
        throw std::runtime_error(writer.errorText().toStdString());
    return file;
}

void freshDatabase()
{
    QString error;
    if (!TestDb::openFresh(&error))
        throw std::runtime_error(error.toStdString());
    createFullDatabase(db());
    for (int s = 0; s < 3; ++s)
        runBound(db(), u"Insert Into StorageInfo (StorageCode, StorageName) Values (:c, :n)"_s,
                 {{u":c"_s, u"K%1"_s.arg(s)}, {u":n"_s, u"库房%1"_s.arg(s)}});
}

// Units and storages stay, so K3, which freshDatabase() leaves out, is new to the first import
// only. GoodsInfo goes last, after rows that refer to it by GoodsID.
void clearImport()
{
    runBound(db(), u"Delete From GoodsStockDetail"_s);
    runBound(db(), u"Delete From GoodsStock"_s);
    runBound(db(), u"Delete From StockInit"_s);
    runBound(db(), u"Delete From GoodsInfo"_s);
}

QList<SheetImport::MappedRow> mapped(const SheetData &sheet)
{
    const auto &fields = OpeningStockImport::fields();
    return SheetImport::mappedRows(sheet, SheetImport::matchTitles(SheetImport::titlesOf(sheet), fields), fields);
}

void report(benchmark::State &state)
{
    state.counters["rows"] = Rows;
    // The rate is rows times iterations over the measured time, and kInvert turns it into seconds
    // per row: 3 iterations taking 6 s in all give 60,000 / 6 = 10,000 rows a second, shown as
    // 0.0001.
    state.counters["per_row"] =
        benchmark::Counter(Rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// "库存导入" of rows already read and mapped: goods, units and storages found or made, rows added.
void BM_ImportOpeningRows(benchmark::State &state)
{
    freshDatabase();
    const SheetReadResult read = readFirstWorksheet(workbook());
    const QList<SheetImport::MappedRow> rows = mapped(read.sheet);
    for (auto _ : state) {
        OpeningStockImport::importRows(db(), 1, Today, rows);
        state.PauseTiming();
        clearImport();
        state.ResumeTiming();
    }
    report(state);
}

// "更新" of all 20,000 rows as one selection: one batch and the totals of each row's pair.
void BM_UpdateOpeningRows(benchmark::State &state)
{
    freshDatabase();
    const SheetReadResult read = readFirstWorksheet(workbook());
    const QList<SheetImport::MappedRow> rows = mapped(read.sheet);
    for (auto _ : state) {
        state.PauseTiming();
        // Clears before the import, not after the update, so each round posts rows that were only
        // just added.
        clearImport();
        const QList<int> ids = OpeningStockImport::importRows(db(), 1, Today, rows).initIds;
        state.ResumeTiming();
        LedgerActions::postOpeningStock(db(), {1, Today}, ids);
    }
    report(state);
}

// The floor: the same StockInit rows, prepared once, goods and storages known beforehand,
// values taken straight from the read sheet, in one transaction.
void BM_FloorOpeningInserts(benchmark::State &state)
{
    freshDatabase();
    const SheetReadResult read = readFirstWorksheet(workbook());
    const SheetData &sheet = read.sheet;
    // The goods and storages made once by a first import.
    OpeningStockImport::importRows(db(), 1, Today, mapped(sheet));
    // Keyed by the text the sheet carries, the name for goods and the code for storages. value()
    // gives 0 for an absent key, so the import above has to have made them all.
    QHash<QString, int> goods, storages;
    QSqlQuery g = runForward(db(), u"Select GoodsID, GoodsName From GoodsInfo"_s);
    while (g.next())
        goods.insert(g.value(1).toString(), g.value(0).toInt());
    QSqlQuery s = runForward(db(), u"Select StorageID, StorageCode From StorageInfo"_s);
    while (s.next())
        storages.insert(s.value(1).toString(), s.value(0).toInt());
    // Only the opening rows go; goods and storages remain because the ids in the two hashes point
    // at them.
    runBound(db(), u"Delete From StockInit"_s);
    for (auto _ : state) {
        Transaction tx(db());
        QSqlQuery insert(db());
        insert.prepare(u"Insert Into StockInit (UserID, GoodsID, Amount, Price, Remark, StorageID, IsImport, InitDate) "
                       "Values (?, ?, ?, ?, ?, ?, 0, ?)"_s);
        for (int r = 1; r < sheet.rowCount(); ++r) {
            // Seven values serve eight columns, as IsImport is a literal 0. They bind by position,
            // so their order follows the column list and not the sheet: the remark (cell 7) comes
            // before the storage (cell 6).
            insert.addBindValue(1);
            insert.addBindValue(goods.value(sheet.cell(r, 0)));
            insert.addBindValue(sheet.cell(r, 4).toDouble());
            insert.addBindValue(sheet.cell(r, 5).toDouble());
            insert.addBindValue(sheet.cell(r, 7));
            insert.addBindValue(storages.value(sheet.cell(r, 6)));
            insert.addBindValue(Today);
            if (!insert.exec())
                throw DbError(insert.lastError(), insert.lastQuery());
        }
        tx.commit();
        state.PauseTiming();
        runBound(db(), u"Delete From StockInit"_s);
        state.ResumeTiming();
    }
    report(state);
}

BENCHMARK(BM_ImportOpeningRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateOpeningRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorOpeningInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    folder = &dir;
    return BenchMain::run(argc, argv);
}
