/*
 * Loads, saves and deletes opening-stock rows one at a time, and deletes a selection of them. save
 * and remove open a transaction, and for a stored row requireUnposted comes before the write, so a
 * row already updated into stock is refused. removeSelection puts that condition into its Delete
 * instead and skips such rows.
 */
#include "client/data/documents/openingstockrows.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/posteddocument.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace OpeningStockRows {

namespace {
// The left join keeps a row loadable when its goods record is gone; the goods texts are then
// empty.
const auto RowStatement = uR"(
    Select A.InitID, A.InitDate, A.GoodsID, A.StorageID, A.Amount, A.Price, A.Remark, A.UserID, A.IsImport,
           B.GoodsName, B.GoodCode, B.Spec, B.Model
      From StockInit A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)
     Where A.InitID=:id)"_s;

// Gives the driver an int or a null typed as int, whatever type the variant holds.
QVariant intOrNull(const QVariant &v)
{
    return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt());
}
} // namespace

Row load(const QSqlDatabase &db, int initId)
{
    QSqlQuery q = runForward(db, RowStatement, {{u":id"_s, initId}});
    if (!q.next())
        throw Refusal(PostedDocuments::OpeningStock.notFound);
    Row row;
    row.initId = q.value(u"InitID"_s).toInt();
    row.initDate = q.value(u"InitDate"_s).toDate();
    // Checked for null first, because toInt() would turn a missing key into 0 and lose the
    // difference.
    row.goodsId = q.isNull(u"GoodsID"_s) ? QVariant() : QVariant(q.value(u"GoodsID"_s).toInt());
    row.storageId = q.isNull(u"StorageID"_s) ? QVariant() : QVariant(q.value(u"StorageID"_s).toInt());
    // An empty quantity or price, as an import may leave it, reads as 0.0 here.
    row.amount = q.value(u"Amount"_s).toDouble();
    row.price = q.value(u"Price"_s).toDouble();
    row.remark = q.value(u"Remark"_s).toString();
    row.userId = q.value(u"UserID"_s).toInt();
    row.isImport = q.value(u"IsImport"_s).toInt() == 1;
    row.goodsName = q.value(u"GoodsName"_s).toString();
    row.goodCode = q.value(u"GoodCode"_s).toString();
    row.spec = q.value(u"Spec"_s).toString();
    row.model = q.value(u"Model"_s).toString();
    return row;
}

int save(const QSqlDatabase &db, const Row &row)
{
    // Both choices are checked before the transaction opens, so a refused row touches nothing. A
    // key of 0 or below counts as not chosen.
    if (row.goodsId.isNull() || row.goodsId.toInt() <= 0)
        throw Refusal(u"请选择商品!"_s);
    if (row.storageId.isNull() || row.storageId.toInt() <= 0)
        throw Refusal(u"请选择库房!"_s);
    QVariantMap values{{u":goods"_s, intOrNull(row.goodsId)}, {u":storage"_s, intOrNull(row.storageId)},
                       {u":amount"_s, row.amount}, {u":price"_s, roundMoney(row.price)}, {u":remark"_s, row.remark}};
    Transaction tx(db);
    int id = row.initId;
    if (id == 0) {
        // User and day are bound for a new row only; an update leaves the stored ones as they
        // were.
        values.insert(u":user"_s, row.userId);
        values.insert(u":day"_s, row.initDate.isValid() ? row.initDate : QDate::currentDate());
        const QString insert = uR"(Insert Into StockInit (GoodsID, StorageID, Amount, Price, Remark, UserID, InitDate, IsImport)
                                   Values (:goods, :storage, :amount, :price, :remark, :user, :day, 0))"_s;
        // PostgreSQL returns the new key from the insert itself; otherwise it is taken from the
        // driver's last insert id.
        if (Dialect::isPostgres(db)) {
            QSqlQuery q = runForward(db, insert + u" Returning InitID"_s, values);
            id = q.next() ? q.value(0).toInt() : 0;
        } else {
            id = runBound(db, insert, values).lastInsertId().toInt();
        }
    } else {
        // Runs inside the transaction that also writes, so the row cannot be posted between the
        // check and the update.
        requireUnposted(db, PostedDocuments::OpeningStock, id);
        values.insert(u":id"_s, id);
        runBound(db, uR"(Update StockInit Set GoodsID=:goods, StorageID=:storage, Amount=:amount, Price=:price,
                         Remark=:remark Where InitID=:id)"_s, values);
    }
    tx.commit();
    return id;
}

void remove(const QSqlDatabase &db, int initId)
{
    Transaction tx(db);
    requireUnposted(db, PostedDocuments::OpeningStock, initId);
    runBound(db, u"Delete From StockInit Where InitID=:id"_s, {{u":id"_s, initId}});
    tx.commit();
}

int removeSelection(const QSqlDatabase &db, const QList<int> &initIds)
{
    Transaction tx(db);
    int removed = 0;
    // An id that is missing or already updated affects no row and adds 0. Three ids of which one
    // is updated give 2.
    for (int initId : initIds)
        removed += runBound(db, u"Delete From StockInit Where InitID=:id And (IsImport Is Null Or IsImport<>1)"_s,
                            {{u":id"_s, initId}}).numRowsAffected();
    tx.commit();
    return removed;
}

}
