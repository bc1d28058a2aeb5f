#pragma once

#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledger.h"

#include <QSqlDatabase>
#include <QString>

// The money and points steps the stock postings run, inside the posting's transaction.
// Un-posting is refused (Refusal) while money has been registered against the bill.
namespace LedgerHooks {

// `pending`: the posting's row changes still to write, sent with the booking.
void CreateStockBillPayable(const QSqlDatabase &db, const LedgerContext &context, int stockBillId,
                            const QList<RowChange> &pending = {});
void DeleteStockBillPayable(const QSqlDatabase &db, const LedgerContext &context, int stockBillId,
                            const QString &stockBillCode);
// The receivable of a sale and the points it earns, from one reading of its header.
void CreateShipmentReceivableAndScore(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId,
                                      const QList<RowChange> &pending = {});
void DeleteShipmentReceivable(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId,
                              const QString &shipmentBillCode);
void RecalcMemberScore(const QSqlDatabase &db, const LedgerContext &context, int customerId);

}
