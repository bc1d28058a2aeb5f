#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledger.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/schema/schema.h"
#include "tests/data/ledger/exactfifo.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlDatabase db() { return Database::connection(); }
const LedgerContext Context{1, QDate(2026, 6, 1)};

// Whether a commit waits for the disk decides the figures; say which was measured.
void describeCommits()
{
    const QString flush = Dialect::isPostgres(db())
        ? u"fsync="_s + queryScalar(db(), u"Show fsync"_s).toString() + u", synchronous_commit="_s
            + queryScalar(db(), u"Show synchronous_commit"_s).toString()
        : u"journal_mode="_s + queryScalar(db(), u"PRAGMA journal_mode"_s).toString() + u", synchronous="_s
            + QStringList{u"OFF"_s, u"NORMAL"_s, u"FULL"_s, u"EXTRA"_s}.value(queryScalar(db(), u"PRAGMA synchronous"_s).toInt());
    std::printf("commits: %s\n", qPrintable(flush));
}

void freshDatabase()
{
    QString error;
    if (!TestDb::openFresh(&error))
        throw std::runtime_error(error.toStdString());
    // --sqlite-synchronous=NORMAL measures the ledger's own work apart from the disk's flushes.
    const QByteArray synchronous = qgetenv("PELDA_BENCH_SQLITE_SYNCHRONOUS");
    if (!synchronous.isEmpty() && !Dialect::isPostgres(db()) && (synchronous == "NORMAL" || synchronous == "FULL"))
        runBound(db(), u"PRAGMA synchronous="_s + QString::fromLatin1(synchronous));
    static bool described = false;
    if (!std::exchange(described, true))
        describeCommits();
    createFullDatabase(db());
    for (int i = 1; i <= 5; ++i)
        runBound(db(), u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, u"库"_s + QString::number(i)}});
}

// 1..count in table Nums, for generating rows with one statement each.
void numbers(int count)
{
    // Call once per fresh database, as the table must not exist yet. count has to be at least 1
    // and no smaller than the line counts asked for later: the bill helpers select n <= lines and
    // would quietly make shorter bills.
    runBound(db(), u"Create Table Nums (n integer primary key)"_s);
    if (Dialect::isPostgres(db()))
        runBound(db(), u"Insert Into Nums Select generate_series(1, "_s + QString::number(count) + u")"_s);
    else
        runBound(db(), u"Insert Into Nums With Recursive c(n) As (Select 1 Union All Select n+1 From c Where n < "_s
                           + QString::number(count) + u") Select n From c"_s);
}

void exec(const QString &sql) { runBound(db(), sql); }

// Makes an unposted bill and returns its key. Goods and storage both follow from n, so with a
// goodsCount of 100 each goods has a single storage: n = 107 gives goods 8 in storage 3, as do n =
// 7 and n = 207. A bill of 1,000 lines thus covers 100 pairs with ten lines of 10 each. Needs
// numbers() first.
int newStockBill(int lines, int goodsCount)
{
    static int serial = 0; // bill numbers are unique
    runBound(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, IsSent, IsCancelImport) Values (:c, 1, -99, 0, 0)"_s,
             {{u":c"_s, u"RK-"_s + QString::number(++serial)}});
    // The key just given out is the highest, as no other connection adds bills.
    const int id = queryScalar(db(), u"Select Max(StockBillID) From StockBill"_s).toInt();
    exec(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) Select "_s + QString::number(id)
         + u", 1 + (n % "_s + QString::number(goodsCount) + u"), 1 + (n % 5), 10, 2 + (n % 7) From Nums Where n <= "_s
         + QString::number(lines));
    return id;
}

// Uses the same formula for goods and storage as newStockBill, so with the same goodsCount each
// line asks for a pair that was stocked. With 1,000 lines and 100 goods, each pair gives up ten
// times 3, or 30 units. The stock must be posted beforehand.
int newShipment(int lines, int goodsCount)
{
    static int serial = 0; // bill numbers are unique
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, StorageID, IsSent, IsCancelUpdate) "
                   "Values (:c, 2, '2026-06-01', -99, 0, 0)"_s, {{u":c"_s, u"CK-"_s + QString::number(++serial)}});
    const int id = queryScalar(db(), u"Select Max(ShipmentBillID) From ShipmentBill"_s).toInt();
    exec(u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) Select "_s + QString::number(id)
         + u", 1 + (n % "_s + QString::number(goodsCount) + u"), 1 + (n % 5), 3, 20 From Nums Where n <= "_s
         + QString::number(lines));
    return id;
}

