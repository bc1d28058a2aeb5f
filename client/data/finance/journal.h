#pragma once

#include "client/data/finance/financecontext.h"
#include "client/data/finance/money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The cash journal (Balance) and its running balances. Every routine runs in one
// transaction of its own or joins the caller's, holds the journal lock while it writes,
// and recomputes the running balances before it commits. Failures throw DbError; a rule
// that says no throws Refusal and leaves every table as it was.
namespace Finance {

// Origins of automatic entries (Balance.OperType; PriKey holds the origin's id).
enum OperType {
    StockBillPayment = 1,   // PriKey = StockBillID
    ShipmentReceipt = 2,    // PriKey = ShipmentBillID
    ReceiptRegistration = 11, // PriKey = ReceiveReg.RegID
    PaymentRegistration = 12, // PriKey = PayReg.RegID
};

// Rewrites TotalBalance of every entry dated on or after `start`, carrying on from the
// total after the last entry of the last day before it.
void RecalcTotalBalance(const QSqlDatabase &db, const QDate &start);
// Rewrites AccountBalance of the account's entries from `start` and stores the final
// value in Account.Balance.
void RecalcAccountBalance(const QSqlDatabase &db, int accountId, const QDate &start);
// Both passes over one read of the journal's tail: the total and the named accounts.
void recalcBalances(const QSqlDatabase &db, const QDate &start, const QList<int> &accountIds);
// Every running balance and every account's Balance from the first entry on (a repair).
void recalcAllBalances(const QSqlDatabase &db);
// The one-time pass of the schema upgrade: each account from its opening date (latest
// opening first), then the total from the earliest opening date. Entries dated before an
// opening keep their stored balances, which the pass starts from.
void recalcFromOpeningDates(const QSqlDatabase &db);

// The category of that name; 0 when there is none.
int GetBalanceTypeID(const QSqlDatabase &db, const QString &name);

struct JournalEntry
{
    QDate date;
    int type = 1;                 // 1 income, anything else expense
    int balanceTypeId = 0;
    std::optional<Money> money;
    int accountId = 0;
    QString title;
    QString owner;
    QString remark;
    int operType = 0;             // 0: made by hand
    int priKey = 0;
};

// These three need the right of 收支管理.
// A hand-made or automatic entry; returns its BalanceID. Refused without date, account
// or amount.
int addEntry(const QSqlDatabase &db, const Context &context, const JournalEntry &entry);
// Changes an entry; the balances are recomputed from the earlier of its old and new dates,
// for its old and its new account. Its origin (OperType, PriKey) is kept.
void updateEntry(const QSqlDatabase &db, const Context &context, int balanceId, const JournalEntry &entry);
void deleteEntry(const QSqlDatabase &db, const Context &context, int balanceId);

// The building blocks for routines that book several entries in one transaction: they
// neither lock nor recompute; the caller does both once.
void requireValid(const QSqlDatabase &db, const JournalEntry &entry);
int insertEntry(const QSqlDatabase &db, const Context &context, const JournalEntry &entry);
struct StoredEntry { int balanceId = 0; int accountId = 0; QDate date; };
// Deletes the entries and returns what they were, for the recomputation.
QList<StoredEntry> deleteEntries(const QSqlDatabase &db, const QList<int> &balanceIds);
// Recomputes from the earliest date of the entries, for their accounts.
void recalcAfter(const QSqlDatabase &db, const QList<StoredEntry> &entries);

}
