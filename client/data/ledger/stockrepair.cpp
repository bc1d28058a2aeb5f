#include "client/data/ledger/ledger.h"

#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/batchledger.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

namespace {

// Rebuilds the pairs in order, with every batch of the goods in scope and every posted
// document read once, then recomputes their totals from the costs the rebuild wrote; only
// rows that change are written back. The result is that of recomputing, rebuilding and
// recomputing again pair after pair: a recomputation reads no batch, and the costs it
// reads are written only by its own pair's rebuild.
void repairPairs(const QSqlDatabase &db, const LedgerContext &context, Io::Scope scope, const QList<Io::Pair> &pairs,
                 const std::function<void(int, int)> &progress)
{
    BatchLedger ledger;
    Io::loadBatches(db, ledger, scope);
    const QHash<Io::Pair, PairDocuments> documents = Io::loadDocuments(db, scope);

    QList<QPair<int, Cost>> costs;
    int done = 0;
    for (const Io::Pair &pair : pairs) {
        costs += rebuildPair(ledger, pair.first, pair.second, documents.value(pair), context.today);
        if (progress)
            progress(++done, int(pairs.size()));
    }
    Io::flushBatches(db, ledger);
    Io::writeCosts(db, costs, Io::storedCosts(documents));

    const QHash<Io::Pair, Io::TotalsInput> totals = Io::loadTotalsInput(db, scope);
    const QHash<Io::Pair, Io::StockRow> stockRows = Io::loadStockRows(db, scope);
    for (const Io::Pair &pair : pairs) {
        const auto row = stockRows.constFind(pair);
        if (row == stockRows.cend())
            continue;
        const auto [amount, avePrice] = Io::computeTotals(totals.value(pair));
        if (row->amount != amount || row->avePrice.isNull() || row->avePrice.toDouble() != Exact::money(avePrice))
            Io::writeTotals(db, pair, amount, avePrice);
    }
}

} // namespace

void RebuildStockForGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    EnsureStockTotalsRows(db, goodsId);
    // Pairs that lost their last batch are visited too, so their stock-outs are booked again.
    const QList<Io::Pair> pairs = Io::pairsToRepair(db, Io::Scope::goods(goodsId));
    DeleteOrphanBatches(db);
    repairPairs(db, context, Io::Scope::goods(goodsId), pairs, {});
    tx.commit();
}

void RebuildAllStock(const QSqlDatabase &db, const LedgerContext &context, const std::function<void(int, int)> &progress)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    // Rows without a storage go to the first storage.
    QSqlQuery first = runBound(db, u"Select StorageID From StorageInfo Order By StorageID"_s);
    if (first.next()) {
        const QVariantMap storage{{u":f"_s, first.value(0).toInt()}};
        runBound(db, u"Update GoodsStock Set StorageID=:f Where (StorageID Is Null) Or (StorageID=0)"_s, storage);
        runBound(db, u"Update StockDetail Set StorageID=:f Where (StorageID Is Null) Or (StorageID=0)"_s, storage);
        runBound(db, u"Update GoodsStockDetail Set StorageID=:f Where (StorageID Is Null) Or (StorageID=0)"_s, storage);
    }
    const QList<Io::Pair> pairs = Io::pairsToRepair(db, Io::Scope::all());
    DeleteOrphanBatches(db);   // once: nothing the repair does makes new orphans
    repairPairs(db, context, Io::Scope::all(), pairs, progress);
    tx.commit();
}

}
