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

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

bool PostShipmentBill(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId, QString *error)
{
    try {
        Transaction tx(db);
        QSqlQuery lines = runBound(db, u"Select DetailID, GoodsID, StorageID, Amount From ShipmentDetail "
                                        "Where ShipmentBillID=:id Order By DetailID"_s,
                                   {{u":id"_s, shipmentBillId}});
        struct Line { int detailId; int goodsId; int storageId; double amount; };
        QList<Line> rows;
        QList<int> goods;
        while (lines.next()) {
            rows.append({lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toInt(),
                         Io::number(lines.value(3))});
            goods.append(rows.last().goodsId);
        }
        LedgerLock::goods(db, goods);

        BatchLedger ledger;
        Io::loadBatchesOfShipment(db, ledger, shipmentBillId);
        QList<QPair<int, double>> costs;
        for (const Line &line : rows) {
            // Stock never blocks a stock-out: a shortfall is booked as a negative balance.
            const double k = takeForPosting(ledger, line.goodsId, line.storageId, line.amount);
            costs.append({line.detailId, k});
        }
        Io::flushBatches(db, ledger);
        Io::writeCosts(db, costs, {});

        // Every GoodsStock row of the goods shows what its storage's batches hold now.
        QSqlQuery update(db);
        const QString updateSql = u"Update GoodsStock Set Amount=? Where GoodsID=? And StorageID=?"_s;
        if (!update.prepare(updateSql))
            throw DbError(update.lastError(), updateSql);
        QSqlQuery rowsOfGoods = runBound(db, u"Select Distinct A.GoodsID, A.StorageID From GoodsStock A Inner Join "
                                              "(Select Distinct GoodsID From ShipmentDetail Where ShipmentBillID=:id) B "
                                              "On (A.GoodsID=B.GoodsID) Where A.StorageID Is Not Null"_s,
                                         {{u":id"_s, shipmentBillId}});
        while (rowsOfGoods.next()) {
            const int goodsId = rowsOfGoods.value(0).toInt();
            const int storageId = rowsOfGoods.value(1).toInt();
            update.bindValue(0, ledger.pairBalance(goodsId, storageId));
            update.bindValue(1, goodsId);
            update.bindValue(2, storageId);
            if (!update.exec())
                throw DbError(update.lastError(), updateSql);
        }
        LedgerHooks::CreateShipmentReceivable(db, context, shipmentBillId);
        LedgerHooks::PostShipmentScore(db, context, shipmentBillId);
        tx.commit();
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void RebuildStockForShipmentBill(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    recomputeAndRebuild(db, context, linePairs(db, u"Select GoodsID, StorageID From ShipmentDetail Where ShipmentBillID=:id "
                                    "Order By DetailID"_s, shipmentBillId));
    LedgerHooks::CreateShipmentReceivable(db, context, shipmentBillId);
    LedgerHooks::PostShipmentScore(db, context, shipmentBillId);
    tx.commit();
}

void ConsumeBatchesFifo(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId,
                        double quantity, int shipmentLineId)
{
    Transaction tx(db);
    LedgerLock::goods(db, {goodsId});
    BatchLedger ledger;
    Io::loadBatches(db, ledger, Io::Scope::goods(goodsId));
    const auto k = takeForRebuild(ledger, goodsId, storageId, quantity, context.today);
    Io::flushBatches(db, ledger);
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
    const QHash<Io::Pair, PairDocuments> documents = Io::loadDocuments(db, Io::Scope::pair(goodsId, storageId));
    const auto costs = rebuildPair(ledger, goodsId, storageId, documents.value({goodsId, storageId}), context.today);
    Io::flushBatches(db, ledger);
    Io::writeCosts(db, costs, Io::storedCosts(documents));
    tx.commit();
}

}
