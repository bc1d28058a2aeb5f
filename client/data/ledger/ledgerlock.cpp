#include "client/data/ledger/ledgerlock.h"

#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace LedgerLock {

namespace {
// Advisory lock keys: one ledger-wide key, and one key space for goods.
constexpr int LedgerKey = 0x504C4447;
constexpr int GoodsKeySpace = 0x504C4448;
}

void goods(const QSqlDatabase &db, QList<int> goodsIds)
{
    if (!Dialect::isPostgres(db))
        return;
    runBound(db, u"Select pg_advisory_xact_lock_shared(Cast(:k As integer), 0)"_s, {{u":k"_s, LedgerKey}});
    std::sort(goodsIds.begin(), goodsIds.end());
    goodsIds.erase(std::unique(goodsIds.begin(), goodsIds.end()), goodsIds.end());
    for (int goodsId : goodsIds)
        runBound(db, u"Select pg_advisory_xact_lock(Cast(:k As integer), Cast(:g As integer))"_s,
                 {{u":k"_s, GoodsKeySpace}, {u":g"_s, goodsId}});
}

void everything(const QSqlDatabase &db)
{
    if (!Dialect::isPostgres(db))
        return;
    runBound(db, u"Select pg_advisory_xact_lock(Cast(:k As integer), 0)"_s, {{u":k"_s, LedgerKey}});
}

}
