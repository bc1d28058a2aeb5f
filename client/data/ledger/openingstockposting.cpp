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
    Batch batch;
    batch.goodsId = goodsId;
    batch.storageId = storageId;
    batch.amount = quantity;
    batch.retain = quantity;
    batch.price = price;
    batch.stockBillId = -initId;
    batch.addDate = context.today;
    runChanges(db, book.changes() + Io::batchInserts({&batch}));
    tx.commit();
}

}
