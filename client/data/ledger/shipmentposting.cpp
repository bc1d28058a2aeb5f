/*
 * Takes stock out of batches and repairs batch balances. Apart from the bill rebuild, which hands
 * its pairs to recomputeAndRebuild, the routines share one path: open a transaction, lock the
 * goods, load their batches into a BatchLedger, change them in memory, then write back the
 * differences. Locking has to precede loading, or another client could change the balances between
 * the read and the write. Posting gathers its writes into one list for the finance hook, while the
 * others flush directly.
 */
#include "client/data/ledger/ledger.h"
#include "client/data/ledger/pairrebuild.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/batchledger.h"
#include "client/data/ledger/financehooks.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

bool PostShipmentBill(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId, QString *error)
{
    try {
        Transaction tx(db);
        // The goods are locked before anything of them is read (the posting action has locked
        // them already, which makes this free); the lines, their goods' open batches and
        // GoodsStock rows then come in one statement.
        LedgerLock::goodsOfDocument(db, LedgerLock::shipmentGoods(), shipmentBillId);
        BatchLedger ledger;
        const Io::ShipmentStock stock = Io::loadShipmentWithOpenBatches(db, ledger, shipmentBillId);
        QList<int> goods;
        for (const Io::ShipmentLine &line : stock.lines)
            goods.append(line.goodsId);
        // Several lines may name the same goods; without this its GoodsStock rows would be
        // compared and updated once per line.
        std::sort(goods.begin(), goods.end());
        goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
        QList<QPair<int, Cost>> costs;
        // Lines draw on the same in-memory ledger in order, so a later line sees only what earlier
        // ones left: with 10 in stock, lines of 6 and 6 find 10 and then 4.
        for (const Io::ShipmentLine &line : stock.lines) {
            // Stock never blocks a stock-out: a shortfall is booked as a negative balance.
            costs.append({line.detailId, takeForPosting(ledger, line.goodsId, line.storageId, line.amount)});
        }
        QList<RowChange> changes = Io::postingChanges(db, ledger) + Io::costChanges(db, costs, {});

        // Every GoodsStock row of the goods shows what its storage's batches hold now; a
        // row that shows it already is left alone.
        for (int goodsId : goods) {
            const QHash<int, QList<double>> rowsOfGoods = stock.stockRows.value(goodsId);
            for (auto it = rowsOfGoods.cbegin(); it != rowsOfGoods.cend(); ++it) {
                // Read after all lines were taken, so one update covers the combined effect of the
                // lines. A storage without a GoodsStock row is not in the map and gets none.
                const double balance = ledger.pairBalance(goodsId, it.key());
                if (std::all_of(it->cbegin(), it->cend(), [balance](double shown) { return shown == balance; }))
                    continue;
                changes.append({u"Update GoodsStock Set Amount=? Where GoodsID=? And StorageID=?"_s,
                                {balance, goodsId, it.key()}});
            }
        }
        // The hook receives the stock changes along with its own work, so stock and receivable are
        // committed together or not at all.
        LedgerHooks::CreateShipmentReceivableAndScore(db, context, shipmentBillId, changes);
        tx.commit();
        return true;
    } catch (const DbError &e) {
        // Only database errors become a false result, with the transaction left uncommitted; other
        // exceptions pass to the caller.
        if (error)
            *error = e.message();
        return false;
    }
}

// Unlike posting, this lets a DbError reach the caller. The receivable is booked after the
// rebuild, once the line costs are final.
void RebuildStockForShipmentBill(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId)
{
    Transaction tx(db);
    recomputeAndRebuild(db, context, linePairs(db, u"Select GoodsID, StorageID From ShipmentDetail Where ShipmentBillID=:id "
                                    "Order By DetailID"_s, shipmentBillId));
    LedgerHooks::CreateShipmentReceivableAndScore(db, context, shipmentBillId);
    tx.commit();
}

void ConsumeBatchesFifo(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId,
                        double quantity, int shipmentLineId)
{
    Transaction tx(db);
    LedgerLock::goods(db, {goodsId});
    BatchLedger ledger;
    // Batches of every storage are loaded, not just the given one, since taking stock may reach
    // into another.
    Io::loadBatches(db, ledger, Io::Scope::goods(goodsId));
    const auto k = takeForRebuild(ledger, goodsId, storageId, quantity, context.today);
    Io::flushBatches(db, ledger);
    // Without a resulting cost the line keeps the one it has, though the batch changes are still
    // written.
    if (k)
        Io::writeCosts(db, {{shipmentLineId, *k}}, {});
    tx.commit();
}

bool ConsumeBatchByNumber(const QSqlDatabase &db, int goodsId, const QString &batchNo, double quantity)
{
    Transaction tx(db);
    LedgerLock::goods(db, {goodsId});
    BatchLedger ledger;
    Io::loadBatches(db, ledger, Io::Scope::goods(goodsId));
    const bool found = takeByNumber(ledger, goodsId, batchNo, quantity);
    Io::flushBatches(db, ledger);
    tx.commit();
    return found;
}

void RebuildBatchBalances(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId)
{
    Transaction tx(db);
    LedgerLock::goods(db, {goodsId});
    BatchLedger ledger;
    Io::loadBatches(db, ledger, Io::Scope::goods(goodsId));
    // Documents are limited to the pair being rebuilt, while the batches above cover all storages
    // of the goods. A pair without documents is rebuilt from an empty set.
    const QHash<Io::Pair, PairDocuments> documents = Io::loadDocuments(db, Io::Scope::pair(goodsId, storageId));
    const auto costs = rebuildPair(ledger, goodsId, storageId, documents.value({goodsId, storageId}), context.today);
    Io::flushBatches(db, ledger);
    // Passing the stored costs limits the writes to lines whose cost really changed.
    Io::writeCosts(db, costs, Io::storedCosts(documents));
    // The pair's totals follow the costs just written, so repeating a repair changes nothing.
    RecomputeStockTotals(db, goodsId, storageId, OrphanCleanup::AlreadyDone);
    tx.commit();
}

}
