#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Who acts and which day it is for the client: ledger rows are dated with the client's
// day, not the server's.
struct LedgerContext
{
    int userId = 1;
    QDate today = QDate::currentDate();
};

// The stock ledger routines. Each runs inside a transaction of its own, or joins the
// caller's: a failure leaves nothing half written. They throw DbError, except the two
// incremental postings, which report failure as false.
namespace Ledger {

// Stock-in: one batch per line, totals of the pair from what it received.
bool PostStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId, QString *error = nullptr);
void RebuildStockForStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId);

// Stock-out: each line takes from the oldest batches and records their cost.
bool PostShipmentBill(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId, QString *error = nullptr);
void RebuildStockForShipmentBill(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId);

// Re-derives the balance of every batch of a goods in a storage from the posted documents,
// then recomputes the pair's totals from the costs it wrote.
void RebuildBatchBalances(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId);
void ConsumeBatchesFifo(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId,
                        double quantity, int shipmentLineId);
// False when no batch carries the number (nothing is changed then).
bool ConsumeBatchByNumber(const QSqlDatabase &db, int goodsId, const QString &batchNo, double quantity);

bool PostGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId);
bool PostStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId);
void PostOpeningStock(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId,
                      double quantity, double price, int initId);

// Batches whose stock-in bill or opening row no longer exists, in the whole ledger, or of
// one goods in one storage.
void DeleteOrphanBatches(const QSqlDatabase &db);
void DeleteOrphanBatchesOfPair(const QSqlDatabase &db, int goodsId, int storageId);
enum class OrphanCleanup { Run, AlreadyDone };
void RecomputeStockTotals(const QSqlDatabase &db, int goodsId, int storageId,
                          OrphanCleanup cleanup = OrphanCleanup::Run);
void EnsureStockTotalsRows(const QSqlDatabase &db, int goodsId);
void RebuildStockForGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId);
// progress(done, total) is called once per goods and storage visited.
void RebuildAllStock(const QSqlDatabase &db, const LedgerContext &context,
                     const std::function<void(int, int)> &progress = {});

}
