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
        struct Line { int detailId; int goodsId; int storageId; double amount; QVariant price, produced, validUntil; };
        QList<Line> rows;
        QList<int> goods;
        QSqlQuery lines = runPrepared(db, u"Select DetailID, GoodsID, StorageID, Amount, UnitPrice, ProduceDate, "
                                           "PeriodOfValidity From StockDetail Where StockBillID=:id Order By DetailID"_s,
                                      {{u":id"_s, stockBillId}});
        while (lines.next()) {
            rows.append({lines.value(0).toInt(), lines.value(1).toInt(),
                         lines.value(2).toInt(),   // no storage reads as 0
                         Io::number(lines.value(3)),
                         lines.isNull(4) ? QVariant() : QVariant(Exact::money(lines.value(4).toDouble())),
                         lines.isNull(5) ? Io::dateValue({}) : lines.value(5),
                         lines.isNull(6) ? Io::dateValue({}) : lines.value(6)});
            if (!lines.isNull(1))
                goods.append(rows.last().goodsId);
        }
        LedgerLock::goods(db, goods);
        // Posting again never duplicates the bill's batches; copies made by moves stay.
        runPrepared(db, u"Delete From GoodsStockDetail Where (SubDetailID Is Null) And StockBillID=:id"_s,
                    {{u":id"_s, stockBillId}});

        ReceiptBook book;
        book.loadForStockBill(db, stockBillId);
        const QString insertSql = u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, "
                                  "StockBillID, StockDetailID, ProduceDate, PeriodOfValidity, AddDate) "
                                  "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        QSqlQuery insert = keptStatement(db, insertSql);
        for (const Line &line : rows) {
            book.receive(line.goodsId, line.storageId, line.amount, line.price, context.today);
            insert.bindValue(0, line.goodsId);
            insert.bindValue(1, line.storageId);
            insert.bindValue(2, line.amount);
            insert.bindValue(3, line.amount);
            insert.bindValue(4, line.price.isNull() ? QVariant(QMetaType(QMetaType::Double)) : line.price);
            insert.bindValue(5, stockBillId);
            insert.bindValue(6, line.detailId);
            insert.bindValue(7, DbDate::value(line.produced));
            insert.bindValue(8, DbDate::value(line.validUntil));
            insert.bindValue(9, Io::dateValue(context.today));
            if (!insert.exec())
                throw DbError(insert.lastError(), insertSql);
        }
        book.save(db);
        book.keepReceived(db);
        LedgerHooks::CreateStockBillPayable(db, context, stockBillId);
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
