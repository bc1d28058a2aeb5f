#pragma once

#include "client/data/ledger/ledger.h"

#include <QList>
#include <QSqlDatabase>

#include <functional>

// What the document windows do when the user posts or withdraws a document, shared with
// pelda-admin. Each action is one transaction: it commits whole, or throws DbError and
// leaves every table as it was. Posting a posted document, or withdrawing one that is
// not posted, is refused. After a commit the open stock windows are told to reload.
namespace LedgerActions {

void postStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId);      // 入库
void unpostStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId);    // 取消入库
void postShipment(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId);    // 出库
void unpostShipment(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId);  // 取消出库
void executeGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId);        // 执行
void cancelGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId);         // 取消执行
void updateStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId);       // 更新库存
void cancelStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId);       // 取消更新库存
// 更新 / 取消更新 of the selected opening rows, all in one transaction; rows already in the
// wanted state are skipped. Returns how many rows changed.
int postOpeningStock(const QSqlDatabase &db, const LedgerContext &context, const QList<int> &initIds);
int cancelOpeningStock(const QSqlDatabase &db, const LedgerContext &context, const QList<int> &initIds);
// 重新计算该商品库存 and the repair of the whole ledger.
void rebuildGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId);
void rebuildAll(const QSqlDatabase &db, const LedgerContext &context,
                const std::function<void(int, int)> &progress = {});

}
