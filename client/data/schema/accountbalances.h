#pragma once

#include <QSqlDatabase>

// Rewrites the running balances of every account's journal from its opening date, and
// the running total from the earliest opening date (the one-time repair of old databases).
void recomputeAllAccountBalances(const QSqlDatabase &db);
