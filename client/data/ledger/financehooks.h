#pragma once

#include "client/data/ledger/ledger.h"

#include <QSqlDatabase>
#include <QString>

// The money and points steps the stock postings run. They live apart so the finance and
// members routines can take their place; until then they change nothing.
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
