/*
 * Times the import of a 5,000-line stock-in workbook, from the full path of reading, mapping and
 * writing one bill down to bare inserts that mark the least it could cost. Each benchmark begins
 * with a fresh database, imports inside the timed part and deletes the result with the clock
 * paused, so all iterations start from the same catalogue. freshDatabase sets the storage and
 * supplier that the bills use, so it has to run first. The workbook is written once, in the
 * directory main provides, and shared by all benchmarks.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/stockinbills.h"
#include "client/data/schema/schema.h"
#include "client/data/spreadsheet/sheetreader.h"
#include "client/data/spreadsheet/workbookwriter.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Lines = 5000;
constexpr int Goods = 1000;      // distinct goods named by the sheet
// Goods 800 to 999 are missing from the catalogue, so with 5 lines to each goods, 1,000 of the
// 5,000 lines name goods the import doesn't find.
constexpr int KnownGoods = 800;  // of which the catalogue has these already
QSqlDatabase db() { return Database::connection(); }
QTemporaryDir *folder = nullptr;
// Key of the storage inserted last; 0 until freshDatabase has run.
int storage = 0;
int supplier = 0;
const LedgerContext Context{1, QDate(2026, 12, 14)};

QString goodsName(int g) { return u"测试商品"_s + QString::number(g); }
// Padded to six digits: goods 7 is G000007.
QString goodsCode(int g) { return u"G%1"_s.arg(g, 6, 10, QChar(u'0')); }

// 5,000 lines under the import's own titles, over 1,000 goods, 10 units and 3 storages.
QString workbook()
{
    // Remembers the path for the life of the process, so the sheet is written once however many
    // benchmarks ask.
    static QString file;
    if (!file.isEmpty())
        return file;
    file = folder->filePath(u"stockin.xlsx"_s);
    WorkbookWriter writer(file);
    const QStringList titles{u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"单位"_s, u"数量"_s, u"单价"_s,
                             u"收入仓库"_s, u"备注"_s};
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(0, c, titles.at(c));
    for (int r = 1; r <= Lines; ++r) {
        // 7 and 1,000 share no factor, so any 1,000 consecutive rows name each goods once: row 1
        // gives 7, row 143 gives 1. Repeats of a goods lie 1,000 rows apart instead of side by
        // side.
        const int g = (r * 7) % Goods;
        writer.writeText(r, 0, goodsName(g));
        writer.writeText(r, 1, goodsCode(g));
        // Specification and unit follow the goods number, not the row, so all five lines of a
        // goods agree on them.
        writer.writeText(r, 2, u"规格"_s + QString::number(g % 37));
        writer.writeText(r, 3, u"单位"_s + QString::number(g % 10));
        writer.writeNumber(r, 4, 1 + r % 50);
        writer.writeNumber(r, 5, 2.5 + r % 90 + 0.125);
        // Follows the row, so the lines of one goods fall in different storages. The names are
        // those freshDatabase inserts, 仓库0 to 仓库2.
        writer.writeText(r, 6, u"仓库"_s + QString::number(r % 3));
        writer.writeText(r, 7, u"批量入库"_s);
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
    // One transaction for the whole catalogue, which spares a commit for each of the 800 goods.
    Transaction tx(db());
    const int type = insertReturningKey(db(), u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('文具', 0)"_s,
                                        u"GoodsTypeID"_s);
    for (int g = 0; g < KnownGoods; ++g)
        runBound(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, IsValid) Values (:n, :c, :t, 1)"_s,
                 {{u":n"_s, goodsName(g)}, {u":c"_s, goodsCode(g)}, {u":t"_s, type}});
    // Each pass overwrites storage, so it ends as the key of 仓库2.
    for (int s = 0; s < 3; ++s)
        storage = insertReturningKey(db(), u"Insert Into StorageInfo (StorageName) Values (:n)"_s, u"StorageID"_s,
                                     {{u":n"_s, u"仓库"_s + QString::number(s)}});
    // The name has to equal the partyName in bill(), which gives the party by name and not by key.
    supplier = insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('宏达文具', 1)"_s,
                                  u"CustomerID"_s);
    tx.commit();
}

// What an import leaves, gone again, so every iteration finds the same catalogue.
void clearBills()
{
    Transaction tx(db());
    // Rows that refer to a bill go before the bill itself.
    for (const char16_t *sql : {u"Delete From GoodsStockDetail", u"Delete From GoodsStock", u"Delete From AccountPayable",
                                u"Delete From StockDetail", u"Delete From StockBill"})
        runBound(db(), QString::fromUtf16(sql));
    // Goods created by an import sit under this type, while the known ones sit under 文具 and stay.
    // If the created ones were kept, the second iteration would find all 1,000 goods and have less
    // to do.
    runBound(db(), u"Delete From GoodsInfo Where GoodsTypeID In (Select GoodsTypeID From GoodsType "
                   "Where GoodsTypeName='导入产品分类')"_s);
    tx.commit();
}

QList<SheetImport::MappedRow> mapped(const SheetData &sheet)
{
    // Columns are found by their titles, so the order in the sheet doesn't matter to the import.
    // Two benchmarks do this inside the timed loop, one ahead of it.
    const auto &fields = StockInBills::importFields();
    return SheetImport::mappedRows(sheet, SheetImport::matchTitles(SheetImport::titlesOf(sheet), fields), fields);
}

void report(benchmark::State &state)
{
    state.counters["lines"] = Lines;
    // The flags multiply the lines by the iterations, divide by the time and invert, giving
    // seconds per line. Three iterations in 1.5 s make 15,000 / 1.5 = 10,000 lines a second, shown
    // as 100 microseconds.
    state.counters["per_line"] =
        benchmark::Counter(Lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reads storage, so call it after freshDatabase. The post flag is the sole difference between the
// plain and the posted import.
StockInBills::NewBill bill(bool post)
{
    StockInBills::NewBill b;
    b.typeId = 1;
    b.storageId = storage;
    b.partyName = u"宏达文具"_s;
    b.post = post;
    return b;
}

// import-stock-bill FILE --type 1 --storage ID --party NAME: read, map, one transaction.
void BM_ImportStockBill(benchmark::State &state)
{
    freshDatabase();
    const QString file = workbook();
    for (auto _ : state) {
        // Reading is timed here, as it is part of what the command does for its user.
        const SheetReadResult read = readFirstWorksheet(file);
        if (!read.ok())
            throw std::runtime_error(read.message.toStdString());
        StockInBills::importStockBill(db(), Context, mapped(read.sheet), bill(false));
        // Cleaning up takes time of its own and is no part of an import, so it is kept off the
        // clock.
        state.PauseTiming();
        clearBills();
        state.ResumeTiming();
    }
    report(state);
}

// The same with --post: batches, totals and the payable in the same transaction.
void BM_ImportStockBillPosted(benchmark::State &state)
{
    freshDatabase();
    const QString file = workbook();
    for (auto _ : state) {
        const SheetReadResult read = readFirstWorksheet(file);
        if (!read.ok())
            throw std::runtime_error(read.message.toStdString());
        // Setting this beside BM_ImportStockBill shows what posting adds, since all else is the
        // same.
        StockInBills::importStockBill(db(), Context, mapped(read.sheet), bill(true));
        state.PauseTiming();
        clearBills();
        state.ResumeTiming();
    }
    report(state);
}

// The rows already read and mapped: the database side alone.
void BM_ImportStockBillRows(benchmark::State &state)
{
    freshDatabase();
    // Done once ahead of the loop; the gap to BM_ImportStockBill is therefore the cost of reading
    // and mapping.
    const SheetReadResult read = readFirstWorksheet(workbook());
    const QList<SheetImport::MappedRow> rows = mapped(read.sheet);
    for (auto _ : state) {
        StockInBills::importStockBill(db(), Context, rows, bill(false));
        state.PauseTiming();
        clearBills();
        state.ResumeTiming();
    }
    report(state);
}

// The floor: the sheet read, the goods known beforehand by name, one header and the lines
// inserted through one prepared statement, in one transaction; no lookups, no numbering.
void BM_FloorStockBillInserts(benchmark::State &state)
{
    freshDatabase();
    const SheetReadResult read = readFirstWorksheet(workbook());
    const SheetData &sheet = read.sheet;
    QHash<QString, int> goods;
    {
        // Names to keys, read before timing starts, so a line costs a hash lookup instead of a
        // query.
        QSqlQuery q = runForward(db(), u"Select GoodsID, GoodsName From GoodsInfo"_s);
        while (q.next())
            goods.insert(q.value(1).toString(), q.value(0).toInt());
    }
    int sequence = 0;
    for (auto _ : state) {
        Transaction tx(db());
        // The counter keeps the bill codes distinct from one iteration to the next.
        const int billId = insertReturningKey(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, "
                                                    "ProviderID, StockDate, IsSent) Values (:c, 1, :s, :p, :d, 0)"_s,
                                              u"StockBillID"_s,
                                              {{u":c"_s, u"FLOOR-"_s + QString::number(++sequence)}, {u":s"_s, storage},
                                               {u":p"_s, supplier}, {u":d"_s, Context.today}});
        QSqlQuery insert(db());
        // Prepared once per bill and executed for each line, so the statement is parsed a single
        // time.
        insert.prepare(u"Insert Into StockDetail (StockBillID, GoodsID, Amount, UnitPrice, StorageID, Remark) "
                       "Values (?, ?, ?, ?, ?, ?)"_s);
        // Starts at 1 because row 0 holds the titles.
        for (int r = 1; r < sheet.rowCount(); ++r) {
            // Values are bound by position, so these calls have to keep the order of the column
            // list; after exec() the next one starts again at the first placeholder.
            insert.addBindValue(billId);
            insert.addBindValue(goods.value(sheet.cell(r, 0)));
            insert.addBindValue(sheet.cell(r, 4).toDouble());
            insert.addBindValue(sheet.cell(r, 5).toDouble());
            // All lines go to one storage; the storage column of the sheet is not looked up,
            // unlike in the import.
            insert.addBindValue(storage);
            insert.addBindValue(sheet.cell(r, 7));
            if (!insert.exec())
                throw DbError(insert.lastError(), insert.lastQuery());
        }
        // The commit is inside the timed part, as it is for the imports.
        tx.commit();
        state.PauseTiming();
        clearBills();
        state.ResumeTiming();
    }
    report(state);
}

BENCHMARK(BM_ImportStockBill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportStockBillPosted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportStockBillRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorStockBillInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Lives until run returns, so the workbook is there for all benchmarks and is deleted
    // afterwards.
    QTemporaryDir dir;
    folder = &dir;
    return BenchMain::run(argc, argv);
}
