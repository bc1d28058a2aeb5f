/*
 * Repairs a document's pairs one after another, taking the list linePairs reads; the bill rebuilds
 * wrap both calls in one transaction, so a failure halfway leaves no pair half done.
 */
#include "client/data/ledger/pairrebuild.h"

#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledger.h"
#include "client/data/ledger/ledgerlock.h"

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

QList<Io::Pair> linePairs(const QSqlDatabase &db, const QString &sql, int id)
{
    QList<Io::Pair> pairs;
    QSqlQuery q = runForward(db, sql, {{u":id"_s, id}});
    while (q.next())
        pairs.append({q.value(0).toInt(), q.value(1).toInt()});
    return pairs;
}

void recomputeAndRebuild(const QSqlDatabase &db, const LedgerContext &context, const QList<Io::Pair> &pairs)
{
    QList<int> goods;
    for (const auto &pair : pairs)
        goods.append(pair.first);
    // Locking all goods in one call keeps the ascending order across pairs; RebuildBatchBalances
    // asks again per pair and finds them held.
    LedgerLock::goods(db, goods);
    for (const auto &[goodsId, storageId] : pairs) {
        // Orphans go first, because both later steps work from the batches that remain.
        DeleteOrphanBatchesOfPair(db, goodsId, storageId);
        RecomputeStockTotals(db, goodsId, storageId, OrphanCleanup::AlreadyDone);
        RebuildBatchBalances(db, context, goodsId, storageId);   // recomputes the totals again
    }
}

} // namespace Ledger
