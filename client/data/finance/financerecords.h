#pragma once

#include "client/data/finance/accounts.h"
#include "client/data/finance/journal.h"
#include "client/data/finance/receivables.h"
#include "client/data/query/picklist.h"

#include <QSqlDatabase>
#include <QStringList>

// What the money editors show: one stored record read back, and the choices of their
// drop-down lists. Reading refuses ("...已不存在") when another client deleted the row.
namespace Finance {

AccountRecord loadAccount(const QSqlDatabase &db, int accountId);
JournalEntry loadJournalEntry(const QSqlDatabase &db, int balanceId);
// ParentRecord of a receivable (manager included) or a payable, with its outstanding
// balance and whether it is examined.
struct StoredParent
{
    ParentRecord record;
    Money balance;
    bool examined = false;
};
StoredParent loadReceivable(const QSqlDatabase &db, int receivableId);
StoredParent loadPayable(const QSqlDatabase &db, int payableId);
Registration loadReceipt(const QSqlDatabase &db, int regId);
Registration loadPayment(const QSqlDatabase &db, int regId);

// Drop-down lists: a blank first entry keyed -99, then the rows in key order.
// Accounts: all, or only those not closed (IsDel Null or 0).
QList<PickEntry> accountChoices(const QSqlDatabase &db, bool activeOnly);
// Categories of one kind (1 income, 2 expense) in display order.
QList<PickEntry> balanceTypeChoices(const QSqlDatabase &db, int type);
// CustomerInfo rows of one kind (1 providers, 2 customers).
QList<PickEntry> partyChoices(const QSqlDatabase &db, int customerKind);
// Every user's name, for 收支人员.
QStringList userNames(const QSqlDatabase &db);

}
