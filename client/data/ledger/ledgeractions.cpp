#include "client/data/ledger/ledgeractions.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/financehooks.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/ledger/ledgernotifier.h"
#include "client/data/ledger/pairrebuild.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace LedgerActions {

namespace {

const auto StateChanged = u"单据状态已被其他用户修改,请重新操作!"_s;
const auto TakenByMove = u"该单据的库存已被调拨单调出,请先取消执行相关的调拨单!"_s;

QList<int> intColumn(const QSqlDatabase &db, const QString &sql, int id)
{
    QList<int> values;
    QSqlQuery q = runForward(db, sql, {{u":id"_s, id}});
    while (q.next())
        if (!q.isNull(0))
            values.append(q.value(0).toInt());
    return values;
}

// The posted flag changes only if nobody changed it first; returns whether it did.
bool claim(const QSqlDatabase &db, const QString &sql, int id)
{
    return runBound(db, sql, {{u":id"_s, id}}).numRowsAffected() == 1;
}

void committed(Transaction &tx)
{
    tx.commit();
    LedgerNotifier::instance()->refreshStockWindows();
}

const auto StockBillGoods = u"Select Distinct GoodsID From StockDetail Where StockBillID=:id"_s;
const auto StockBillPairs = u"Select GoodsID, StorageID From StockDetail Where StockBillID=:id Order By DetailID"_s;
const auto ShipmentGoods = u"Select Distinct GoodsID From ShipmentDetail Where ShipmentBillID=:id"_s;
const auto ShipmentPairs = u"Select GoodsID, StorageID From ShipmentDetail Where ShipmentBillID=:id Order By DetailID"_s;

} // namespace

void postStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId)
{
    Transaction tx(db);
    const auto readState = [&] {
        QSqlQuery q = runBound(db, u"Select IsSent, IsCancelImport From StockBill Where StockBillID=:id"_s,
                                 {{u":id"_s, stockBillId}});
        if (!q.next())
            throw DbError(u"找不到该入库单!"_s);
        if (q.value(0).toInt() == 1)
            throw DbError(u"该入库单已经入库,不能重复入库!"_s);
        return q.value(1).toInt() == 1;
    };
    // A bill posted before and withdrawn is rebuilt, which needs the whole ledger.
    const bool wasWithdrawn = readState();
    if (wasWithdrawn)
        LedgerLock::everything(db);
    else
        LedgerLock::goods(db, intColumn(db, StockBillGoods, stockBillId));
    if (readState() != wasWithdrawn)
        throw DbError(StateChanged);
    if (!claim(db, u"Update StockBill Set IsSent=1, IsCancelImport=0 Where StockBillID=:id And "
                   "(IsSent Is Null Or IsSent<>1)"_s, stockBillId))
        throw DbError(u"该入库单已经入库,不能重复入库!"_s);
    QString error;
    if (!Ledger::PostStockBill(db, context, stockBillId, &error))
        throw DbError(u"入库失败,库存没有改变: "_s + error);
    if (wasWithdrawn)
        Ledger::RebuildStockForStockBill(db, context, stockBillId);
    committed(tx);
}

void unpostStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    QSqlQuery bill = runBound(db, u"Select IsSent, StockBillCode From StockBill Where StockBillID=:id"_s,
                                {{u":id"_s, stockBillId}});
    if (!bill.next())
        throw DbError(u"找不到该入库单!"_s);
    const QString code = bill.value(1).toString();
    // Deleting a batch that an executed move took from would lose the moved stock.
    if (queryScalar(db, u"Select Count(*) From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
                        "Where A.IsExec=1 And B.DetailID In (Select DetailID From GoodsStockDetail "
                        "Where (SubDetailID Is Null) And StockBillID=:id)"_s, {{u":id"_s, stockBillId}}).toInt() > 0)
        throw DbError(TakenByMove);
    if (!claim(db, u"Update StockBill Set IsSent=0, IsCancelImport=1 Where StockBillID=:id And IsSent=1"_s, stockBillId))
        throw DbError(u"该入库单尚未入库,不能取消入库!"_s);
    runBound(db, u"Delete From GoodsStockDetail Where (SubDetailID Is Null) And StockBillID=:id"_s,
             {{u":id"_s, stockBillId}});
    LedgerHooks::DeleteStockBillPayable(db, context, stockBillId, code);
    Ledger::recomputeAndRebuild(db, context, Ledger::linePairs(db, StockBillPairs, stockBillId));
    committed(tx);
}