void report(benchmark::State &state, int lines)
{
    state.counters["lines"] = lines;
    // Shows seconds per line: a posting of 1,000 lines in 50 ms gives 50 µs.
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate
                                                               | benchmark::Counter::kInvert);
}

// Posting a 1,000-line stock-in bill (100 goods in 5 storages, each with earlier batches).
void BM_PostStockIn1000(benchmark::State &state)
{
    freshDatabase();
    numbers(1000);
    // Posted before the loop so that the first timed bill already meets pairs with stock.
    LedgerActions::postStockBill(db(), Context, newStockBill(1000, 100));
    for (auto _ : state) {
        state.PauseTiming();
        // The bill is written with the timer paused, so only its posting counts. Posted bills
        // stay, so the stock grows by 1,000 lines a round.
        const int bill = newStockBill(1000, 100);
        state.ResumeTiming();
        LedgerActions::postStockBill(db(), Context, bill);
    }
    report(state, 1000);
}

// The same row writes with no logic: what the posting writes, no more: per line one batch
// insert, per goods and storage (100 of them) one totals update, and the flag.
void BM_FloorStockIn1000(benchmark::State &state)
{
    freshDatabase();
    numbers(1000);
    for (auto _ : state) {
        state.PauseTiming();
        const int bill = newStockBill(1000, 100);
        state.ResumeTiming();
        // Begins after the bill is made and commits before the round ends, so the commit is timed,
        // as it is for a posting.
        Transaction tx(db());
        QSqlQuery insert(db()), update(db());
        insert.prepare(u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, "
                       "StockDetailID, AddDate) Values (?, ?, ?, ?, ?, ?, ?, ?)"_s);
        update.prepare(u"Update GoodsStock Set Amount=?, AvePrice=? Where GoodsID=? And StorageID=?"_s);
        for (int i = 1; i <= 1000; ++i) {
            // The values follow the order of the insert's columns. Goods and storage repeat
            // newStockBill's formula: i = 107 gives goods 8 in storage 3.
            for (const QVariant &v : {QVariant(1 + i % 100), QVariant(1 + i % 5), QVariant(10.0), QVariant(10.0),
                                      QVariant(3.0), QVariant(bill), QVariant(i), QVariant(QDate(2026, 6, 1))})
                insert.addBindValue(v);
            insert.exec();
        }
        for (int i = 1; i <= 100; ++i) {
            for (const QVariant &v : {QVariant(10.0), QVariant(3.0), QVariant(i), QVariant(1 + i % 5)})
                update.addBindValue(v);
            update.exec();
        }
        runBound(db(), u"Update StockBill Set IsSent=1 Where StockBillID=:b"_s, {{u":b"_s, bill}});
        tx.commit();
    }
    report(state, 1000);
}

// Posting a 1,000-line shipment on 100 goods whose pairs hold 20 batches each.
void BM_PostShipment1000(benchmark::State &state)
{
    freshDatabase();
    numbers(1000);
    // Ten bills bring each pair 10 × 10 × 10 = 1,000 units. The five rounds take 30 each, 150 in
    // all, so no shipment runs out of stock.
    for (int i = 0; i < 10; ++i)
        LedgerActions::postStockBill(db(), Context, newStockBill(1000, 100));
    for (auto _ : state) {
        state.PauseTiming();
        const int bill = newShipment(1000, 100);
        state.ResumeTiming();
        LedgerActions::postShipment(db(), Context, bill);
    }
    report(state, 1000);
}

