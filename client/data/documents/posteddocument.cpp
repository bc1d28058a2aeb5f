/*
 * Moves documents between posted and unposted by conditional updates, and answers whether one is
 * posted. The descriptors supply the table and column names for the SQL and the texts for the
 * refusals. flagSql builds the update for both directions; the claim functions run it and take the
 * affected or returned row as the answer. When no row matches, exists decides between the "not
 * found" text and the one about the state. No transaction is opened here, so the caller's decides
 * how long a claim or lock holds.
 */
#include "client/data/documents/posteddocument.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace PostedDocuments {
const PostedDocument StockBill{u"StockBill"_s, u"StockBillID"_s, u"IsSent"_s, u"IsCancelImport"_s,
                               u"找不到该入库单!"_s, u"该入库单已经入库,不能重复入库!"_s,
                               u"该入库单尚未入库,不能取消入库!"_s, u"该入库单已经入库,不能修改!"_s};
const PostedDocument Shipment{u"ShipmentBill"_s, u"ShipmentBillID"_s, u"IsSent"_s, u"IsCancelUpdate"_s,
                              u"找不到该出库单!"_s, u"该出库单已经出库,不能重复出库!"_s,
                              u"该出库单尚未出库,不能取消出库!"_s, u"该出库单已经出库,不能修改!"_s};
// The empty cancel flag makes flagSql leave out the second assignment. A kind without one must use
// claimPosting, since claimPostingWasWithdrawn puts the column name into its SQL.
const PostedDocument GoodsMove{u"GoodsMove"_s, u"MoveID"_s, u"IsExec"_s, {},
                               u"找不到该调拨单!"_s, u"该调拨单已经执行,不能重复执行!"_s,
                               u"该调拨单尚未执行,不能取消执行!"_s, u"该调拨单已经执行,不能修改!"_s};
const PostedDocument StockCheck{u"StockCheck"_s, u"CheckID"_s, u"IsUpdate"_s, {},
                                u"找不到该盘点单!"_s, u"该盘点单已经更新库存,不能重复更新!"_s,
                                u"该盘点单尚未更新库存,不能取消更新!"_s, u"该盘点单已经更新库存,不能修改!"_s};
const PostedDocument OpeningStock{u"StockInit"_s, u"InitID"_s, u"IsImport"_s, {},
                                  u"找不到该期初库存记录!"_s, u"该期初库存已经更新,不能重复更新!"_s,
                                  u"该期初库存尚未更新,不能取消更新!"_s, u"该期初库存已经更新,不能修改!"_s};
}

namespace {

// Table and column names come only from the descriptors above, never from input.
QString flagSql(const PostedDocument &doc, int value)
{
    QString sql = u"Update "_s + doc.table + u" Set "_s + doc.flag + u"="_s + QString::number(value);
    // The cancel flag is written as the opposite of the posted flag: posting a stock bill sets
    // IsSent=1 and IsCancelImport=0, withdrawing it sets 0 and 1.
    if (!doc.cancelFlag.isEmpty())
        sql += u", "_s + doc.cancelFlag + u"="_s + QString::number(value == 1 ? 0 : 1);
    sql += u" Where "_s + doc.key + u"=:id And "_s;
    // A null flag counts as not posted. It needs its own test, because in SQL null<>1 is not true
    // and the row would not match.
    sql += value == 1 ? u"(%1 Is Null Or %1<>1)"_s.arg(doc.flag) : u"%1=1"_s.arg(doc.flag);
    return sql;
}

// Asked only after an update matched nothing, so a successful claim does not pay for it.
bool exists(const QSqlDatabase &db, const PostedDocument &doc, int id)
{
    return queryScalar(db, u"Select Count(*) From "_s + doc.table + u" Where "_s + doc.key + u"=:id"_s,
                       {{u":id"_s, id}}).toInt() > 0;
}

} // namespace

void claimPosting(const QSqlDatabase &db, const PostedDocument &doc, int id)
{
    if (runBound(db, flagSql(doc, 1), {{u":id"_s, id}}).numRowsAffected() == 1)
        return;
    throw Refusal(exists(db, doc, id) ? doc.alreadyPosted : doc.notFound);
}

bool claimPostingWasWithdrawn(const QSqlDatabase &db, const PostedDocument &doc, int id)
{
    if (!Dialect::isPostgres(db)) {
        // In process a second statement costs next to nothing.
        const QVariant was = queryScalar(db, u"Select %1 From %2 Where %3=:id"_s.arg(doc.cancelFlag, doc.table, doc.key),
                                         {{u":id"_s, id}});
        // Must follow the read above, because claiming sets the cancel flag to 0.
        claimPosting(db, doc, id);
        return was.toInt() == 1;
    }
    // The flag as it was comes from the same statement that claims the document, which
    // saves a round trip on every posting.
    QSqlQuery q = runPrepared(db, flagSql(doc, 1).replace(u" Where "_s + doc.key + u"=:id"_s,
                                                          u" From (Select %1 As K, %2 As Was From %3 Where %1=:id) O "
                                                          "Where %3.%1=O.K"_s.arg(doc.key, doc.cancelFlag, doc.table))
                                     + u" Returning O.Was"_s,
                              {{u":id"_s, id}});
    // The subquery O supplies the cancel flag as it stood before the update, although the same
    // statement sets it to 0. No returned row means the document is missing or already posted.
    if (q.next()) {
        const bool withdrawn = q.value(0).toInt() == 1;
        q.finish();
        return withdrawn;
    }
    q.finish();
    throw Refusal(exists(db, doc, id) ? doc.alreadyPosted : doc.notFound);
}

void claimUnposting(const QSqlDatabase &db, const PostedDocument &doc, int id)
{
    if (runBound(db, flagSql(doc, 0), {{u":id"_s, id}}).numRowsAffected() == 1)
        return;
    throw Refusal(exists(db, doc, id) ? doc.notPosted : doc.notFound);
}

void requireUnposted(const QSqlDatabase &db, const PostedDocument &doc, int id)
{
    // A no-op update: it takes the row's write lock on PostgreSQL (a posting of the same
    // document waits for this transaction) and its row count answers the question.
    const QString sql = u"Update %1 Set %2=%2 Where %3=:id And (%2 Is Null Or %2<>1)"_s.arg(doc.table, doc.flag, doc.key);
    // Setting the flag to itself changes nothing, but the matched row is still counted, so 1 means
    // present and not posted.
    if (runBound(db, sql, {{u":id"_s, id}}).numRowsAffected() == 1)
        return;
    throw Refusal(exists(db, doc, id) ? doc.closed : doc.notFound);
}

// A plain read without a lock: the answer may be outdated once it returns, so code about to write
// needs requireUnposted. A null flag reads as 0, while a missing row is refused.
bool isPosted(const QSqlDatabase &db, const PostedDocument &doc, int id)
{
    QSqlQuery q = runBound(db, u"Select Coalesce(%1, 0) From %2 Where %3=:id"_s.arg(doc.flag, doc.table, doc.key),
                           {{u":id"_s, id}});
    if (!q.next())
        throw Refusal(doc.notFound);
    return q.value(0).toInt() == 1;
}
