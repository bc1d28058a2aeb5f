#include "client/data/ledger/ledgerlock.h"

#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

#include <QHash>
#include <QSqlQuery>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace LedgerLock {

namespace {
// Advisory lock keys: one ledger-wide key, and one key space for goods.
constexpr int LedgerKey = 0x504C4447;
constexpr int GoodsKeySpace = 0x504C4448;

// The locks the connection's current transaction holds, so a routine that runs inside
// another's transaction does not ask for them again.
struct Held
{
    quint64 generation = 0;
    bool everything = false;
    bool shared = false;
    QSet<int> goods;
    QSet<QPair<QString, int>> documents;   // whose goods goodsOfDocument locked
};

Held &held(const QSqlDatabase &db)
{
    static QHash<QString, Held> all;
    Held &h = all[db.connectionName()];
    const quint64 now = Transaction::generation(db);
    if (h.generation != now)
        h = Held{now};
    return h;
}
}

void goods(const QSqlDatabase &db, QList<int> goodsIds)
{
    if (!Dialect::isPostgres(db))
        return;
    Held &h = held(db);
    if (h.everything)
        return;
    std::sort(goodsIds.begin(), goodsIds.end());
    goodsIds.erase(std::unique(goodsIds.begin(), goodsIds.end()), goodsIds.end());
    goodsIds.removeIf([&h](int g) { return h.goods.contains(g); });
    if (goodsIds.isEmpty())
        return;
    // One statement takes the shared ledger lock and the goods' locks in ascending order;
    // a long selection (an opening stock of thousands of goods) goes in several, still in
    // ascending order, as PostgreSQL allows at most 1664 columns in one select.
    constexpr qsizetype PerStatement = 1000;
    for (qsizetype from = 0; from < goodsIds.size(); from += PerStatement) {
        QString sql = u"Select "_s;
        if (!h.shared)
            sql += u"pg_advisory_xact_lock_shared(%1, 0)"_s.arg(LedgerKey);
        for (qsizetype i = from; i < std::min(from + PerStatement, goodsIds.size()); ++i)
            sql += (sql.size() > 7 ? u", "_s : QString()) + u"pg_advisory_xact_lock(%1, %2)"_s.arg(GoodsKeySpace).arg(goodsIds.at(i));
        runBound(db, sql);
        h.shared = true;
    }
    for (int goodsId : goodsIds)
        h.goods.insert(goodsId);
}

void goodsOfDocument(const QSqlDatabase &db, const QString &goodsSql, int id)
{
    if (!Dialect::isPostgres(db))
        return;
    Held &h = held(db);
    if (h.everything || h.documents.contains({goodsSql, id}))
        return;
    // The locks are taken row by row as the sorted goods come out of the subquery, so in
    // ascending order; a lock already held is taken again, which is harmless.
    QSqlQuery q = runPrepared(db, u"Select G.GoodsID, pg_advisory_xact_lock_shared(%1, 0), pg_advisory_xact_lock(%2, G.GoodsID) "
                                   "From (Select Distinct D.GoodsID From (%3) D Where D.GoodsID Is Not Null "
                                   "Order By D.GoodsID) G"_s.arg(LedgerKey).arg(GoodsKeySpace).arg(goodsSql),
                              {{u":id"_s, id}});
    while (q.next()) {
        h.shared = true;
        h.goods.insert(q.value(0).toInt());
    }
    h.documents.insert({goodsSql, id});
}

QString stockBillGoods()
{
    return u"Select Distinct GoodsID From StockDetail Where StockBillID=:id"_s;
}

QString shipmentGoods()
{
    return u"Select Distinct GoodsID From ShipmentDetail Where ShipmentBillID=:id"_s;
}

void everything(const QSqlDatabase &db)
{
    if (!Dialect::isPostgres(db))
        return;
    Held &h = held(db);
    if (h.everything)
        return;
    runBound(db, u"Select pg_advisory_xact_lock(Cast(:k As integer), 0)"_s, {{u":k"_s, LedgerKey}});
    h.everything = true;
}

}