// The floor of a shipment, what the posting writes: per goods and storage the three
// batches 30 units touch (batches hold 10), per line one cost update, per goods and
// storage the totals, and the flag.
void BM_FloorShipment1000(benchmark::State &state)
{
    freshDatabase();
    numbers(1000);
    for (int i = 0; i < 10; ++i)
        LedgerActions::postStockBill(db(), Context, newStockBill(1000, 100));
    // The loop below counts up from this key, so it takes the batches' keys to follow one another
    // without gaps.
    const int firstBatch = queryScalar(db(), u"Select Min(DetailID) From GoodsStockDetail"_s).toInt();
    for (auto _ : state) {
        state.PauseTiming();
        const int bill = newShipment(1000, 100);
        // The bill's lines were inserted by one statement, so their keys are taken to run on from
        // the lowest.
        const int firstLine = queryScalar(db(), u"Select Min(DetailID) From ShipmentDetail Where ShipmentBillID=:b"_s,
                                          {{u":b"_s, bill}}).toInt();
        state.ResumeTiming();
        Transaction tx(db());
        QSqlQuery batch(db()), cost(db()), total(db());
        batch.prepare(u"Update GoodsStockDetail Set RetainAmount=? Where DetailID=?"_s);
        cost.prepare(u"Update ShipmentDetail Set StockPrice2=? Where DetailID=?"_s);
        total.prepare(u"Update GoodsStock Set Amount=? Where GoodsID=? And StorageID=?"_s);
        // 100 pairs with three batches each. The keys are simply the first 300 and the amount is a
        // constant, since only the number of writes matters here.
        for (int i = 0; i < 300; ++i) {
            batch.addBindValue(7.0);
            batch.addBindValue(firstBatch + i);
            batch.exec();
        }
        for (int i = 0; i < 1000; ++i) {
            cost.addBindValue(4.5);
            cost.addBindValue(firstLine + i);
            cost.exec();
        }
        for (int i = 0; i < 100; ++i) {
            total.addBindValue(5.0);
            // The pairing of the generated lines: i = 7 is goods 8 in storage 3.
            total.addBindValue(1 + i);
            total.addBindValue(1 + i % 5);
            total.exec();
        }
        runBound(db(), u"Update ShipmentBill Set IsSent=1 Where ShipmentBillID=:b"_s, {{u":b"_s, bill}});
        tx.commit();
    }
    report(state, 1000);
}

// One pair with 10,000 batches and 10,000 posted stock-out lines, rebuilt from scratch.
void BM_RebuildBatchBalancesOnePair(benchmark::State &state)
{
    freshDatabase();
    numbers(10000);
    // One batch of 10 for each n, each on a day of its own, so the dates alone put the batches in
    // a definite order. Prices go from 1 to 9, which gives neighbouring batches different costs.
    exec(u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, AddDate) "
         "Select 1, 1, 10, 10, 1 + (n % 9), 1, "_s
         + (Dialect::isPostgres(db()) ? u"Date '2020-01-01' + n"_s : u"date('2020-01-01', '+' || n || ' days')"_s)
         + u" From Nums"_s);
    exec(u"Insert Into StockBill (StockBillCode, IsSent) Values ('RK-1', 1)"_s);
    // Written as already posted; their keys, 1 to 100 in a fresh database, are what the lines
    // below refer to.
    exec(u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentDate, IsSent) Select 'CK-' || n, '2026-06-01', 1 From Nums Where n <= 100"_s);
    // 10,000 lines of 9.5 take 95,000 of the 100,000 units received, so the stock suffices. As 9.5
    // doesn't fill a batch of 10, lines run across batches: taken oldest first, the second line
    // uses 0.5 of batch 1 and 9 of batch 2, and its cost mixes two prices.
    exec(u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) "
         "Select 1 + (n % 100), 1, 1, 9.5, 20 From Nums"_s);
    for (auto _ : state) {
        state.PauseTiming();
        // Clears the costs the last round stored, so each rebuild starts as the first one did.
        exec(u"Update ShipmentDetail Set StockPrice2=Null"_s);
        state.ResumeTiming();
        Ledger::RebuildBatchBalances(db(), Context, 1, 1);
    }
    report(state, 10000);
}

