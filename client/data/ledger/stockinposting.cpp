#include "client/data/ledger/ledger.h"
#include "client/data/ledger/pairrebuild.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/financehooks.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/ledger/receiptbook.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

bool PostStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId, QString *error)
{
    try {
        Transaction tx(db);
        // The goods are locked before anything of them is read (the posting action has locked
        // them already, which makes this free); the lines and the receipts of their pairs then
        // come in one statement.
        LedgerLock::goodsOfDocument(db, LedgerLock::stockBillGoods(), stockBillId);
        Io::StockBillReceipts bill = Io::loadStockBillWithReceipts(db, stockBillId);
        const QList<Io::StockBillLine> &rows = bill.lines;
        ReceiptBook book;
        if (bill.stale) {
            // Posting again never duplicates the bill's batches (copies made by moves stay). A
            // bill that is not posted has none, so this is rare; the receipts are read again
            // without the deleted batches.
            runPrepared(db, u"Delete From GoodsStockDetail Where (SubDetailID Is Null) And StockBillID=:id"_s,
                        {{u":id"_s, stockBillId}});
            book.load(db, bill.receipts.keys());
        } else {
            book.take(bill.receipts);
        }
        QList<Batch> batches;
        for (const Io::StockBillLine &line : rows) {
            book.receive(line.goodsId, line.storageId, line.amount, line.price, context.today);
            Batch batch;
            batch.goodsId = line.goodsId;
            batch.storageId = line.storageId;
            batch.amount = line.amount;
            batch.retain = line.amount;
            batch.priceNull = line.price.isNull();
            batch.price = line.price.toDouble();
            batch.stockBillId = stockBillId;
            batch.stockDetailId = line.detailId;
            batch.produceDate = line.produced;
            batch.periodOfValidity = line.validUntil;
            batch.addDate = context.today;
            batches.append(batch);
        }
        QList<const Batch *> inOrder;
        for (const Batch &batch : std::as_const(batches))
            inOrder.append(&batch);
        // The payable is booked in the same round trip as the stock's rows.
        LedgerHooks::CreateStockBillPayable(db, context, stockBillId, book.changes() + Io::batchInserts(inOrder));
        book.keepUnread(db);
        tx.commit();
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void RebuildStockForStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId)
{
    Transaction tx(db);
    recomputeAndRebuild(db, context, linePairs(db, u"Select GoodsID, StorageID From StockDetail Where StockBillID=:id Order By DetailID"_s, stockBillId));
    tx.commit();
}

}
