#pragma once

#include "client/data/finance/financecontext.h"
#include "client/data/finance/money.h"
#include "client/data/db/sqlrun.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// Receivables (应收) and payables (应付): the ones postings create and remove, and the
// registrations of money received or paid against them. Each routine is one transaction
// (or joins the posting's) and books its journal entry with the running balances
// recomputed. A registration's over-balance check runs with the receivable or payable row
// locked, so two clients cannot both pass it. Money that has been registered against a
// bill's receivable or payable keeps the bill posted and the row in place until the
// registrations are removed. What a user does by hand needs the right of 应收管理 or
// 应付管理; what a posting books comes under the posting's own right.
namespace Finance {

// The receivable of a sales shipment and the income received on the spot. Returns the
// header of a sale (CustomerID, CustomerName, OriginalPrice, ShouldReceive among its
// fields), read in the same statement, and nothing for another kind of shipment.
// `pending` are row changes the posting has still to write, none of them to the bill's
// header; they are written first, in the same round trip on PostgreSQL.
std::optional<QSqlRecord> CreateShipmentReceivable(const QSqlDatabase &db, const Context &context, int shipmentBillId,
                                                   const QList<RowChange> &pending = {});
// Removes them again; `shipmentBillCode` finds an old income entry that has no link.
void DeleteShipmentReceivable(const QSqlDatabase &db, const Context &context, int shipmentBillId,
                              const QString &shipmentBillCode);
// The payable of a purchase stock-in bill and the payment made on the spot; `pending` as above.
void CreateStockBillPayable(const QSqlDatabase &db, const Context &context, int stockBillId,
                            const QList<RowChange> &pending = {});
void DeleteStockBillPayable(const QSqlDatabase &db, const Context &context, int stockBillId,
                            const QString &stockBillCode);

struct Registration
{
    int parentId = 0;         // ReceivableID or PayableID
    QDate regDate;
    int accountId = 0;
    std::optional<Money> money;
    QString person;           // 付款人 of a receipt, 收款人 of a payment
    QString remark;
};

// 收款登记: returns the RegID. Refused above the outstanding balance (by more than 0.001).
int registerReceipt(const QSqlDatabase &db, const Context &context, const Registration &registration);
// Editing follows the registration with its journal entry; it is not checked against the balance.
void updateReceipt(const QSqlDatabase &db, const Context &context, int regId, const Registration &registration);
void deleteReceipt(const QSqlDatabase &db, const Context &context, int regId);
// 付款登记, the same for payables.
int registerPayment(const QSqlDatabase &db, const Context &context, const Registration &registration);
void updatePayment(const QSqlDatabase &db, const Context &context, int regId, const Registration &registration);
void deletePayment(const QSqlDatabase &db, const Context &context, int regId);

// A receivable or payable entered by hand (id 0) or changed; no journal entry is booked
// for it. Its Balance is due − paid − registered. Returns the id. Examined rows are refused.
struct ParentRecord
{
    QDate happenDate;
    QDate dueDate;            // ReceiveDate / PayDate
    int partyId = 0;          // CustomerID / ProviderID
    QString billNo;
    std::optional<Money> should;
    std::optional<Money> real;
    int accountId = 0;
    QString manager;          // receivables only
    QString remark;
};
int saveReceivable(const QSqlDatabase &db, const Context &context, const ParentRecord &record, int receivableId = 0);
// Checked in the order of the payable dialog.
int savePayable(const QSqlDatabase &db, const Context &context, const ParentRecord &record, int payableId = 0);
// 审核 / 取消审核.
void setReceivableExamined(const QSqlDatabase &db, const Context &context, int receivableId, bool examined);
void setPayableExamined(const QSqlDatabase &db, const Context &context, int payableId, bool examined);

// A receivable or payable deleted by hand: refused when examined or registered against.
void deleteReceivable(const QSqlDatabase &db, const Context &context, int receivableId);
void deletePayable(const QSqlDatabase &db, const Context &context, int payableId);

}