// The whole ledger: 1,000 goods in 5 storages; per pair `history` receipt lines (each a
// batch) and as many posted stock-out lines.
void BM_RebuildAllStock(benchmark::State &state)
{
    // Registered with 10 and 20, which makes 50,000 and 100,000 lines of each kind.
    const int perPair = int(state.range(0));
    const int lines = 5000 * perPair;   // of each kind
    freshDatabase();
    // The bills below take n up to 1,000, so lines must not be smaller than that.
    numbers(lines);
    exec(u"Insert Into StockBill (StockBillCode, IsSent) Select 'RK-' || n, 1 From Nums Where n <= 1000"_s);
    // Dividing by 1,000 before taking the storage makes every goods reach all five storages,
    // unlike in newStockBill. n = 1234 is goods 235 in storage 2 at price 2. The pattern repeats
    // after 5,000 rows, so each pair gets exactly perPair lines.
    exec(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
         "Select 1 + (n % 1000), 1 + (n % 1000), 1 + ((n / 1000) % 5), 10, 1 + (n % 9) From Nums"_s);
    // Each receipt line becomes a batch with nothing taken from it yet, linked to its line by
    // StockDetailID. A day covers about 1,000 batches.
    exec(u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, StockDetailID, AddDate) "
         "Select GoodsID, StorageID, Amount, Amount, UnitPrice, StockBillID, DetailID, "_s
         + (Dialect::isPostgres(db()) ? u"Date '2020-01-01' + (DetailID / 1000)"_s
                                      : u"date('2020-01-01', '+' || (DetailID / 1000) || ' days')"_s)
         + u" From StockDetail"_s);
    // One totals row for each of the 5,000 pairs, starting at 0.
    exec(u"Insert Into GoodsStock (GoodsID, StorageID, Amount, AvePrice) Select Distinct GoodsID, StorageID, 0, 0 From StockDetail"_s);
    exec(u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentDate, IsSent) Select 'CK-' || n, '2026-06-01', 1 From Nums Where n <= 1000"_s);
    // The same goods and storage formula with 9 out for each 10 in: with perPair 10, a pair
    // receives 100, gives out 90 and keeps 10.
    exec(u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) "
         "Select 1 + (n % 1000), 1 + (n % 1000), 1 + ((n / 1000) % 5), 9, 20 From Nums"_s);
    // The tables were filled moments ago, so without this the planner would work without
    // statistics, or with them only from whenever autovacuum came by.
    if (Dialect::isPostgres(db()))
        exec(u"Analyze GoodsStockDetail, StockDetail, ShipmentDetail, ShipmentBill, StockBill, GoodsStock"_s);
    for (auto _ : state) {
        state.PauseTiming();
        exec(u"Update ShipmentDetail Set StockPrice2=Null"_s);
        state.ResumeTiming();
        LedgerActions::rebuildAll(db(), Context);
    }
    // Receipt and stock-out lines are counted together.
    report(state, 2 * lines);
}

// The floor of a one-line posting: a bare transaction of one insert and one update.
void BM_FloorCommit(benchmark::State &state)
{
    freshDatabase();
    // The row the timed update changes.
    exec(u"Insert Into GoodsStock (GoodsID, StorageID, Amount, AvePrice) Values (1, 1, 0, 0)"_s);
    int moves = 0;
    for (auto _ : state) {
        Transaction tx(db());
        // :a stands twice in the statement and takes the same value both times, so the new batch
        // is still whole.
        runPrepared(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount) Values (1, 1, :a, :a)"_s,
                    {{u":a"_s, 1.0}});
        runPrepared(db(), u"Update GoodsStock Set Amount=Amount+1 Where GoodsID=1 And StorageID=1"_s);
        tx.commit();
        ++moves;
    }
    // A rate over all rounds; with UseRealTime it is taken from the wall clock and so includes
    // waiting for the disk.
    state.counters["moves_per_s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
}

