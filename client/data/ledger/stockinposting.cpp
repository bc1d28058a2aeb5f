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

namespace {

QList<int> goodsOfStockBill(const QSqlDatabase &db, int stockBillId)
{
    QList<int> goods;
    QSqlQuery q = runPrepared(db, u"Select Distinct GoodsID From StockDetail Where StockBillID=:id And GoodsID Is Not Null"_s,
                             {{u":id"_s, stockBillId}});
    while (q.next())
        goods.append(q.value(0).toInt());
    return goods;
}

} // namespace

bool PostStockBill(const QSqlDatabase &db, const LedgerContext &context, int stockBillId, QString *error)
{
    try {
        Transaction tx(db);
        LedgerLock::goods(db, goodsOfStockBill(db, stockBillId));
        // Posting again never duplicates the bill's batches; copies made by moves stay.
        runPrepared(db, u"Delete From GoodsStockDetail Where (SubDetailID Is Null) And StockBillID=:id"_s,
                 {{u":id"_s, stockBillId}});

        ReceiptBook book;
        book.loadForStockBill(db, stockBillId);
        QSqlQuery lines = runBound(db, u"Select DetailID, GoodsID, StorageID, Amount, UnitPrice, ProduceDate, "
                                         "PeriodOfValidity From StockDetail Where StockBillID=:id Order By DetailID"_s,
                                     {{u":id"_s, stockBillId}});
        const QString insertSql = u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, "
                                  "StockBillID, StockDetailID, ProduceDate, PeriodOfValidity, AddDate) "
                                  "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        QSqlQuery insert = keptStatement(db, insertSql);
        while (lines.next()) {
            const int goodsId = lines.value(1).toInt();
            const int storageId = lines.value(2).toInt();   // no storage reads as 0
            const double amount = Io::number(lines.value(3));
            const QVariant price = lines.isNull(4) ? QVariant() : QVariant(Exact::money(lines.value(4).toDouble()));
            book.receive(goodsId, storageId, amount, price, context.today);

            insert.bindValue(0, goodsId);
            insert.bindValue(1, storageId);
            insert.bindValue(2, amount);
            insert.bindValue(3, amount);
            insert.bindValue(4, price.isNull() ? QVariant(QMetaType(QMetaType::Double)) : price);
            insert.bindValue(5, stockBillId);
            insert.bindValue(6, lines.value(0).toInt());
            insert.bindValue(7, lines.isNull(5) ? Io::dateValue({}) : lines.value(5));
            insert.bindValue(8, lines.isNull(6) ? Io::dateValue({}) : lines.value(6));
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
