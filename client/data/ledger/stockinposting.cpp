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
        // The lines are read once; their goods are locked before anything is written.
        struct Line { int detailId; int goodsId; int storageId; bool goodsNull; double amount; QVariant price, produced, validUntil; };
        QList<Line> rows;
        QList<int> goods;
        // Posting again never duplicates the bill's batches (copies made by moves stay). A bill
        // that is not posted has none, so whether it has is read with the lines and the delete
        // runs only then, which saves a round trip on almost every posting.
        QSqlQuery lines = runPrepared(db, u"Select D.DetailID, D.GoodsID, D.StorageID, D.Amount, D.UnitPrice, D.ProduceDate, "
                                           "D.PeriodOfValidity, S.Stale From (Select Exists(Select 1 From GoodsStockDetail "
                                           "Where (SubDetailID Is Null) And StockBillID=:bill) As Stale) S Left Join StockDetail D "
                                           "On (D.StockBillID=:id) Order By D.DetailID"_s,
                                      {{u":id"_s, stockBillId}, {u":bill"_s, stockBillId}});
        bool stale = false;
        while (lines.next()) {
            stale = lines.value(7).toBool();
            if (lines.isNull(0))
                continue;   // a bill without lines
            rows.append({lines.value(0).toInt(), lines.value(1).toInt(),
                         lines.value(2).toInt(),   // no storage reads as 0
                         lines.isNull(1),
                         Io::number(lines.value(3)),
                         lines.isNull(4) ? QVariant() : QVariant(Exact::money(lines.value(4).toDouble())),
                         lines.isNull(5) ? Io::dateValue({}) : lines.value(5),
                         lines.isNull(6) ? Io::dateValue({}) : lines.value(6)});
            if (!lines.isNull(1))
                goods.append(rows.last().goodsId);
        }
        LedgerLock::goods(db, goods);
        if (stale)
            runPrepared(db, u"Delete From GoodsStockDetail Where (SubDetailID Is Null) And StockBillID=:id"_s,
                        {{u":id"_s, stockBillId}});

        // The pairs of the lines that name goods, read once each after the delete above.
        QList<ReceiptBook::Pair> pairs;
        for (const Line &line : rows)
            if (!line.goodsNull && !pairs.contains(ReceiptBook::Pair{line.goodsId, line.storageId}))
                pairs.append({line.goodsId, line.storageId});
        ReceiptBook book;
        book.load(db, pairs);
        QList<Batch> batches;
        for (const Line &line : rows) {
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
