/*
 * Replays the Balance journal to rebuild the running balance stored on each entry and the final
 * balance stored on each account. Accounts are walked one by one from their own start dates, then
 * all entries together for the total column. Both walks use rewriteRunningBalance, which takes its
 * opening figure from the stored entry before the start and leaves earlier entries as they are.
 */
#include "client/data/schema/accountbalances.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {

// Walks the journal entries from `start` in journal order, carrying on from the balance
// after the last entry before it; `accountId` 0 means all accounts (the total).
double rewriteRunningBalance(const QSqlDatabase &db, int accountId, const QVariant &start)
{
    const bool one = accountId != 0;
    const QString column = one ? u"AccountBalance"_s : u"TotalBalance"_s;
    const QString ofAccount = one ? u" And AccountID = :account"_s : QString();
    QVariantMap values{{u":start"_s, start}};
    if (one)
        values.insert(u":account"_s, accountId);

    double running = 0.0;
    // Journal order is date first, then id, so the last day is looked up before the highest id on
    // it. The highest id overall could belong to an earlier date.
    const QVariant lastDay = queryScalar(db, u"Select Max(BalanceDate) From Balance Where BalanceDate < :start"_s + ofAccount, values);
    if (!lastDay.isNull()) {
        QVariantMap before = values;
        before.remove(u":start"_s);
        before.insert(u":day"_s, lastDay);
        running = queryScalar(db, u"Select "_s + column + u" From Balance Where BalanceID = (Select Max(BalanceID) From Balance Where BalanceDate = :day"_s
                                      + ofAccount + u")"_s, before).toDouble();
    }
    // Results are collected first, so the read is finished before the updates begin.
    QList<QPair<int, double>> rows;
    QSqlQuery entries = runForward(db, u"Select BalanceID, Type, Money From Balance Where BalanceDate >= :start"_s + ofAccount
                                           + u" Order By BalanceDate, BalanceID"_s, values);
    while (entries.next()) {
        const double money = entries.value(2).toDouble();
        // Type 1 adds and any other type subtracts: from 100, a 30 of type 1 gives 130.
        running = roundMoney(entries.value(1).toInt() == 1 ? running + money : running - money);
        rows.append({entries.value(0).toInt(), running});
    }
    entries.finish();
    for (const auto &[balanceId, balance] : std::as_const(rows))
        runBound(db, u"Update Balance Set "_s + column + u" = :balance Where BalanceID = :id"_s,
                 {{u":balance"_s, balance}, {u":id"_s, balanceId}});
    return running;
}

} // namespace

void recomputeAllAccountBalances(const QSqlDatabase &db)
{
    // An account without an opening date is recomputed over its whole journal.
    const QVariant beginning = DbDate::value(QDate(1900, 1, 1));
    QList<QPair<int, QVariant>> accounts;
    // Accounts without a date start in 1900, so they must sort last for the final entry to hold
    // the earliest start.
    QSqlQuery query = runForward(db, u"Select AccountID, StartDate From Account Order By StartDate Desc NULLS LAST"_s);
    while (query.next())
        accounts.append({query.value(0).toInt(), query.isNull(1) ? beginning : DbDate::value(query.value(1))});
    query.finish();
    for (const auto &[accountId, start] : std::as_const(accounts)) {
        const double balance = rewriteRunningBalance(db, accountId, start);
        runBound(db, u"Update Account Set Balance = :balance Where AccountID = :id"_s,
                 {{u":balance"_s, balance}, {u":id"_s, accountId}});
    }
    // The last account read opened first.
    if (!accounts.isEmpty())
        rewriteRunningBalance(db, 0, accounts.last().second);
}
