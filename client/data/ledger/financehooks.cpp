#include "client/data/ledger/financehooks.h"

// Placeholders for the payable, receivable and points routines; each runs inside the
// posting's transaction, so whatever replaces them commits or rolls back with it.
namespace LedgerHooks {

void CreateStockBillPayable(const QSqlDatabase &, const LedgerContext &, int) {}
void DeleteStockBillPayable(const QSqlDatabase &, const LedgerContext &, int, const QString &) {}
void CreateShipmentReceivable(const QSqlDatabase &, const LedgerContext &, int) {}
void DeleteShipmentReceivable(const QSqlDatabase &, const LedgerContext &, int, const QString &) {}
void PostShipmentScore(const QSqlDatabase &, const LedgerContext &, int) {}
void RecalcMemberScore(const QSqlDatabase &, const LedgerContext &, int) {}

}