// One statement's round trip through the driver: a kept one-row query.
void BM_FloorStatement(benchmark::State &state)
{
    freshDatabase();
    int n = 0;
    for (auto _ : state) {
        QSqlQuery q = runPrepared(db(), u"Select :x + 1"_s, {{u":x"_s, ++n}});
        q.next();
        // Ends the read, so the statement isn't left open when the next round runs it.
        q.finish();
    }
    state.counters["per_s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}

// The cost of one small update without its commit: a single transaction spans the loop and is
// committed after the timing ends. Set beside BM_FloorCommit, it shows how much of a short posting
// goes to the commit. ++n writes a new value each time.
void BM_FloorStatementWrite(benchmark::State &state)
{
    freshDatabase();
    exec(u"Insert Into GoodsStock (GoodsID, StorageID, Amount, AvePrice) Values (1, 1, 0, 0)"_s);
    Transaction tx(db());
    int n = 0;
    for (auto _ : state) {
        runPrepared(db(), u"Update GoodsStock Set Amount=:a Where GoodsID=1 And StorageID=1"_s, {{u":a"_s, ++n}});
    }
    tx.commit();
    state.counters["per_s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}

// A history growing move by move: one goods and storage, N one-line stock-in bills and N
// one-line sales, interleaved, each posted in its own transaction as the bill windows do.
// Reports moves per second, the time per move in each tenth of the run (t1..t10, in
// microseconds) and how many stored costs differ from an exact first-in-first-out costing.
void BM_InterleavedHistory(benchmark::State &state)
{
    const int n = int(state.range(0));
    const std::vector<ExactFifo::Move> moves = ExactFifo::interleaved(n);
    for (auto _ : state) {
        state.PauseTiming();
        freshDatabase();
        QList<int> ids;
        {
            Transaction tx(db());
            QSqlQuery stockIn(db()), stockInLine(db()), sale(db()), saleLine(db());
            stockIn.prepare(u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, IsSent, IsCancelImport) "
                            "Values (?, 1, 1, 0, 0)"_s);
            stockInLine.prepare(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                                "Values (?, 1, 1, ?, ?)"_s);
            sale.prepare(u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, StorageID, IsSent, "
                         "IsCancelUpdate) Values (?, 2, '2026-06-01', 1, 0, 0)"_s);
            saleLine.prepare(u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) "
                             "Values (?, 1, 1, ?, 20)"_s);
            int stockBills = 0, sales = 0;
            for (const ExactFifo::Move &m : moves) {
                QSqlQuery &header = m.in ? stockIn : sale;
                QSqlQuery &line = m.in ? stockInLine : saleLine;
                const int id = m.in ? ++stockBills : ++sales;   // keys of a fresh database
                header.addBindValue(QString::number(id)); // bill numbers are unique
                if (!header.exec())
                    throw DbError(header.lastError(), header.lastQuery());
                line.addBindValue(id);
                line.addBindValue(QString::number(double(m.quantityTenths) / 10.0, 'f', 1));
                if (m.in)
                    line.addBindValue(QString::number(double(m.priceE4) / 10000.0, 'f', 4));
                if (!line.exec())
                    throw DbError(line.lastError(), line.lastQuery());
                ids.append(id);
            }
            tx.commit();
        }
        // The statistics a shop's database has; without them the first postings would race
        // the autovacuum's analyze of the tables just filled.
        if (Dialect::isPostgres(db()))
            exec(u"Analyze StockBill, StockDetail, ShipmentBill, ShipmentDetail"_s);
        std::vector<double> seconds;
        seconds.reserve(moves.size());
        state.ResumeTiming();
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (moves[std::size_t(i)].in)
                LedgerActions::postStockBill(db(), Context, ids[i]);
            else
                LedgerActions::postShipment(db(), Context, ids[i]);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        double total = 0.0;
        for (double s : seconds)
            total += s;
        state.counters["moves_per_s"] = double(seconds.size()) / total;
        const std::size_t tenth = seconds.size() / 10;
        for (int t = 0; t < 10; ++t) {
            double sum = 0.0;
            for (std::size_t i = t * tenth; i < (t + 1) * tenth; ++i)
                sum += seconds[i];
            state.counters[u"t%1_us"_s.arg(t + 1).toStdString()] = sum / double(tenth) * 1e6;
        }
        const std::vector<std::int64_t> expected = ExactFifo::saleCosts(moves);
        QSqlQuery costs = runForward(db(), u"Select StockPrice2 From ShipmentDetail Order By ShipmentBillID"_s);
        int differences = 0;
        for (std::int64_t want : expected) {
            if (!costs.next() || std::llround(costs.value(0).toDouble() * 10000.0) != want)
                ++differences;
        }
        state.counters["cost_differences"] = differences;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_PostStockIn1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorStockIn1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PostShipment1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorShipment1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RebuildBatchBalancesOnePair)->Unit(benchmark::kMillisecond)->Iterations(3);
// The three commit and statement floors use wall-clock time, since waiting for a disk or a
// database server doesn't show in this process's CPU time.
BENCHMARK(BM_FloorStatement)->Unit(benchmark::kMillisecond)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_FloorStatementWrite)->Unit(benchmark::kMillisecond)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_FloorCommit)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseRealTime();
// One iteration, as it already posts a whole history; the two lengths show how the time per move
// changes with size.
BENCHMARK(BM_InterleavedHistory)->Arg(1000)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RebuildAllStock)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // --sqlite-synchronous=NORMAL: SQLite without a disk flush per commit.
    return BenchMain::run(argc, argv, {.envArguments = {{"--sqlite-synchronous=", "PELDA_BENCH_SQLITE_SYNCHRONOUS"}}});
}
