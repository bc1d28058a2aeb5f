#pragma once

#include "client/data/ledger/ledger.h"

#include <QSqlDatabase>
#include <QString>

// The money and points steps the stock postings run, inside the posting's transaction.
// Un-posting is refused (Refusal) while money has been registered against the bill.
namespace LedgerHooks {

void CreateStockBillPayable(const QSqlDatabase &db, const LedgerContext &context, int stockBillId);
void DeleteStockBillPayable(const QSqlDatabase &db, const LedgerContext &context, int stockBillId,
                            const QString &stockBillCode);
void CreateShipmentReceivable(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId);
void DeleteShipmentReceivable(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId,
                              const QString &shipmentBillCode);
void PostShipmentScore(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId);
void RecalcMemberScore(const QSqlDatabase &db, const LedgerContext &context, int customerId);

}
