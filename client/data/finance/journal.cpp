/*
 * Books journal entries and keeps three stored figures in step with them: the running total and
 * the account balance on each dated entry, and the current balance on the account. Entries count
 * in order of date, then BalanceID. A change takes the journal lock, writes its rows and
 * recomputes from the earliest date it touched; walk does all the recomputing. insertEntry,
 * deleteEntries and recalcAfter neither lock nor commit, so their caller must hold the transaction
 * and the lock, and must recompute after writing.
 */
#include "client/data/finance/journal.h"

#include "client/data/db/dberror.h"
#include "client/data/auth/rightids.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/finance/financesql.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Finance {

namespace {

const auto EntryGone = u"该收支记录已不存在,可能已被其他用户删除!"_s;

// Type 1 adds and any other type subtracts: an expense of 30.00 gives -30.00. A null amount counts
// as 0.
Money signedMoney(const QVariant &type, const QVariant &money)
{
    const Money m = Money::orZero(money);
    return type.toInt() == 1 ? m : -m;
}

// An unset amount binds a typed null, which keeps it apart from a stored 0.
QVariant moneyOrNull(const QSqlDatabase &db, const std::optional<Money> &money)
{
    return money ? money->toSql(db) : QVariant(QMetaType(QMetaType::Double));
}

// The balance after the last entry before `start` (by date, then BalanceID), 0 when none.
Money balanceBefore(const QSqlDatabase &db, const QString &column, const QDate &start, int accountId)
{
    QVariantMap values{{u":start"_s, Sql::date(start)}};
    QString ofAccount;
    if (accountId != 0) {
        ofAccount = u" And AccountID = :account"_s;
        values.insert(u":account"_s, accountId);
    }
    // Strictly before the start date, because walk adds up the whole start day again. If the last
    // entry of 4 March stores 120.00, a walk from 5 March begins at 120.00. The result is only as
    // right as that stored figure.
    return Money::orZero(Sql::scalar(db, u"Select "_s + column + u" From Balance Where BalanceDate < :start"_s + ofAccount
                                             + u" Order By BalanceDate Desc, BalanceID Desc Limit 1"_s, values));
}

// One walk over the journal from `start` (all of it when `start` is not valid) that
// rewrites the total when `total` is set and the balances of `accountIds` (every account
// when `allAccounts`), writing only rows whose stored figures differ.
void walk(const QSqlDatabase &db, const QDate &start, bool total, bool allAccounts, QList<int> accountIds)
{
    // unique drops only neighbouring duplicates, hence the sort: {7, 3, 7, 0} becomes {3, 7}. The
    // 0 must go because balanceBefore takes it to mean no account filter.
    std::sort(accountIds.begin(), accountIds.end());
    accountIds.erase(std::unique(accountIds.begin(), accountIds.end()), accountIds.end());
    accountIds.removeAll(0);
    const bool fromStart = start.isValid();

    Money runningTotal;
    QHash<int, Money> running;
    if (fromStart) {
        if (total)
            runningTotal = balanceBefore(db, u"TotalBalance"_s, start, 0);
        // These starting balances also mark which accounts to recompute: rows of accounts missing
        // from the map keep their stored account balance.
        for (int accountId : std::as_const(accountIds))
            running.insert(accountId, balanceBefore(db, u"AccountBalance"_s, start, accountId));
    } else {
        for (int accountId : std::as_const(accountIds))
            running.insert(accountId, Money());
    }

    // An account pass alone reads only that account's rows.
    QString sql = u"Select BalanceID, Type, Money, AccountID, TotalBalance, AccountBalance From Balance Where "_s;
    QVariantMap values;
    // Comparing with a start date already leaves out null dates; the walk over the whole journal
    // has to exclude them itself.
    sql += fromStart ? u"BalanceDate >= :start"_s : u"BalanceDate Is Not Null"_s;
    if (fromStart)
        values.insert(u":start"_s, Sql::date(start));
    // The filter is allowed only without the total, which needs the rows of every account.
    if (!total && !allAccounts && accountIds.size() == 1) {
        sql += u" And AccountID = :account"_s;
        values.insert(u":account"_s, accountIds.first());
    }
    sql += u" Order By BalanceDate, BalanceID"_s;

    struct Change { int balanceId; QVariant totalBalance; QVariant accountBalance; };
    // New figures are collected while reading and written after the result is released, so no
    // update runs under the open select.
    QList<Change> changes;
    QSqlQuery rows = Sql::read(db, sql, values);
    while (rows.next()) {
        const Money delta = signedMoney(rows.value(1), rows.value(2));
        const int accountId = rows.value(3).toInt();
        const std::optional<Money> storedTotal = Money::fromVariant(rows.value(4));
        const std::optional<Money> storedAccount = Money::fromVariant(rows.value(5));
        bool changed = false;
        // The update below writes both columns, so a figure that is not recomputed must carry its
        // stored value along.
        std::optional<Money> newTotal = storedTotal;
        if (total) {
            runningTotal += delta;
            newTotal = runningTotal;
            // The comparison is between optionals: a stored null differs from a computed 0, so a
            // new entry gets its figure even when that is 0.
            changed = changed || storedTotal != newTotal;
        }
        std::optional<Money> newAccount = storedAccount;
        // In a pass over all accounts, an account joins the map at 0 with its first entry.
        if (allAccounts && !rows.isNull(3) && !running.contains(accountId))
            running.insert(accountId, Money());
        if (!rows.isNull(3) && running.contains(accountId)) {
            // Taken by reference, so the map moves on with each row: from 120.00, an income of
            // 50.00 gives 170.00 and then an expense of 30.00 gives 140.00.
            Money &balance = running[accountId];
            balance += delta;
            newAccount = balance;
            changed = changed || storedAccount != newAccount;
        }
        if (changed)
            changes.append({rows.value(0).toInt(), moneyOrNull(db, newTotal), moneyOrNull(db, newAccount)});
    }
    rows.finish();

    if (!changes.isEmpty()) {
        const QString updateSql = u"Update Balance Set TotalBalance = ?, AccountBalance = ? Where BalanceID = ?"_s;
        QSqlQuery update(db);
        if (!update.prepare(updateSql))
            throw DbError(update.lastError(), updateSql);
        for (const Change &change : std::as_const(changes)) {
            update.bindValue(0, change.totalBalance);
            update.bindValue(1, change.accountBalance);
            update.bindValue(2, change.balanceId);
            if (!update.exec())
                throw DbError(update.lastError(), updateSql);
        }
    }

    if (allAccounts) {
        // Accounts without any entry hold nothing.
        QSqlQuery accounts = runForward(db, u"Select AccountID From Account"_s);
        while (accounts.next())
            if (!running.contains(accounts.value(0).toInt()))
                running.insert(accounts.value(0).toInt(), Money());
        accounts.finish();
    }
    // The walk runs to the end of the journal, so the map now holds current balances. An account
    // with no entry since the start date keeps the balance it began with.
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        runBound(db, u"Update Account Set Balance = :balance Where AccountID = :id"_s,
                 {{u":balance"_s, it.value().toSql(db)}, {u":id"_s, it.key()}});
}

// Notes the account and date of an entry as they stand, since both are needed for recomputing once
// the row is changed or deleted.
StoredEntry loadEntry(const QSqlDatabase &db, int balanceId)
{
    QSqlQuery q = Sql::read(db, u"Select AccountID, BalanceDate From Balance Where BalanceID = :id"_s, {{u":id"_s, balanceId}});
    if (!q.next())
        throw Refusal(EntryGone);
    StoredEntry entry{balanceId, q.value(0).toInt(), Sql::toDate(q.value(1))};
    q.finish();
    return entry;
}

QVariantMap entryValues(const QSqlDatabase &db, const JournalEntry &entry)
{
    // priKey is kept only together with an operType: with operType 0 and priKey 8, both bind null.
    return {{u":date"_s, Sql::date(entry.date)},
            {u":type"_s, entry.type},
            {u":category"_s, entry.balanceTypeId},
            {u":money"_s, moneyOrNull(db, entry.money)},
            {u":account"_s, entry.accountId},
            {u":title"_s, Sql::textOrNull(entry.title)},
            {u":owner"_s, Sql::textOrNull(entry.owner)},
            {u":remark"_s, Sql::textOrNull(entry.remark)},
            {u":operType"_s, Sql::intOrNull(entry.operType)},
            {u":priKey"_s, Sql::intOrNull(entry.operType > 0 ? entry.priKey : 0)}};
}

} // namespace