void postShipment(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId)
{
    Transaction tx(db);
    const auto readState = [&] {
        QSqlQuery q = runBound(db, u"Select IsSent, IsCancelUpdate From ShipmentBill Where ShipmentBillID=:id"_s,
                                 {{u":id"_s, shipmentBillId}});
        if (!q.next())
            throw DbError(u"找不到该出库单!"_s);
        if (q.value(0).toInt() == 1)
            throw DbError(u"该出库单已经出库,不能重复出库!"_s);
        return q.value(1).toInt() == 1;
    };
    // A bill withdrawn before is not taken again line by line: its goods are rebuilt.
    const bool wasWithdrawn = readState();
    if (wasWithdrawn)
        LedgerLock::everything(db);
    else
        LedgerLock::goods(db, intColumn(db, ShipmentGoods, shipmentBillId));
    if (readState() != wasWithdrawn)
        throw DbError(StateChanged);
    if (!claim(db, u"Update ShipmentBill Set IsSent=1, IsCancelUpdate=0 Where ShipmentBillID=:id And "
                   "(IsSent Is Null Or IsSent<>1)"_s, shipmentBillId))
        throw DbError(u"该出库单已经出库,不能重复出库!"_s);
    if (wasWithdrawn) {
        Ledger::RebuildStockForShipmentBill(db, context, shipmentBillId);
    } else {
        QString error;
        if (!Ledger::PostShipmentBill(db, context, shipmentBillId, &error))
            throw DbError(u"出库失败,库存没有改变: "_s + error);
    }
    committed(tx);
}

void unpostShipment(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    QSqlQuery bill = runBound(db, u"Select ShipmentBillCode, CustomerID From ShipmentBill Where ShipmentBillID=:id"_s,
                                {{u":id"_s, shipmentBillId}});
    if (!bill.next())
        throw DbError(u"找不到该出库单!"_s);
    const QString code = bill.value(0).toString();
    const int customerId = bill.value(1).toInt();
    if (!claim(db, u"Update ShipmentBill Set IsSent=0, IsCancelUpdate=1 Where ShipmentBillID=:id And IsSent=1"_s,
               shipmentBillId))
        throw DbError(u"该出库单尚未出库,不能取消出库!"_s);
    LedgerHooks::DeleteShipmentReceivable(db, context, shipmentBillId, code);
    Ledger::recomputeAndRebuild(db, context, Ledger::linePairs(db, ShipmentPairs, shipmentBillId));
    runBound(db, u"Delete From ScoreHistory Where ShipmentBillID=:id And ChangeType=2"_s, {{u":id"_s, shipmentBillId}});
    LedgerHooks::RecalcMemberScore(db, context, customerId);
    committed(tx);
}

void executeGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    QSqlQuery move = runBound(db, u"Select IsExec, SourceStorageID, DestStorageID From GoodsMove Where MoveID=:id"_s,
                                {{u":id"_s, moveId}});
    if (!move.next())
        throw DbError(u"找不到该调拨单!"_s);
    const int source = move.value(1).toInt();
    const int destination = move.value(2).toInt();
    if (!claim(db, u"Update GoodsMove Set IsExec=1 Where MoveID=:id And (IsExec Is Null Or IsExec<>1)"_s, moveId))
        throw DbError(u"该调拨单已经执行,不能重复执行!"_s);
    Ledger::PostGoodsMove(db, context, moveId);
    QList<Ledger::Io::Pair> pairs;
    for (int goodsId : intColumn(db, u"Select GoodsID From GoodsMoveDetail Where MoveID=:id Order By MoveDetailID"_s, moveId))
        pairs << Ledger::Io::Pair{goodsId, source} << Ledger::Io::Pair{goodsId, destination};
    Ledger::recomputeAndRebuild(db, context, pairs);
    committed(tx);
}

void cancelGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    if (queryScalar(db, u"Select Count(*) From GoodsMove Where MoveID=:id"_s, {{u":id"_s, moveId}}).toInt() == 0)
        throw DbError(u"找不到该调拨单!"_s);
    if (!claim(db, u"Update GoodsMove Set IsExec=0 Where MoveID=:id And IsExec=1"_s, moveId))
        throw DbError(u"该调拨单尚未执行,不能取消执行!"_s);
    runBound(db, u"Delete From GoodsStockDetail Where MoveID=:id"_s, {{u":id"_s, moveId}});
    for (int goodsId : intColumn(db, u"Select GoodsID From GoodsMoveDetail Where MoveID=:id Order By MoveDetailID"_s, moveId))
        Ledger::RebuildStockForGoods(db, context, goodsId);
    committed(tx);
}

void updateStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId)
{
    Transaction tx(db);
    const auto readState = [&] {
        const QVariant state = queryScalar(db, u"Select Coalesce(IsUpdate, 0) From StockCheck Where CheckID=:id"_s,
                                           {{u":id"_s, checkId}});
        if (!state.isValid())
            throw DbError(u"找不到该盘点单!"_s);
        if (state.toInt() == 1)
            throw DbError(u"该盘点单已经更新库存,不能重复更新!"_s);
    };
    readState();
    LedgerLock::goods(db, intColumn(db, u"Select Distinct GoodsID From StockCheckDetail Where CheckID=:id"_s, checkId));
    if (!claim(db, u"Update StockCheck Set IsUpdate=1 Where CheckID=:id And (IsUpdate Is Null Or IsUpdate<>1)"_s, checkId))
        throw DbError(u"该盘点单已经更新库存,不能重复更新!"_s);
    Ledger::PostStockCheck(db, context, checkId);
    committed(tx);
}

void cancelStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    if (queryScalar(db, u"Select Count(*) From StockCheck Where CheckID=:id"_s, {{u":id"_s, checkId}}).toInt() == 0)
        throw DbError(u"找不到该盘点单!"_s);
    if (!claim(db, u"Update StockCheck Set IsUpdate=0 Where CheckID=:id And IsUpdate=1"_s, checkId))
        throw DbError(u"该盘点单尚未更新库存,不能取消更新!"_s);
    Ledger::recomputeAndRebuild(db, context, Ledger::linePairs(db, u"Select GoodsID, StorageID From StockCheckDetail "
                                                    "Where CheckID=:id Order By CheckDetailID"_s, checkId));
    committed(tx);
}

namespace {
struct InitRow { int goodsId = 0; int storageId = 0; double amount = 0.0; double price = 0.0; int isImport = 0; };

InitRow readInitRow(const QSqlDatabase &db, int initId)
{
    QSqlQuery q = runBound(db, u"Select GoodsID, StorageID, Amount, Price, IsImport From StockInit Where InitID=:id"_s,
                             {{u":id"_s, initId}});
    if (!q.next())
        throw DbError(u"找不到该期初库存记录!"_s);
    return {q.value(0).toInt(), q.value(1).toInt(), Ledger::Io::number(q.value(2)), Ledger::Io::number(q.value(3)),
            q.value(4).toInt()};
}
} // namespace

int postOpeningStock(const QSqlDatabase &db, const LedgerContext &context, const QList<int> &initIds)
{
    Transaction tx(db);
    QList<int> goods;
    for (int initId : initIds)
        goods.append(readInitRow(db, initId).goodsId);
    LedgerLock::goods(db, goods);
    int posted = 0;
    for (int initId : initIds) {
        const InitRow row = readInitRow(db, initId);
        if (row.isImport != 0)
            continue;
        if (!claim(db, u"Update StockInit Set IsImport=1 Where InitID=:id And (IsImport Is Null Or IsImport=0)"_s, initId))
            continue;
        Ledger::PostOpeningStock(db, context, row.goodsId, row.storageId, row.amount, row.price, initId);
        ++posted;
    }
    committed(tx);
    return posted;
}

int cancelOpeningStock(const QSqlDatabase &db, const LedgerContext &, const QList<int> &initIds)
{
    Transaction tx(db);
    LedgerLock::everything(db);
    int cancelled = 0;
    bool orphansCleaned = false;
    for (int initId : initIds) {
        const InitRow row = readInitRow(db, initId);
        if (row.isImport != 1)
            continue;
        // The opening batch and the copies moves made of it go; an executed move would lose its stock.
        if (queryScalar(db, u"Select Count(*) From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
                            "Where A.IsExec=1 And B.DetailID In (Select DetailID From GoodsStockDetail "
                            "Where StockBillID=:bill)"_s, {{u":bill"_s, -initId}}).toInt() > 0)
            throw DbError(TakenByMove);
        runBound(db, u"Delete From GoodsStockDetail Where StockBillID=:bill"_s, {{u":bill"_s, -initId}});
        if (!claim(db, u"Update StockInit Set IsImport=0 Where InitID=:id And IsImport=1"_s, initId))
            throw DbError(StateChanged);
        Ledger::RecomputeStockTotals(db, row.goodsId, row.storageId,
                                     orphansCleaned ? Ledger::OrphanCleanup::AlreadyDone : Ledger::OrphanCleanup::Run);
        orphansCleaned = true;
        ++cancelled;
    }
    committed(tx);
    return cancelled;
}

void rebuildGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId)
{
    Transaction tx(db);
    Ledger::RebuildStockForGoods(db, context, goodsId);
    committed(tx);
}

void rebuildAll(const QSqlDatabase &db, const LedgerContext &context, const std::function<void(int, int)> &progress)
{
    Transaction tx(db);
    Ledger::RebuildAllStock(db, context, progress);
    committed(tx);
}

}
