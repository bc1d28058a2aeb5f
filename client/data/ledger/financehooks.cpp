/*
 * Hands the money and points steps of a stock posting over to Finance and Points, on the
 * connection the caller already uses. Four of the five functions cut the ledger context down to
 * user and day through money(). None opens a transaction, so an exception from a step is left to
 * the caller's transaction to undo.
 */
#include "client/data/ledger/financehooks.h"

#include "client/data/finance/receivables.h"
#include "client/data/points/points.h"

// Each runs inside the posting's transaction: the money commits or rolls back with the stock.
namespace LedgerHooks {

namespace {
Finance::Context money(const LedgerContext &context)
{
    return {context.userId, context.today};
}
}

void CreateStockBillPayable(const QSqlDatabase &db, const LedgerContext &context, int stockBillId,
                            const QList<RowChange> &pending)
{
    Finance::CreateStockBillPayable(db, money(context), stockBillId, pending);
}

void DeleteStockBillPayable(const QSqlDatabase &db, const LedgerContext &context, int stockBillId,
                            const QString &stockBillCode)
{
    Finance::DeleteStockBillPayable(db, money(context), stockBillId, stockBillCode);
}

void CreateShipmentReceivableAndScore(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId,
                                      const QList<RowChange> &pending)
{
    // An empty result from the booking skips the points; otherwise the sale it returns is what the
    // score is worked out from.
    if (const auto sale = Finance::CreateShipmentReceivable(db, money(context), shipmentBillId, pending))
        Points::PostShipmentScore(db, money(context), shipmentBillId, *sale);
}

void DeleteShipmentReceivable(const QSqlDatabase &db, const LedgerContext &context, int shipmentBillId,
                              const QString &shipmentBillCode)
{
    Finance::DeleteShipmentReceivable(db, money(context), shipmentBillId, shipmentBillCode);
}

// The context goes unused: the score is recalculated from the customer alone.
void RecalcMemberScore(const QSqlDatabase &db, const LedgerContext &, int customerId)
{
    Points::RecalcMemberScore(db, customerId);
}

}
