#pragma once

#include "client/data/ledger/ledger.h"

#include <QSqlDatabase>

#include <functional>

// The repair commands of the stock summary ("重新计算…"). Only the user whose id is 1 may
// run them; anyone else is refused here, whichever window or tool asks. Each is one
// transaction of the ledger's own rebuild routines.
namespace StockRepair {

bool mayRepair(int userId);
void rebuildGoods(const QSqlDatabase &db, const LedgerContext &context, int goodsId);
// progress(done, total) once per goods and storage, inside the transaction: it must not
// let the user act (paint only).
void rebuildAll(const QSqlDatabase &db, const LedgerContext &context,
                const std::function<void(int, int)> &progress = {});

}
