/*
 * Carries out the posting and withdrawing of stock documents, each call in one Transaction. The
 * usual path locks the goods, claims the change of the document's posted state, lets the Ledger
 * routines change batches and totals, runs the finance hooks where money is involved, and ends in
 * committed(). Locks come before claims so that the state is judged while other postings of the
 * goods wait. A Refusal or DbError thrown on the way skips committed(), so neither the data nor
 * the window refresh goes through.
 */
#include "client/data/ledger/ledgeractions.h"

#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/goodsmoves.h"
#include "client/data/documents/posteddocument.h"
#include "client/data/documents/stockchecks.h"
#include "client/data/ledger/financehooks.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/ledger/ledgernotifier.h"
#include "client/data/ledger/pairrebuild.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace LedgerActions {

namespace {

// Shared by unpostStockBill and cancelOpeningStock, which both delete batches an executed move may
// have drawn on.
const auto TakenByMove = u"该单据的库存已被调拨单调出,请先取消执行相关的调拨单!"_s;

// The cancellations are offered to the system administrator only; the routine holds to it
// whoever calls.
void requireAdministrator(const LedgerContext &context, const QString &message)
{
    if (context.userId != 1)
        throw Refusal(message);
}

// Reads the first column in query order. Nulls are skipped because toInt() would turn them into id
// 0; duplicates stay, so a goods on two lines comes back twice.
QList<int> intColumn(const QSqlDatabase &db, const QString &sql, int id)
{
    QList<int> values;
    QSqlQuery q = runPrepared(db, sql, {{u":id"_s, id}});
    while (q.next())
        if (!q.isNull(0))
            values.append(q.value(0).toInt());
    return values;
}

// The stock windows hear of the action once it is committed: at once, or when the
// editor's save-and-post that runs it commits; never when it rolls back.
void committed(Transaction &tx, const StockChange &change = {})
{
    // Registered before the commit, which may run it at once. The change is captured by value
    // because under an outer transaction the callback runs after this function has returned.
    tx.afterCommit([change] { LedgerNotifier::instance()->refreshStockWindows(change); });
    tx.commit();
}

// The goods of a document's lines, locked: read once per action, and each lock taken once
// (the routines below see it held and do not ask again).
void lockGoods(const QSqlDatabase &db, const QString &sql, int id)
{
    LedgerLock::goodsOfDocument(db, sql, id);
}

// The goods queries serve twice: first to take the locks, then inside the StockChange, with the
// document's id, to say which goods the refresh concerns.
const auto StockBillGoods = LedgerLock::stockBillGoods();
// The pair queries give goods and storage of each line, for recomputing totals after a withdrawal.
const auto StockBillPairs = u"Select GoodsID, StorageID From StockDetail Where StockBillID=:id Order By DetailID"_s;
const auto ShipmentGoods = LedgerLock::shipmentGoods();
const auto ShipmentPairs = u"Select GoodsID, StorageID From ShipmentDetail Where ShipmentBillID=:id Order By DetailID"_s;
const auto MoveGoods = u"Select Distinct GoodsID From GoodsMoveDetail Where MoveID=:id"_s;
const auto CheckGoods = u"Select Distinct GoodsID From StockCheckDetail Where CheckID=:id"_s;

} // namespace

void postStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId)
{
    Transaction tx(db);
    lockGoods(db, StockBillGoods, stockBillId);
    // A bill posted before and withdrawn is rebuilt. The flags are read after the goods
    // are locked, so no posting of the same goods can change them meanwhile.
    const bool withdrawn = claimPostingWasWithdrawn(db, PostedDocuments::StockBill, stockBillId);
    QString error;
    // The routine reports failure as false; throwing here keeps control from reaching the commit
    // and carries its reason to the user.
    if (!Ledger::PostStockBill(db, context, stockBillId, &error))
        throw DbError(u"入库失败,库存没有改变: "_s + error);
    // This follows the posting and does not replace it as in postShipment: the withdrawal deleted
    // the bill's batches, so they have to be created again before the rebuild.
    if (withdrawn)
        Ledger::RebuildStockForStockBill(db, context, stockBillId);
    committed(tx, {{}, StockBillGoods, stockBillId});
}

void unpostStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId)
{
    Transaction tx(db);
    lockGoods(db, StockBillGoods, stockBillId);
    // The code is fetched up front because removing the payable needs it.
    QSqlQuery bill = runForward(db, u"Select StockBillCode From StockBill Where StockBillID=:id"_s,
                                {{u":id"_s, stockBillId}});
    if (!bill.next())
        throw Refusal(PostedDocuments::StockBill.notFound);
    const QString code = bill.value(0).toString();
    // Runs the result to its end before further statements follow on the connection; the code is
    // already copied out.
    while (bill.next()) {}
    // Deleting a batch that an executed move took from would lose the moved stock.
    if (queryScalar(db, u"Select Count(*) From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
                        "Where A.IsExec=1 And B.DetailID In (Select DetailID From GoodsStockDetail "
                        "Where (SubDetailID Is Null) And StockBillID=:id)"_s, {{u":id"_s, stockBillId}}).toInt() > 0)
        throw Refusal(TakenByMove);
    claimUnposting(db, PostedDocuments::StockBill, stockBillId);
    // Only the batches the bill itself created go. A copy made by a move has the picked batch in
    // SubDetailID and is left out by the null test.
    runBound(db, u"Delete From GoodsStockDetail Where (SubDetailID Is Null) And StockBillID=:id"_s,
             {{u":id"_s, stockBillId}});
    // This refuses while money is registered against the bill; the exception then also undoes the
    // claim and the batch deletion above.
    LedgerHooks::DeleteStockBillPayable(db, context, stockBillId, code);
    // Comes after the deletion, so the totals are worked out without the bill's batches. The
    // document lines still exist and supply the pairs.
    Ledger::recomputeAndRebuild(db, context, Ledger::linePairs(db, StockBillPairs, stockBillId));
    committed(tx, {{}, StockBillGoods, stockBillId});
}

void postShipment(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId)
{
    Transaction tx(db);
    lockGoods(db, ShipmentGoods, shipmentBillId);
    // A bill withdrawn before is not taken again line by line: its goods are rebuilt.
    const bool withdrawn = claimPostingWasWithdrawn(db, PostedDocuments::Shipment, shipmentBillId);
    // Either branch alone brings the stock up to date; running both would put the bill through
    // twice.
    if (withdrawn) {
        Ledger::RebuildStockForShipmentBill(db, context, shipmentBillId);
    } else {
        QString error;
        if (!Ledger::PostShipmentBill(db, context, shipmentBillId, &error))
            throw DbError(u"出库失败,库存没有改变: "_s + error);
    }
    committed(tx, {{}, ShipmentGoods, shipmentBillId});
}

void unpostShipment(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId)
{
    Transaction tx(db);
    lockGoods(db, ShipmentGoods, shipmentBillId);
    QSqlQuery bill = runForward(db, u"Select ShipmentBillCode, CustomerID From ShipmentBill Where ShipmentBillID=:id"_s,
                                {{u":id"_s, shipmentBillId}});
    if (!bill.next())
        throw Refusal(PostedDocuments::Shipment.notFound);
    const QString code = bill.value(0).toString();
    // Needed for the points at the end; a bill with no customer gives 0.
    const int customerId = bill.value(1).toInt();
    while (bill.next()) {}
    claimUnposting(db, PostedDocuments::Shipment, shipmentBillId);
    LedgerHooks::DeleteShipmentReceivable(db, context, shipmentBillId, code);
    // Nothing is handed back batch by batch. With the bill already claimed as withdrawn, its pairs
    // are worked out afresh.
    Ledger::recomputeAndRebuild(db, context, Ledger::linePairs(db, ShipmentPairs, shipmentBillId));
    runBound(db, u"Delete From ScoreHistory Where ShipmentBillID=:id And ChangeType=2"_s, {{u":id"_s, shipmentBillId}});
    // The score is recalculated after this shipment's history rows are deleted, or they would
    // still be there to count.
    LedgerHooks::RecalcMemberScore(db, context, customerId);
    committed(tx, {{}, ShipmentGoods, shipmentBillId});
}

void executeGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId)
{
    Transaction tx(db);
    lockGoods(db, MoveGoods, moveId);
    QSqlQuery move = runForward(db, u"Select SourceStorageID, DestStorageID From GoodsMove Where MoveID=:id"_s,
                                {{u":id"_s, moveId}});
    if (!move.next())
        throw Refusal(PostedDocuments::GoodsMove.notFound);
    const int source = move.value(0).toInt();
    const int destination = move.value(1).toInt();
    while (move.next()) {}
    // Checked before the claim and before any batch changes, so a move that cannot be executed is
    // turned down early.
    GoodsMoves::requireExecutable(db, moveId);
    claimPosting(db, PostedDocuments::GoodsMove, moveId);
    Ledger::PostGoodsMove(db, context, moveId);
    QList<Ledger::Io::Pair> pairs;
    // Each line touches two pairs, since PostGoodsMove changes batches on both sides and no
    // totals: goods 5 moved from storage 1 to 2 gives (5, 1) and (5, 2).
    for (int goodsId : intColumn(db, u"Select GoodsID From GoodsMoveDetail Where MoveID=:id Order By MoveDetailID"_s, moveId))
        pairs << Ledger::Io::Pair{goodsId, source} << Ledger::Io::Pair{goodsId, destination};
    Ledger::recomputeAndRebuild(db, context, pairs);
    committed(tx, {{}, MoveGoods, moveId});
}

