/*
 * Times the stock summary list, the movement history of one goods and the posting of a stock-in
 * bill against one large ledger. The first benchmark to run builds that ledger and the others
 * share it. The summary benchmarks run the same query under different filters, reading it either
 * bare or through a model as a window would. The posting benchmarks add bills to the shared
 * ledger, so they are registered last and leave the read figures undisturbed. Errors are thrown
 * and end the run in BenchMain::run.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/ledger/ledgernotifier.h"
#include "client/data/query/rowsmodel.h"
#include "client/data/schema/schema.h"
#include "client/data/stock/stocklists.h"
#include "client/data/stock/stockmovements.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Also the length of Nums, from which the goods and bills are drawn, so it must not fall below
// GoodsCount or HistoryLines. It works out at 50 batches for each goods.
constexpr int Batches = 1000000;
constexpr int GoodsCount = 20000;
constexpr int HistoryLines = 2000; // stock-in and as many stock-out lines of goods 1

QSqlDatabase db() { return Database::connection(); }
void exec(const QString &sql) { runBound(db(), sql); }
// Takes ints alone, so the text spliced into statements needs no quoting.
QString n(int value) { return QString::number(value); }

// One large ledger for every benchmark: 20,000 goods in 5 storages, 1,000,000 batches
// (a third of them used up), and goods 1 with a long posted history.
void buildLedger()
{
    static bool built = false;
    if (built)
        return;
    // Set before the work is done: an exception from here ends the whole run, so no later
    // benchmark meets a half-built ledger.
    built = true;
    QString error;
    if (!TestDb::openFresh(&error))
        throw std::runtime_error(error.toStdString());
    createFullDatabase(db());
    QElapsedTimer timer;
    timer.start();
    // A plain table of 1 to 1,000,000 lets each bulk insert below be one statement instead of a
    // loop of round trips.
    exec(u"Create Table Nums (n integer primary key)"_s);
    if (Dialect::isPostgres(db()))
        exec(u"Insert Into Nums Select generate_series(1, "_s + n(Batches) + u")"_s);
    else
        exec(u"Insert Into Nums With Recursive c(n) As (Select 1 Union All Select n+1 From c Where n < "_s + n(Batches)
             + u") Select n From c"_s);
    for (int i = 1; i <= 5; ++i)
        runBound(db(), u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, u"库"_s + n(i)}});
    exec(u"Insert Into GoodsUnit (GoodsUnitName) Values ('个')"_s);
    exec(u"Insert Into GoodsType (GoodsTypeName) Values ('五金')"_s);
    exec(u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, GoodsUnitID, SalePrice, IsValid, LowerStorage, TopStorage) "
         "Select '商品' || n, 'G' || n, 1, 1, 10, 1, 5, 500 From Nums Where n <= "_s + n(GoodsCount));
    // The remainder picks the goods and the integer quotient the storage, so each goods gets 10
    // batches in each of the 5 storages. For n = 20003 that is goods 4, storage 2, 10 received, 10
    // left and a price of 5. Batches whose n divides by 3 have nothing left.
    exec(u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, AddDate, StockBillID) "
         "Select 1 + (n % "_s + n(GoodsCount) + u"), 1 + ((n / "_s + n(GoodsCount) + u") % 5), 10, (n % 3) * 5, 1 + (n % 7), "
         "'2026-01-01 00:00:00.000', 0 From Nums"_s);
    // Goods 1: posted receipts and sales, one line each, on alternating days.
    exec(u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, ProviderID, IsSent, IsCancelImport, StockDate) "
         "Select 'HRK-' || n, 1, 1, 1, 1, 0, '2026-02-01 00:00:00.000' From Nums Where n <= "_s + n(HistoryLines));
    // The bill keys aren't known here, so the lines are derived from the bills by their code
    // prefix, one line to a bill.
    exec(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
         "Select StockBillID, 1, 1, 5, 2 From StockBill Where StockBillCode Like 'HRK-%'"_s);
    exec(u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, StorageID, CustomerID, IsSent, IsCancelUpdate) "
         "Select 'HCK-' || n, 2, '2026-02-01 00:00:00.000', 1, 1, 1, 0 From Nums Where n <= "_s + n(HistoryLines));
    exec(u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) "
         "Select ShipmentBillID, 1, 1, 3, 20 From ShipmentBill Where ShipmentBillCode Like 'HCK-%'"_s);
    // Gives the query planner statistics on the tables just filled; without them it could choose
    // plans that a database in use would not.
    exec(u"Analyze"_s);
    std::printf("ledger built: %d batches, %d goods in %.1f s\n", Batches, GoodsCount, timer.elapsed() / 1000.0);
}

// What the summary window does on a search: the list statement into its model, every row
// read for the footer sums (one row per goods).
void windowSearch(const StockLists::SummaryFilter &filter, QSqlQueryModel &model)
{
    const ListQuery query = StockLists::summaryQuery(filter);
    model.setQuery(query.run(db(), u"A.GoodsID"_s));
    // With a driver that can't tell the size of a result, such as SQLite's, the model loads 256
    // rows at a time and rowCount() counts just those, so the sum would be short without this
    // loop.
    while (model.canFetchMore())
        model.fetchMore();
    double amount = 0;
    // Column 9 is addressed by position, so it depends on the column order of summaryQuery.
    for (int r = 0; r < model.rowCount(); ++r)
        amount += model.index(r, 9).data().toDouble();
    // Keeps the compiler from dropping a sum that nothing else uses.
    benchmark::DoNotOptimize(amount);
}

// Steps through the result without fetching values or filling a model, which leaves the cost of
// the statement itself. Compare windowSearch, which adds the model and the footer.
int readAll(const ListQuery &query)
{
    QSqlQuery q = runForward(db(), query.statement(u"A.GoodsID"_s), query.values());
    int rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

void BM_SummaryAllRows(benchmark::State &state)
{
    // Called ahead of the loop in every benchmark here, so the build is not part of the measured
    // time.
    buildLedger();
    int rows = 0;
    for (auto _ : state)
        rows = readAll(StockLists::summaryQuery({}));
    state.counters["rows"] = rows;
}

void BM_SummaryWindowSearch(benchmark::State &state)
{
    buildLedger();
    // Kept across iterations, as a window keeps its model; each search replaces the previous
    // result.
    QSqlQueryModel model;
    for (auto _ : state)
        windowSearch({}, model);
}

void BM_SummaryOneStorage(benchmark::State &state)
{
    buildLedger();
    StockLists::SummaryFilter filter;
    filter.storageId = 3;
    int rows = 0;
    for (auto _ : state)
        rows = readAll(StockLists::summaryQuery(filter));
    state.counters["rows"] = rows;
}

void BM_SummaryKeyword(benchmark::State &state)
{
    buildLedger();
    StockLists::SummaryFilter filter;
    // Eleven goods names contain this text: 商品1234 itself and 商品12340 to 商品12349.
    filter.goodsName = u"商品1234"_s;
    int rows = 0;
    for (auto _ : state)
        rows = readAll(StockLists::summaryQuery(filter));
    state.counters["rows"] = rows;
}

void BM_MovementHistory(benchmark::State &state)
{
    buildLedger();
    qsizetype rows = 0;
    // Goods 1 is the one with posted bills from the build, 2,000 lines in and 2,000 out.
    for (auto _ : state)
        rows = StockMovements::load(db(), 1, 0).size();
    state.counters["rows"] = double(rows);
}

int newStockBill()
{
    // Shared by both posting benchmarks, so bill codes stay distinct across them.
    static int serial = 0;
    // Inserted with IsSent 0, which leaves the posting to the measured call.
    const int id = insertReturningKey(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, IsSent, IsCancelImport, "
                                            "StockDate) Values (:c, 1, -99, 0, 0, '2026-06-01 00:00:00.000')"_s,
                                      u"StockBillID"_s, {{u":c"_s, u"BRK-"_s + n(++serial)}});
    // Every such bill brings in 10 of goods 77, so repeated postings touch one summary row.
    exec(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) Values ("_s + n(id)
         + u", 77, 2, 10, 3)"_s);
    return id;
}

// Posting one bill alone, and posting it followed by the reload the open summary does:
// the difference is what the open window adds to each posting.
void BM_PostOneBill(benchmark::State &state)
{
    buildLedger();
    for (auto _ : state) {
        // Creating the bill is setup, so the clock stands still for it.
        state.PauseTiming();
        const int id = newStockBill();
        state.ResumeTiming();
        LedgerActions::postStockBill(db(), {1, QDate(2026, 6, 1)}, id);
    }
}

// The open summary holds its rows in memory; after the posting it reads the goods the
// posting touched, groups those goods alone and replaces their rows, then adds up the footer.
void BM_PostOneBillWithSummaryOpen(benchmark::State &state)
{
    buildLedger();
    RowsModel rows;
    {
        // The block ends the query before the first posting, so no read statement stays open while
        // bills are written.
        const ListQuery all = StockLists::summaryQuery({});
        QSqlQuery q = runForward(db(), all.statement(u"A.GoodsID"_s), all.values());
        rows.load(q);
    }
    StockChange change;
    // The notifier outlives this function, so rows is passed as context: its destruction cuts the
    // connection, and the lambda can't write to a change that is gone. The loop reads change
    // straight after posting and so relies on the signal arriving during that call.
    QObject::connect(LedgerNotifier::instance(), &LedgerNotifier::stockChanged, &rows,
                     [&change] { change = LedgerNotifier::instance()->currentChange(); });
    for (auto _ : state) {
        state.PauseTiming();
        const int id = newStockBill();
        state.ResumeTiming();
        LedgerActions::postStockBill(db(), {1, QDate(2026, 6, 1)}, id);
        // From here on is the work an open window adds to a posting.
        const QList<int> goods = LedgerNotifier::goodsOf(db(), change);
        StockLists::SummaryFilter filter;
        filter.goodsIds = goods;
        const ListQuery some = StockLists::summaryQuery(filter);
        QSqlQuery q = runForward(db(), some.statement(), some.values());
        // The goods ids go in beside the new rows, telling the model which of its old rows to
        // replace.
        rows.replaceRows(u"GoodsID"_s, QSet<int>(goods.cbegin(), goods.cend()), q);
        double amount = 0;
        // Looked up by name once, ahead of the loop over the rows.
        const int amountColumn = rows.fieldIndex(u"Amount"_s);
        // The footer is summed over all rows held, not just the replaced ones, so this part grows
        // with the number of goods.
        for (int r = 0; r < rows.rowCount(); ++r)
            amount += rows.index(r, amountColumn).data().toDouble();
        benchmark::DoNotOptimize(amount);
    }
    state.counters["rows"] = rows.rowCount();
}

} // namespace

// Benchmarks run in the order registered, so the two that post stay at the end. Fixed iteration
// counts also limit how many bills they add: 10 and 5.
BENCHMARK(BM_SummaryAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummaryWindowSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummaryOneStorage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummaryKeyword)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MovementHistory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PostOneBill)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PostOneBillWithSummaryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return BenchMain::run(argc, argv);
}
