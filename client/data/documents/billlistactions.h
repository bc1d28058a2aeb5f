#pragma once

#include "client/data/documents/billkind.h"
#include "client/data/ledger/ledger.h"

#include <QSqlDatabase>

// What a bill list does to the current bill, for every kind: post, un-post and delete.
// Each is one transaction (the routine's own) and refuses with a Refusal what the rules
// forbid, whoever calls: a list window, pelda-admin or a test.
namespace BillListActions {

using Posting = void (*)(const QSqlDatabase &, const LedgerContext &, int);

// Only the system administrator (user 1) withdraws a posting.
bool mayUnpost(int userId);

// Posts the bill with the kind's routine (LedgerActions::postStockBill, ...).
void post(const QSqlDatabase &db, const LedgerContext &context, Posting routine, int billId);
// Withdraws it; refused for any user but 1, before anything is read or written.
void unpost(const QSqlDatabase &db, const LedgerContext &context, Posting routine, int billId);
// Deletes an unposted bill with its lines; a posted one is refused.
void remove(const QSqlDatabase &db, const BillKind &kind, int billId);

}