void cancelGoodsMove(const QSqlDatabase &db, const LedgerContext &context, int moveId)
{
    // Checked before the transaction opens, so a refused user never waits for or holds the lock on
    // the whole ledger.
    requireAdministrator(context, u"只有系统管理员才能取消执行!"_s);
    Transaction tx(db);
    // The goods are repaired whole, which keeps every other posting out meanwhile.
    LedgerLock::everything(db);
    claimUnposting(db, PostedDocuments::GoodsMove, moveId);
    // Removes the copies PostGoodsMove put in the destination. No statement here adds the quantity
    // back to the source batches; that is left to the rebuild of each goods.
    runBound(db, u"Delete From GoodsStockDetail Where MoveID=:id"_s, {{u":id"_s, moveId}});
    for (int goodsId : intColumn(db, u"Select GoodsID From GoodsMoveDetail Where MoveID=:id Order By MoveDetailID"_s, moveId))
        Ledger::RebuildStockForGoods(db, context, goodsId);
    committed(tx, {{}, MoveGoods, moveId});
}

void updateStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId)
{
    Transaction tx(db);
    lockGoods(db, CheckGoods, checkId);
    claimPosting(db, PostedDocuments::StockCheck, checkId);
    // The gain or loss that stays with the updated check is the one its lines give.
    StockChecks::storeBalance(db, checkId);
    // Sets the batch balances and shifts the totals in one go, inside the transaction opened
    // above.
    Ledger::PostStockCheck(db, context, checkId);
    committed(tx, {{}, CheckGoods, checkId});
}

void cancelStockCheck(const QSqlDatabase &db, const LedgerContext &context, int checkId)
{
    requireAdministrator(context, u"只有系统管理员才能取消更新库存!"_s);
    Transaction tx(db);
    lockGoods(db, CheckGoods, checkId);
    claimUnposting(db, PostedDocuments::StockCheck, checkId);
    // The update overwrote the balances, so they are not restored from the check's own figures;
    // the pairs are recomputed once the check is claimed as withdrawn.
    Ledger::recomputeAndRebuild(db, context, Ledger::linePairs(db, u"Select GoodsID, StorageID From StockCheckDetail "
                                                    "Where CheckID=:id Order By CheckDetailID"_s, checkId));
    committed(tx, {{}, CheckGoods, checkId});
}

namespace {
// One opening row as read before the locks. An isImport of 0 makes it eligible for posting and 1
// for cancelling; another value is skipped by both.
struct InitRow
{
    int initId = 0; int goodsId = 0; int storageId = 0; double amount = 0.0; double price = 0.0; int isImport = 0;
    // Filled while reading but thrown only by postOpeningStock, so an incomplete row does not
    // block a cancellation.
    QString missing; // what the row lacks to be updated into stock, as the refusal says it
};

// The selected opening rows, each read once; a missing one refuses the whole selection.
QList<InitRow> readInitRows(const QSqlDatabase &db, const QList<int> &initIds)
{
    // An id selected twice yields two entries; the callers filter them with their seen sets.
    QList<InitRow> rows;
    for (int initId : initIds) {
        QSqlQuery q = runForward(db, uR"(Select A.GoodsID, A.StorageID, A.Amount, A.Price, A.IsImport, B.GoodsName, C.StorageName
            From (StockInit A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) Left Join StorageInfo C On (A.StorageID=C.StorageID)
            Where A.InitID=:id)"_s, {{u":id"_s, initId}});
        if (!q.next())
            throw Refusal(PostedDocuments::OpeningStock.notFound);
        InitRow row{initId, q.value(0).toInt(), q.value(1).toInt(), Ledger::Io::number(q.value(2)),
                    Ledger::Io::number(q.value(3)), q.value(4).toInt(), {}};
        // A batch without quantity or price would poison every later figure of the pair.
        const QString name = u"商品“%1”(库房“%2”)的期初记录"_s.arg(q.value(5).toString(), q.value(6).toString());
        // Nulls are tested on the query because the plain numbers in InitRow cannot hold them.
        // Goods and storage come first, since without them the name built above would have blanks;
        // the first gap found is the one reported.
        if (q.isNull(0) || q.isNull(1))
            row.missing = u"期初记录(编号%1)没有商品或库房,不能更新到库存!"_s.arg(initId);
        else if (q.isNull(2))
            row.missing = name + u"没有数量,不能更新到库存!"_s;
        else if (q.isNull(3))
            row.missing = name + u"没有单价,不能更新到库存!"_s;
        rows.append(row);
        while (q.next()) {}
    }
    return rows;
}

// Covers the whole selection, including rows the loops later skip, and may repeat a goods.
QList<int> goodsOf(const QList<InitRow> &rows)
{
    QList<int> goods;
    for (const InitRow &row : rows)
        goods.append(row.goodsId);
    return goods;
}
} // namespace

