/*
 * Keeps the GoodsStock totals in line with the batches in GoodsStockDetail, one goods and storage
 * pair at a time. Batches whose source row is gone are deleted first where the caller asks for it,
 * then the totals are computed from what remains and written back. The functions with a
 * Transaction take their ledger lock before they read, so the figures they write rest on rows read
 * under the lock.
 */
#include "client/data/ledger/ledger.h"

#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

// The sign of StockBillID tells where a batch came from: positive is a StockBill key, negative is
// a StockInit key negated. InitID 7 is stored as -7, so each source needs its own delete.
void DeleteOrphanBatches(const QSqlDatabase &db)
{
    // Moved copies, placeholders and rows of unknown origin are kept.
    runBound(db, u"Delete From GoodsStockDetail Where StockBillID>0 And (MoveDetailID Is Null) And "
                 "(StockBillID Not In (Select StockBillID From StockBill))"_s);
    runBound(db, u"Delete From GoodsStockDetail Where StockBillID<0 And (MoveDetailID Is Null) And "
                 "(StockBillID Not In (Select -1*InitID From StockInit))"_s);
}

void DeleteOrphanBatchesOfPair(const QSqlDatabase &db, int goodsId, int storageId)
{
    const QVariantMap pair{{u":g"_s, goodsId}, {u":s"_s, storageId}};
    runBound(db, u"Delete From GoodsStockDetail Where GoodsID=:g And StorageID=:s And StockBillID>0 And "
                 "(MoveDetailID Is Null) And Not Exists (Select 1 From StockBill B "
                 "Where B.StockBillID=GoodsStockDetail.StockBillID)"_s, pair);
    runBound(db, u"Delete From GoodsStockDetail Where GoodsID=:g And StorageID=:s And StockBillID<0 And "
                 "(MoveDetailID Is Null) And Not Exists (Select 1 From StockInit I "
                 "Where -1*I.InitID=GoodsStockDetail.StockBillID)"_s, pair);
}

void RecomputeStockTotals(const QSqlDatabase &db, int goodsId, int storageId, OrphanCleanup cleanup)
{
    Transaction tx(db);
    // The cleanup deletes batches of any goods, so it needs the whole ledger locked; without it
    // the lock on this one goods is enough.
    if (cleanup == OrphanCleanup::Run) {
        LedgerLock::everything(db);
        DeleteOrphanBatches(db);
    } else {
        LedgerLock::goods(db, {goodsId});
    }
    const auto input = Io::loadTotalsInput(db, Io::Scope::pair(goodsId, storageId));
    const auto [amount, avePrice] = Io::computeTotals(input.value({goodsId, storageId}));
    // Only an existing row is set: the recomputation never creates one.
    Io::writeTotals(db, {goodsId, storageId}, amount, avePrice);
    tx.commit();
}

void EnsureStockTotalsRows(const QSqlDatabase &db, int goodsId)
{
    Transaction tx(db);
    LedgerLock::goods(db, {goodsId});
    // Distinct is needed because several batches can share one pair. Existing rows are left alone,
    // so a second run adds nothing. repairPairs skips pairs without a row, hence
    // RebuildStockForGoods calls this first.
    runBound(db, u"Insert Into GoodsStock (GoodsID, StorageID) Select Distinct D.GoodsID, D.StorageID "
                 "From GoodsStockDetail D Where D.GoodsID=:g And D.StorageID Is Not Null And Not Exists "
                 "(Select 1 From GoodsStock S Where S.GoodsID=D.GoodsID And S.StorageID=D.StorageID)"_s,
             {{u":g"_s, goodsId}});
    tx.commit();
}

}
