/*
 * Writes the stock effect of a goods move and of a stock check into the batch table. Both routines
 * open a Transaction, lock the goods of the document, and only then read the figures they
 * calculate with. A move lowers a source batch and inserts a copy in the destination storage,
 * leaving the totals in GoodsStock to its caller. A check overwrites batch balances and adjusts
 * those totals itself.
 */
#include "client/data/ledger/ledger.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

namespace {
// Both batch lookups share this column list, so a position means the same after either one: 2 is
// the balance, 3 to 7 are what the copy takes over.
const auto SourceColumns = u"Select DetailID, GoodsID, RetainAmount, StockDetailID, ProduceDate, PeriodOfValidity, "
                           "BatchNo, SaleState From GoodsStockDetail"_s;
}

// True is the sole return value; a missing header or batch throws before the commit. GoodsStock is
// not touched here, so the totals of both storages must be recomputed afterwards, as
// executeGoodsMove does.
bool PostGoodsMove(const QSqlDatabase &db, const LedgerContext &, int moveId)
{
    Transaction tx(db);
    QList<int> goods;
    QSqlQuery goodsOfMove = runForward(db, u"Select Distinct GoodsID From GoodsMoveDetail Where MoveID=:id And "
                                            "GoodsID Is Not Null"_s, {{u":id"_s, moveId}});
    while (goodsOfMove.next())
        goods.append(goodsOfMove.value(0).toInt());
    // Locked before the header, lines and balances are read, so the subtraction below works on
    // figures another posting of these goods cannot change in between.
    LedgerLock::goods(db, goods);
    QSqlQuery header = runBound(db, u"Select SourceStorageID, DestStorageID From GoodsMove Where MoveID=:id"_s,
                                {{u":id"_s, moveId}});
    if (!header.next())
        throw DbError(u"找不到该调拨单!"_s);
    const QVariant source = header.value(0);
    const QVariant destination = header.value(1);

    QSqlQuery lines = runBound(db, u"Select MoveDetailID, DetailID, GoodsID, MoveAmount, MoveID, StockBillID, "
                                    "StockDate, StockPrice From GoodsMoveDetail Where MoveID=:id Order By MoveDetailID"_s,
                               {{u":id"_s, moveId}});
    // The batch is read anew for each line, so two lines on one batch subtract in turn: 10 less 4
    // stores 6, then less 3 stores 3.
    while (lines.next()) {
        const QVariant batchKey = lines.value(1);
        // The subtraction below goes through six-place integers: 0.3 less 0.1 is 300000 - 100000 =
        // 200000, stored as 0.2, where plain doubles would give 0.19999999999999998.
        const double moved = Io::number(lines.value(3));
        // The picked batch; failing that, the goods' first batch in the source storage.
        QSqlQuery batch = runBound(db, SourceColumns + u" Where DetailID=:d"_s, {{u":d"_s, batchKey}});
        if (!batch.next()) {
            // Of several batches the lowest DetailID is taken, whatever its balance; the further
            // rows are not looked at.
            batch = runBound(db, SourceColumns + u" Where GoodsID=:g And StorageID=:s Order By DetailID"_s,
                             {{u":g"_s, lines.value(2)}, {u":s"_s, source}});
            if (!batch.next())
                throw DbError(u"调拨的库存记录已不存在,源仓库中也没有该商品的库存,不能执行调拨!"_s);
        }
        // The move is not held to the batch's balance; it may go negative.
        runBound(db, u"Update GoodsStockDetail Set RetainAmount=:r Where DetailID=:d"_s,
                 {{u":r"_s, Exact::toDouble(Exact::fromDouble(Io::number(batch.value(2))) - Exact::fromDouble(moved))},
                  {u":d"_s, batch.value(0)}});
        // The copy keeps the source's cost, place in the order and origin bill.
        runBound(db, u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, "
                     "StockDetailID, ProduceDate, PeriodOfValidity, AddDate, SubDetailID, MoveID, MoveDetailID, BatchNo, "
                     "SaleState) Values (:goods, :storage, :amount, :retain, :price, :bill, :stockDetail, :produce, "
                     ":validity, :addDate, :sub, :move, :moveDetail, :batchNo, :saleState)"_s,
                 {{u":goods"_s, batch.value(1)},
                  {u":storage"_s, destination},
                  {u":amount"_s, moved},
                  {u":retain"_s, moved},
                  {u":price"_s, lines.isNull(7) ? QVariant(QMetaType(QMetaType::Double))
                                                 : Io::moneyValue(lines.value(7).toDouble())},
                  {u":bill"_s, lines.value(5)},
                  {u":stockDetail"_s, batch.value(3)},
                  {u":produce"_s, DbDate::value(batch.value(4))},
                  {u":validity"_s, DbDate::value(batch.value(5))},
                  {u":addDate"_s, DbDate::value(lines.value(6))},
                  {u":sub"_s, batchKey},
                  {u":move"_s, lines.value(4)},
                  {u":moveDetail"_s, lines.value(0)},
                  {u":batchNo"_s, batch.value(6)},
                  {u":saleState"_s, batch.value(7)}});
    }
    tx.commit();
    return true;
}

// Unlike a move, this keeps GoodsStock in step itself, so updateStockCheck runs no recomputation
// after it.
bool PostStockCheck(const QSqlDatabase &db, const LedgerContext &, int checkId)
{
    Transaction tx(db);
    QSqlQuery lines = runBound(db, u"Select DetailID, Amount, CheckAmount, GoodsID, StorageID From StockCheckDetail "
                                    "Where CheckID=:id Order By CheckDetailID"_s, {{u":id"_s, checkId}});
    QList<int> goods;
    while (lines.next())
        goods.append(lines.value(3).toInt());
    // The first reading of the lines serves to learn which goods to lock.
    LedgerLock::goods(db, goods);
    // Read again under the lock, so that the amounts written are those that hold now and not those
    // from before the wait.
    lines = runBound(db, u"Select DetailID, Amount, CheckAmount, GoodsID, StorageID From StockCheckDetail "
                          "Where CheckID=:id Order By CheckDetailID"_s, {{u":id"_s, checkId}});
    while (lines.next()) {
        const double book = Io::number(lines.value(1));
        const double counted = Io::number(lines.value(2));
        // The counted quantity replaces the batch's balance.
        runBound(db, u"Update GoodsStockDetail Set RetainAmount=:c Where DetailID=:d"_s,
                 {{u":c"_s, counted}, {u":d"_s, lines.value(0)}});
        // A pair can have several batches, so its total moves by the difference and is not set to
        // the count: book 10 and counted 7 add -3.
        runBound(db, u"Update GoodsStock Set Amount=Amount+Cast(:diff As float) Where GoodsID=:g And StorageID=:s"_s,
                 {{u":diff"_s, counted - book}, {u":g"_s, lines.value(3)}, {u":s"_s, lines.value(4)}});
    }
    tx.commit();
    return true;
}

}
