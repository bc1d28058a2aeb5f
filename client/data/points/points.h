#pragma once

#include "client/data/finance/financecontext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// Members' points: every change is one ScoreHistory row, and a member's totals in
// MemberInfo are rebuilt from the whole history inside the transaction that changed it,
// with the member's row locked (PostgreSQL) so two clients cannot overdraw. Failures
// throw DbError; a rule that says no throws Refusal and changes nothing.
namespace Points {

// ScoreHistory.ChangeType
enum ChangeType {
    Opening = 1,    // 初始积分
    Purchase = 2,   // a posted sale of point goods
    Addition = 3,   // added by hand
    Exchange = 4,   // a gift exchanged (ScoreConsume)
    Cleared = 5,    // 积分清零
};

// IncomeScore, PayoutScore and ScoreSum of the customer's member row from the history.
void RecalcMemberScore(const QSqlDatabase &db, int customerId);
// The points a posted sale earns with its point goods (they replace the bill's earlier ones).
// `sale` is the bill's header as the posting read it: CustomerID, CustomerName,
// OriginalPrice and ShouldReceive.
void PostShipmentScore(const QSqlDatabase &db, const Finance::Context &context, int shipmentBillId, const QSqlRecord &sale);

struct MemberRecord
{
    int customerId = 0;
    QString idCard;
    QString contractPhone;
    QString address;
    QString remark;
    int initScore = 0;
};
// A new member (memberId 0) or a changed one; its opening row follows InitScore. Returns MemberID.
int saveMember(const QSqlDatabase &db, const Finance::Context &context, const MemberRecord &member, int memberId = 0);
// The history stays.
void deleteMember(const QSqlDatabase &db, int memberId);

struct Consumption
{
    int memberId = 0;
    std::optional<int> score;
    QString source;     // 消费原因
    QString aword;      // 奖励物品
    QString remark;
};
// 积分消费: a gift exchanged for points; refused above the available points. Returns ConsumeID.
int consume(const QSqlDatabase &db, const Finance::Context &context, const Consumption &consumption);

// 添加积分: points added by hand for a customer, dated `changeDate`. Returns the history ID.
int addScore(const QSqlDatabase &db, const Finance::Context &context, int customerId, const QDate &changeDate,
             const QString &reason, std::optional<int> score, const QString &remark = {});
// The purchase detail window: points for sale lines not counted yet, and their removal.
void addPurchaseScores(const QSqlDatabase &db, const Finance::Context &context, int customerId,
                       const QList<int> &shipmentLineIds);
void removeScores(const QSqlDatabase &db, int customerId, const QList<int> &historyIds);

// 积分清零: one history row per member that takes its available points to 0.
void clearAllScores(const QSqlDatabase &db, const Finance::Context &context);

// What the member windows and pelda-admin read.
struct MemberView
{
    int memberId = 0;
    int customerId = 0;
    QString customerName;
    QString idCard;
    QString contractPhone;
    QString address;
    QString remark;
    QDate addDate;
    int initScore = 0;
    int incomeScore = 0;
    int payoutScore = 0;
    int scoreSum = 0;
};
// Null when there is no such member (another client may have deleted it).
std::optional<MemberView> loadMember(const QSqlDatabase &db, int memberId);
std::optional<MemberView> memberOfCustomer(const QSqlDatabase &db, int customerId);

// The customers (kind 2) a member can be made of, in key order.
struct CustomerChoice
{
    int customerId = 0;
    QString name;
    QString phone;      // MobilePhone, or ContactPhone when that is empty
    QString address;
};
QList<CustomerChoice> memberCustomers(const QSqlDatabase &db);

// A sale line of the purchase detail window. `historyId` is the history row that counts
// it (0 for a line not counted yet); `score` what the line earns at the bill's rebate
// (floor(Amount × UnitPrice × Rebate / 100), a rebate of 0 counting as 100).
struct PurchaseLine
{
    int detailId = 0;
    int historyId = 0;
    int shipmentBillId = 0;
    QString goodsName;
    QString goodCode;
    QString spec;
    QDate shipmentDate;
    double amount = 0.0;
    double unitPrice = 0.0;
    double totalPrice = 0.0;
    qint64 score = 0;
};
// The customer's sale lines that earned points, paired with the history row of each.
QList<PurchaseLine> countedPurchases(const QSqlDatabase &db, int customerId);
// The customer's sale lines without purchase points, with the points each could earn.
QList<PurchaseLine> uncountedPurchases(const QSqlDatabase &db, int customerId);

}