// An invalid start recomputes the total over the whole journal. Account balances stay untouched,
// and the windows are not told.
void RecalcTotalBalance(const QSqlDatabase &db, const QDate &start)
{
    Transaction tx(db);
    FinanceLock::journal(db);
    walk(db, start, true, false, {});
    tx.commit();
}

void RecalcAccountBalance(const QSqlDatabase &db, int accountId, const QDate &start)
{
    Transaction tx(db);
    FinanceLock::journal(db);
    walk(db, start, false, false, {accountId});
    tx.commit();
}

// One walk covers the total and the given accounts, so the entries are read once and a row
// changing in both figures is written once.
void recalcBalances(const QSqlDatabase &db, const QDate &start, const QList<int> &accountIds)
{
    Transaction tx(db);
    FinanceLock::journal(db);
    walk(db, start, true, false, accountIds);
    tx.commit();
}

void recalcAllBalances(const QSqlDatabase &db)
{
    Transaction tx(db);
    FinanceLock::journal(db);
    // Starts from 0 and takes no stored figure as its base, so it also corrects wrong balances
    // that a walk from a later date would carry on.
    walk(db, {}, true, true, {});
    FinanceNotifier::commit(tx);
}

void recalcFromOpeningDates(const QSqlDatabase &db)
{
    Transaction tx(db);
    FinanceLock::journal(db);
    // An account without an opening date is recomputed over its whole journal.
    QList<QPair<int, QDate>> accounts;
    // The descending order with nulls last puts the earliest start at the end, or an undated
    // account if there is one. With May, January and no date, the last is undated, and the total
    // is walked over the whole journal.
    QSqlQuery query = runForward(db, u"Select AccountID, StartDate From Account Order By StartDate Desc NULLS LAST, AccountID"_s);
    while (query.next())
        accounts.append({query.value(0).toInt(), Sql::toDate(query.value(1))});
    // The account list is complete and released before the walks start updating the same table.
    query.finish();
    for (const auto &[accountId, start] : std::as_const(accounts))
        walk(db, start, false, false, {accountId});
    // The last account read opened first.
    if (!accounts.isEmpty())
        walk(db, accounts.last().second, true, false, {});
    FinanceNotifier::commit(tx);
}