int postOpeningStock(const QSqlDatabase &db, const LedgerContext &context, const QList<int> &initIds)
{
    Transaction tx(db);
    // The rows have to be read before locking, because they are what names the goods.
    const QList<InitRow> rows = readInitRows(db, initIds);
    LedgerLock::goods(db, goodsOf(rows));
    int posted = 0;
    QSet<int> seen;
    for (const InitRow &row : rows) {
        // A repeated id still shows isImport 0 in its second copy, so seen is what stops a second
        // claim. Selecting 7, 7 and 9 with 9 already posted posts 7 once and returns 1.
        if (row.isImport != 0 || seen.contains(row.initId))
            continue;
        seen.insert(row.initId);
        // Thrown in the middle of the loop, this also takes back the rows posted before it: the
        // selection goes through whole or not at all.
        if (!row.missing.isEmpty())
            throw Refusal(row.missing);
        claimPosting(db, PostedDocuments::OpeningStock, row.initId);
        Ledger::PostOpeningStock(db, context, row.goodsId, row.storageId, row.amount, row.price, row.initId);
        ++posted;
    }
    committed(tx, {goodsOf(rows)});
    return posted;
}

int cancelOpeningStock(const QSqlDatabase &db, const LedgerContext &context, const QList<int> &initIds)
{
    requireAdministrator(context, u"只有系统管理员才能取消更新!"_s);
    Transaction tx(db);
    const QList<InitRow> rows = readInitRows(db, initIds);
    LedgerLock::goods(db, goodsOf(rows));
    int cancelled = 0;
    QSet<int> seen;
    for (const InitRow &row : rows) {
        if (row.isImport != 1 || seen.contains(row.initId))
            continue;
        seen.insert(row.initId);
        // The opening batch and the copies moves made of it go; an executed move would lose its stock.
        if (queryScalar(db, u"Select Count(*) From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
                            "Where A.IsExec=1 And B.DetailID In (Select DetailID From GoodsStockDetail "
                            "Where StockBillID=:bill)"_s, {{u":bill"_s, -row.initId}}).toInt() > 0)
            throw Refusal(TakenByMove);
        // Opening batches carry the negated InitID as their bill, so row 12 is found under -12 and
        // cannot meet a stock-in bill with a positive id. There is no SubDetailID test here,
        // unlike in unpostStockBill, so copies under the same number go too.
        runBound(db, u"Delete From GoodsStockDetail Where StockBillID=:bill"_s, {{u":bill"_s, -row.initId}});
        claimUnposting(db, PostedDocuments::OpeningStock, row.initId);
        Ledger::DeleteOrphanBatchesOfPair(db, row.goodsId, row.storageId);
        // The totals follow both deletions. AlreadyDone tells the routine that the orphans of this
        // pair were cleared just above, which saves a second pass.
        Ledger::RecomputeStockTotals(db, row.goodsId, row.storageId, Ledger::OrphanCleanup::AlreadyDone);
        ++cancelled;
    }
    committed(tx, {goodsOf(rows)});
    return cancelled;
}

void rebuildGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId)
{
    Transaction tx(db);
    Ledger::RebuildStockForGoods(db, context, goodsId);
    // The goods is named directly, as there is no document whose lines could be queried for it.
    committed(tx, {{goodsId}});
}

void rebuildAll(const QSqlDatabase &db, const LedgerContext &context, const std::function<void(int, int)> &progress)
{
    Transaction tx(db);
    // Progress is reported while the transaction is still open, so even the last call comes before
    // the commit, and a later failure undoes all the pairs already counted.
    Ledger::RebuildAllStock(db, context, progress);
    // The default StockChange names no goods and no document, as the rebuild is not tied to one.
    committed(tx);
}

}
