#include "client/data/ledger/ledger.h"

#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/ledger/receiptbook.h"

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

void PostOpeningStock(const QSqlDatabase &db, const LedgerContext &context, int goodsId, int storageId,
                      double quantity, double price, int initId)
{
    Transaction tx(db);
    LedgerLock::goods(db, {goodsId});
    // Same totals as a receipt; a pair whose received amounts cancel out has no average
    // and counts at 0 instead of failing.
    ReceiptBook book;
    book.loadForPair(db, goodsId, storageId);
    book.receive(goodsId, storageId, quantity, Exact::money(price), context.today);
    book.save(db);
    const int batch = insertReturningKey(
        db, u"Insert Into GoodsStockDetail (GoodsID, AddDate, StorageID, Amount, RetainAmount, Price, StockBillID) "
            "Values (:g, :addDate, :s, :amount, :retain, :price, :bill)"_s, u"DetailID"_s,
        {{u":g"_s, goodsId}, {u":addDate"_s, Io::dateValue(context.today)}, {u":s"_s, storageId},
         {u":amount"_s, quantity}, {u":retain"_s, quantity}, {u":price"_s, Io::moneyValue(price)},
         {u":bill"_s, -initId}});
    book.stored(goodsId, storageId, batch);
    book.keepReceived(db);
    tx.commit();
}

}
