/*
 * Puts a user check in front of the ledger's rebuild routines: the user id in the ledger context
 * must pass mayRepair, or a Refusal is thrown before the ledger is called.
 */
#include "client/data/stock/stockrepair.h"

#include "client/data/db/refusal.h"
#include "client/data/ledger/ledgeractions.h"

using namespace Qt::Literals::StringLiterals;

namespace StockRepair {

namespace {
void checkUser(int userId)
{
    if (!mayRepair(userId))
        throw Refusal(u"只有系统管理员才能重新计算库存!"_s);
}
} // namespace

bool mayRepair(int userId)
{
    return userId == 1;
}

void rebuildGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId)
{
    checkUser(context.userId);
    LedgerActions::rebuildGoods(db, context, goodsId);
}

void rebuildAll(const QSqlDatabase &db, const LedgerContext &context, const std::function<void(int, int)> &progress)
{
    checkUser(context.userId);
    LedgerActions::rebuildAll(db, context, progress);
}

}