int GetBalanceTypeID(const QSqlDatabase &db, const QString &name)
{
    // Among categories of the same name the lowest id wins; an unknown name gives 0.
    return queryScalar(db, u"Select BalanceTypeID From BalanceType Where BalanceTypeName = :name Order By BalanceTypeID Limit 1"_s,
                       {{u":name"_s, name}}).toInt();
}

void requireValid(const QSqlDatabase &db, const JournalEntry &entry)
{
    if (!entry.date.isValid())
        throw Refusal(u"请选择发生日期!"_s);
    // An id of 0 or less is refused without asking the database.
    if (entry.accountId <= 0
        || queryScalar(db, u"Select Count(*) From Account Where AccountID = :id"_s, {{u":id"_s, entry.accountId}}).toInt() == 0)
        throw Refusal(u"请选择所属帐户!"_s);
    // Only a missing amount is refused; an amount of 0 passes.
    if (!entry.money)
        throw Refusal(u"请输入金额!"_s);
}

int insertEntry(const QSqlDatabase &db, const Context &context, const JournalEntry &entry)
{
    // The two balance columns are not set here, so recalcAfter has to follow in the same
    // transaction.
    QVariantMap values = entryValues(db, entry);
    values.insert(u":user"_s, context.userId);
    return Sql::insert(db, u"Insert Into Balance (BalanceDate, Type, BalanceTypeID, Money, AccountID, Title, Owner, Remark, "
                           "OperType, PriKey, UserNum) Values (:date, :type, :category, :money, :account, :title, :owner, "
                           ":remark, :operType, :priKey, :user)"_s, u"BalanceID"_s, values);
}

QList<StoredEntry> deleteEntries(const QSqlDatabase &db, const QList<int> &balanceIds)
{
    QList<StoredEntry> deleted;
    for (int balanceId : balanceIds) {
        // The row must be read before it is deleted, as the returned account and date are all that
        // is left for recomputing. An id that no longer exists throws a Refusal and ends the loop.
        deleted.append(loadEntry(db, balanceId));
        runBound(db, u"Delete From Balance Where BalanceID = :id"_s, {{u":id"_s, balanceId}});
    }
    return deleted;
}

void recalcAfter(const QSqlDatabase &db, const QList<StoredEntry> &entries)
{
    QDate start;
    QList<int> accounts;
    for (const StoredEntry &entry : entries) {
        // An entry without a date stood outside every balance: it moves nothing.
        if (!entry.date.isValid())
            continue;
        // One walk from the earliest date covers all the entries given; repeated accounts are
        // dropped in walk.
        if (!start.isValid() || entry.date < start)
            start = entry.date;
        accounts.append(entry.accountId);
    }
    if (start.isValid())
        walk(db, start, true, false, accounts);
}

int addEntry(const QSqlDatabase &db, const Context &context, const JournalEntry &entry)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    requireValid(db, entry);
    // Taken before the insert and held to the end of the transaction, so no other client can book
    // between the new row and its balances.
    FinanceLock::journal(db);
    const int balanceId = insertEntry(db, context, entry);
    recalcAfter(db, {{balanceId, entry.accountId, entry.date}});
    FinanceNotifier::commit(tx);
    return balanceId;
}

void updateEntry(const QSqlDatabase &db, const Context &context, int balanceId, const JournalEntry &entry)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    requireValid(db, entry);
    FinanceLock::journal(db);
    // Read under the lock, so the old date and account are those the update really replaces.
    const StoredEntry before = loadEntry(db, balanceId);
    // The origin of an automatic entry stays: its document or registration still owns it.
    QVariantMap values = entryValues(db, entry);
    values.remove(u":operType"_s);
    values.remove(u":priKey"_s);
    values.insert(u":id"_s, balanceId);
    runBound(db, u"Update Balance Set BalanceDate = :date, Type = :type, BalanceTypeID = :category, Money = :money, "
                 "AccountID = :account, Title = :title, Owner = :owner, Remark = :remark Where BalanceID = :id"_s, values);
    // Old and new place both count. Moving an entry from account 1 on 10 March to account 2 on 4
    // March walks both accounts from 4 March.
    recalcAfter(db, {before, {balanceId, entry.accountId, entry.date}});
    FinanceNotifier::commit(tx);
}

void deleteEntry(const QSqlDatabase &db, const Context &context, int balanceId)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    FinanceLock::journal(db);
    // deleteEntries hands over the old date and account, so the walk closes the gap from that date
    // on.
    recalcAfter(db, deleteEntries(db, {balanceId}));
    FinanceNotifier::commit(tx);
}

}
