/*
 * Keeps members' points as a ledger: gains, uses and clearings are rows of ScoreHistory, and the
 * totals in MemberInfo are summed from them. A write to the ledger runs in a fixed order: open a
 * Transaction, lock the member row, change the history, call recalc(), end with commitPoints().
 * Totals are not adjusted by hand, since the next recalc() would overwrite a figure that has no
 * history row behind it. History goes by CustomerID, not MemberID, so it can exist without a
 * member. The queries at the end serve the member and purchase lists and change nothing.
 */
#include "client/data/points/points.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/finance/financesql.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Points {

namespace {

// ScoreHistory.Source holds 150 characters (widened by the upgrade): longer texts (a long
// goods name, a long typed reason) are cut there, never inside a character.
QString fitSource(const QString &text)
{
    constexpr int Width = 150;
    if (text.size() <= Width)
        return text;
    // size() counts UTF-16 units and a character outside the basic plane takes two. When unit 150
    // is the first half of such a pair, the cut moves back to 149 and drops the whole character.
    qsizetype cut = Width;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

// The writes here end with this call in place of tx.commit(), so that the commit goes through
// FinanceNotifier marked as a change of points.
void commitPoints(Transaction &tx)
{
    FinanceNotifier::commit(tx, FinanceNotifier::Change::Points);
}

// Locks the customer's member row (PostgreSQL); its MemberID, or 0 when not a member.
int lockMember(const QSqlDatabase &db, int customerId)
{
    // The row lock lasts until the transaction ends, so this must run inside one and before the
    // history is read or changed; two clients booking for one member then take turns. Without a
    // member row nothing is locked and the result is 0.
    const QString lock = Dialect::isPostgres(db) ? u" For Update"_s : QString();
    return queryScalar(db, u"Select MemberID From MemberInfo Where CustomerID = :c Order By MemberID Limit 1"_s + lock,
                       {{u":c"_s, customerId}}).toInt();
}

// Rebuilds the three totals from the whole history. It must follow each change of history rows
// inside the same transaction, or the totals stay behind. For a customer without a member row the
// update matches nothing.
void recalc(const QSqlDatabase &db, int customerId)
{
    QSqlQuery sums = runForward(db, u"Select Sum(Case When Score > 0 Then Score Else 0 End), "
                                    "Sum(Case When Score < 0 Then Score Else 0 End) From ScoreHistory Where CustomerID = :c"_s,
                                {{u":c"_s, customerId}});
    // Sum over no rows is Null, which reads as 0, so a member without history gets three zeros.
    qint64 income = 0, payout = 0;
    if (sums.next()) {
        income = sums.value(0).toLongLong();
        payout = sums.value(1).toLongLong();
    }
    sums.finish();
    // The payout is stored as a positive number: rows of 100, 50 and -30 give an income of 150, a
    // payout of 30 and a sum of 120. The opening points have a history row too and are part of the
    // income, so InitScore must not be added again.
    runBound(db, u"Update MemberInfo Set IncomeScore = :i, PayoutScore = :p, ScoreSum = :s Where CustomerID = :c"_s,
             {{u":i"_s, income}, {u":p"_s, -payout}, {u":s"_s, income + payout}, {u":c"_s, customerId}});
}

// One row of the ledger before it is written. A positive score is a gain and a negative one a use.
// What detailId points to depends on changeType: a sale line for a purchase, a ConsumeID for an
// exchange, so a lookup by DetailID must also test ChangeType.
struct HistoryRow
{
    int customerId = 0;
    int changeType = 0;
    qint64 score = 0;
    QVariant changeDate;
    QString source;
    int goodsId = 0;
    int shipmentBillId = 0;
    int detailId = 0;
    QVariant userId;
    QString remark;
};

// Writes the row and nothing else: the caller has to run recalc() afterwards. One date fills both
// AddDate and ChangeDate, and the source text is cut to fit here, so callers may pass it at full
// length.
int appendHistory(const QSqlDatabase &db, const HistoryRow &row)
{
    return Finance::Sql::insert(db, u"Insert Into ScoreHistory (CustomerID, ChangeType, Score, AddDate, ChangeDate, Source, "
                                     "GoodsID, ShipmentBillID, DetailID, UserID, Remark) Values (:c, :t, :s, :d, :d, :src, "
                                     ":g, :b, :l, :u, :r)"_s,
                                u"ID"_s,
                                {{u":c"_s, row.customerId}, {u":t"_s, row.changeType}, {u":s"_s, row.score},
                                 {u":d"_s, row.changeDate}, {u":src"_s, fitSource(row.source)}, {u":g"_s, row.goodsId},
                                 {u":b"_s, row.shipmentBillId}, {u":l"_s, row.detailId}, {u":u"_s, row.userId},
                                 {u":r"_s, Finance::Sql::textOrNull(row.remark)}});
}

// What a sale line earns when it is counted by hand: at the bill's rebate, rounded down.
qint64 purchaseLineScore(double amount, double unitPrice, double rebate)
{
    // A rebate of 0, which is also how a Null reads, counts as 100 percent. 3 pieces at 19.99 with
    // a rebate of 90 make 53.973 and earn 53 points.
    return qint64(std::floor(amount * unitPrice * (rebate == 0 ? 100.0 : rebate) / 100.0));
}

int customerOfMember(const QSqlDatabase &db, int memberId)
{
    // Also proves that the member still exists: consume() and saveMember() call this before their
    // first write, so a deleted member stops them with nothing changed.
    const QVariant customer = queryScalar(db, u"Select CustomerID From MemberInfo Where MemberID = :id"_s, {{u":id"_s, memberId}});
    if (!customer.isValid())
        throw Refusal(u"该会员已不存在,可能已被其他用户删除!"_s);
    return customer.toInt();
}

} // namespace

void RecalcMemberScore(const QSqlDatabase &db, int customerId)
{
    Transaction tx(db);
    // Locked before summing, so that another client using the same lock cannot add a row between
    // the sum and the update.
    lockMember(db, customerId);
    recalc(db, customerId);
    commitPoints(tx);
}

void PostShipmentScore(const QSqlDatabase &db, const Finance::Context &, int shipmentBillId, const QSqlRecord &sale)
{
    Transaction tx(db);
    // Only a sale earns points (the caller passes the header of a sale only): the party of a
    // department's bill is a department, whose number may well be a member's, and returns
    // and loans earn nothing.
    int customerId = sale.value(u"CustomerID"_s).toInt();
    // Null and 0 differ here: a Null CustomerID leads to the search by name, while a stored 0 does
    // not and ends at the test for customerId <= 0.
    const bool noCustomer = sale.isNull(u"CustomerID"_s);
    const bool noName = sale.isNull(u"CustomerName"_s);
    const QString customerName = sale.value(u"CustomerName"_s).toString();
    const double originalPrice = sale.value(u"OriginalPrice"_s).toDouble();
    const double shouldReceive = sale.value(u"ShouldReceive"_s).toDouble();
    // A customer typed by name is linked to the contact of that name; a bill without a
    // name has none to look for (a comparison with Null matches no row).
    if (noCustomer && !noName) {
        // Of several contacts with one name the lowest CustomerID wins, as in
        // GetCustomerIDByName(). The number found is written back to the bill even when the
        // contact is not a member.
        customerId = queryScalar(db, u"Select CustomerID From CustomerInfo Where CustomerName = :n Order By CustomerID Limit 1"_s,
                                 {{u":n"_s, customerName}}).toInt();
        if (customerId > 0)
            runBound(db, u"Update ShipmentBill Set CustomerID = :c Where ShipmentBillID = :id"_s,
                     {{u":c"_s, customerId}, {u":id"_s, shipmentBillId}});
    }
    // No customer, so there is nobody to book for, and the bill has not been touched by this
    // point.
    if (customerId <= 0) {
        commitPoints(tx);
        return;
    }
    // The lock comes before the old points are deleted. That delete also takes lines counted by
    // hand through addPurchaseScores(), as they carry the same bill number and type.
    const bool member = lockMember(db, customerId) > 0;
    // Posting the same bill again replaces its points.
    runBound(db, u"Delete From ScoreHistory Where ShipmentBillID = :id And ChangeType = 2"_s, {{u":id"_s, shipmentBillId}});
    // A customer who is not a member loses the bill's old points and gets no new ones. For a
    // member, an OriginalPrice of 200 and a ShouldReceive of 150 give 75 percent, and a line of 2
    // pieces at 30 earns 2 × (30 × 0.75) = 45 points.
    if (member) {
        // The bill's effective discount; the stored Rebate is not used. Without an original
        // price there is none, and the lines earn 0.
        const double percent = originalPrice != 0 ? shouldReceive * 100.0 / originalPrice : 0.0;
        // Goods not marked with IsScoreGood = 1 are left out and get no history row, so a bill
        // with none of them also keeps its Rebate.
        QSqlQuery lines = runForward(db, u"Select A.UserID, A.ShipmentDate, B.DetailID, C.GoodsName, C.GoodsID, B.Amount, "
                                         "B.UnitPrice From (ShipmentBill A Inner Join ShipmentDetail B On "
                                         "(A.ShipmentBillID = B.ShipmentBillID)) Inner Join GoodsInfo C On (B.GoodsID = C.GoodsID) "
                                         "Where A.ShipmentBillID = :id And C.IsScoreGood = 1 Order By B.DetailID"_s,
                                     {{u":id"_s, shipmentBillId}});
        // Rows are collected first and inserted after lines.finish(), so the select is closed
        // before the connection starts writing.
        QList<HistoryRow> rows;
        while (lines.next()) {
            HistoryRow row;
            row.customerId = customerId;
            row.changeType = Purchase;
            // Whole points; an exact half goes to the even neighbour.
            row.score = qint64(std::nearbyint(lines.value(5).toDouble() * (lines.value(6).toDouble() * percent / 100.0)));
            // The bill's own date, so posting it again later does not move its points to another
            // day.
            row.changeDate = lines.value(1);
            row.source = u"购买商品:"_s + lines.value(3).toString();
            row.goodsId = lines.value(4).toInt();
            row.shipmentBillId = shipmentBillId;
            // Ties the points to the sale line: by this number uncountedPurchases() and
            // addPurchaseScores() see that the line has been counted.
            row.detailId = lines.value(2).toInt();
            row.userId = lines.value(0);
            rows.append(row);
        }
        lines.finish();
        for (const HistoryRow &row : std::as_const(rows))
            appendHistory(db, row);
        // A bill without an original price keeps its rebate: there is no discount to record.
        if (!rows.isEmpty() && originalPrice != 0)
            runBound(db, u"Update ShipmentBill Set Rebate = :p Where ShipmentBillID = :id"_s,
                     {{u":p"_s, percent}, {u":id"_s, shipmentBillId}});
    }
    // Needed even when no row was added, because the delete above may have taken points away.
    recalc(db, customerId);
    commitPoints(tx);
}

int saveMember(const QSqlDatabase &db, const Finance::Context &context, const MemberRecord &member, int memberId)
{
    if (member.customerId <= 0)
        throw Refusal(u"请选择客户!"_s);
    Transaction tx(db);
    // A new member has memberId 0, so a row already there for the customer refuses it. Editing
    // member 7 passes when the row found is 7 itself and is refused when the chosen customer
    // already belongs to member 9.
    const int existing = lockMember(db, member.customerId);
    if (existing > 0 && existing != memberId)
        throw Refusal(u"该客户的会员信息已经存在,不能再添加些客户的会员信息!"_s);
    const QVariantMap values{{u":c"_s, member.customerId}, {u":card"_s, Finance::Sql::textOrNull(member.idCard)},
                             {u":phone"_s, Finance::Sql::textOrNull(member.contractPhone)},
                             {u":address"_s, Finance::Sql::textOrNull(member.address)},
                             {u":remark"_s, Finance::Sql::textOrNull(member.remark)}, {u":init"_s, member.initScore}};
    if (memberId == 0) {
        // The totals start at 0 and are filled by the recalc() at the end, once the opening row
        // exists.
        QVariantMap insert = values;
        insert.insert(u":added"_s, Finance::Sql::date(context.today));
        memberId = Finance::Sql::insert(db, u"Insert Into MemberInfo (CustomerID, IDCard, ContractPhone, Address, Remark, InitScore, "
                                             "AddDate, IncomeScore, PayoutScore, ScoreSum) Values (:c, :card, :phone, :address, "
                                             ":remark, :init, :added, 0, 0, 0)"_s, u"MemberID"_s, insert);
    } else {
        // Read before the update, which may give the member another customer; afterwards the old
        // number could no longer be found.
        const int before = customerOfMember(db, memberId);
        QVariantMap update = values;
        update.insert(u":id"_s, memberId);
        runBound(db, u"Update MemberInfo Set CustomerID = :c, IDCard = :card, ContractPhone = :phone, Address = :address, "
                     "Remark = :remark, InitScore = :init Where MemberID = :id"_s, update);
        // After a change of customer the old one's totals are summed again too, for a member row
        // that may still carry that number.
        if (before != member.customerId)
            recalc(db, before);
    }
    // The initial points live twice, in InitScore and as the history row of type 1. An existing
    // row is updated instead of a second one added, so repeated saves do not pile up: changing 100
    // to 80 lowers the sum by 20.
    const QVariant opening = queryScalar(db, u"Select ID From ScoreHistory Where CustomerID = :c And ChangeType = 1 "
                                              "Order By ID Limit 1"_s, {{u":c"_s, member.customerId}});
    if (opening.isValid()) {
        // Only the score changes; the row keeps its first date and user.
        runBound(db, u"Update ScoreHistory Set Score = :s Where ID = :id"_s, {{u":s"_s, member.initScore}, {u":id"_s, opening}});
    } else {
        HistoryRow row;
        row.customerId = member.customerId;
        row.changeType = Opening;
        row.score = member.initScore;
        row.changeDate = Finance::Sql::date(context.today);
        row.source = u"初始积分"_s;
        row.userId = context.userId;
        appendHistory(db, row);
    }
    recalc(db, member.customerId);
    commitPoints(tx);
    return memberId;
}

void deleteMember(const QSqlDatabase &db, int memberId)
{
    // The history stays, as it belongs to the CustomerID. When the same customer becomes a member
    // again, saveMember() sums those old rows into the new totals.
    Transaction tx(db);
    runBound(db, u"Delete From MemberInfo Where MemberID = :id"_s, {{u":id"_s, memberId}});
    commitPoints(tx);
}

int consume(const QSqlDatabase &db, const Finance::Context &context, const Consumption &consumption)
{
    // An empty optional means that nothing was entered, which gets its own message; a 0 goes on to
    // the next test.
    if (!consumption.score)
        throw Refusal(u"请输入消费积分"_s);
    if (*consumption.score <= 0)
        throw Refusal(u"消费积分必须大于0,请重新输入!"_s);
    Transaction tx(db);
    // ScoreConsume goes by member and ScoreHistory by customer, so both numbers are needed before
    // anything is written.
    const int customerId = customerOfMember(db, consumption.memberId);
    lockMember(db, customerId);
    // Checked against the history as it is now, not the totals another client may be rewriting.
    recalc(db, customerId);
    const int available = queryScalar(db, u"Select ScoreSum From MemberInfo Where MemberID = :id"_s,
                                      {{u":id"_s, consumption.memberId}}).toInt();
    // Spending exactly what is left is allowed: 120 of 120 passes and 121 is refused. The lock
    // taken above keeps two clients from spending the same points at once.
    if (*consumption.score > available)
        throw Refusal(u"消费积分大于了该用户的可用积分,请重新输入!"_s);
    // Inserted before the history row, which needs the new ConsumeID for its detailId.
    const int consumeId = Finance::Sql::insert(db, u"Insert Into ScoreConsume (MemberID, ConsumeDate, ConsumeScore, Source, Aword, "
                                                    "Remark, UserNum) Values (:m, :d, :s, :src, :gift, :r, :u)"_s,
                                               u"ConsumeID"_s,
                                               {{u":m"_s, consumption.memberId}, {u":d"_s, Finance::Sql::date(context.today)},
                                                {u":s"_s, *consumption.score},
                                                {u":src"_s, Finance::Sql::textOrNull(consumption.source)},
                                                {u":gift"_s, Finance::Sql::textOrNull(consumption.aword)},
                                                {u":r"_s, Finance::Sql::textOrNull(consumption.remark)},
                                                {u":u"_s, context.userId}});
    HistoryRow row;
    row.customerId = customerId;
    row.changeType = Exchange;
    // Stored negative: 30 points spent become -30 in the history and raise the payout by 30.
    row.score = -*consumption.score;
    row.changeDate = Finance::Sql::date(context.today);
    row.source = u"兑换礼品："_s + consumption.aword;
    row.detailId = consumeId;
    row.userId = context.userId;
    appendHistory(db, row);
    // The recalc() above ran before this row existed, so the totals have to be summed again.
    recalc(db, customerId);
    commitPoints(tx);
    return consumeId;
}

// Books a manual change under a typed reason. The score may be negative, in which case it counts
// as payout, and it is not compared with the points available.
int addScore(const QSqlDatabase &db, const Finance::Context &context, int customerId, const QDate &changeDate,
             const QString &reason, std::optional<int> score, const QString &remark)
{
    if (!score)
        throw Refusal(u"请输入积分分值！"_s);
    Transaction tx(db);
    // The result is not used: the history row is written for a customer without a member row too,
    // and recalc() then has no totals to update.
    lockMember(db, customerId);
    HistoryRow row;
    row.customerId = customerId;
    row.changeType = Addition;
    row.score = *score;
    // An invalid date stands for today.
    row.changeDate = Finance::Sql::date(changeDate.isValid() ? changeDate : context.today);
    row.source = reason;
    // A null integer, so the row is stored without a user number even though the context holds
    // one.
    row.userId = QVariant(QMetaType(QMetaType::Int));
    row.remark = remark;
    const int id = appendHistory(db, row);
    recalc(db, customerId);
    commitPoints(tx);
    return id;
}

void addPurchaseScores(const QSqlDatabase &db, const Finance::Context &context, int customerId, const QList<int> &shipmentLineIds)
{
    Transaction tx(db);
    lockMember(db, customerId);
    for (int lineId : shipmentLineIds) {
        // Not Exists makes a repeat harmless: a line already counted, or standing twice in the
        // list, finds its history row and is skipped. The test on A.CustomerID keeps out a line
        // sold to somebody else.
        QSqlQuery line = runForward(db, u"Select A.ShipmentDate, B.GoodsID, C.GoodsName, B.Amount, B.UnitPrice, A.ShipmentBillID, "
                                        "A.Rebate From (ShipmentBill A Inner Join ShipmentDetail B On "
                                        "(A.ShipmentBillID = B.ShipmentBillID)) Inner Join GoodsInfo C On (B.GoodsID = C.GoodsID) "
                                        "Where B.DetailID = :l And A.CustomerID = :c And Not Exists (Select 1 From ScoreHistory H "
                                        "Where H.CustomerID = :c And H.ChangeType = 2 And H.DetailID = B.DetailID)"_s,
                                    {{u":l"_s, lineId}, {u":c"_s, customerId}});
        if (!line.next())
            continue; // counted already, or not a sale to this customer
        // The Rebate stored on the bill is used here, whereas PostShipmentScore() works out the
        // percentage from the two bill totals.
        const double rebate = line.value(6).toDouble();
        HistoryRow row;
        row.customerId = customerId;
        row.changeType = Purchase;
        row.score = purchaseLineScore(line.value(3).toDouble(), line.value(4).toDouble(), rebate);
        row.changeDate = line.value(0);
        row.source = u"购买商品:"_s + line.value(2).toString();
        row.goodsId = line.value(1).toInt();
        row.shipmentBillId = line.value(5).toInt();
        row.detailId = lineId;
        row.userId = context.userId;
        // Closed before the insert; the values needed have already been copied into row.
        line.finish();
        appendHistory(db, row);
    }
    // Once after the loop is enough, since recalc() sums the whole history and not just the new
    // rows.
    recalc(db, customerId);
    commitPoints(tx);
}

void removeScores(const QSqlDatabase &db, int customerId, const QList<int> &historyIds)
{
    Transaction tx(db);
    lockMember(db, customerId);
    // The customer is part of the condition because only this customer is locked and summed again:
    // a foreign id would otherwise vanish from another member's history and leave that member's
    // totals wrong.
    for (int id : historyIds)
        runBound(db, u"Delete From ScoreHistory Where ID = :id And CustomerID = :c"_s, {{u":id"_s, id}, {u":c"_s, customerId}});
    recalc(db, customerId);
    commitPoints(tx);
}

void clearAllScores(const QSqlDatabase &db, const Finance::Context &context)
{
    Transaction tx(db);
    QList<int> customers;
    // Locks the members in the order of CustomerID, so two clients clearing at once wait for each
    // other rather than each holding a row the other needs.
    const QString lock = Dialect::isPostgres(db) ? u" For Update"_s : QString();
    QSqlQuery members = runForward(db, u"Select CustomerID From MemberInfo Where CustomerID Is Not Null Order By CustomerID"_s + lock);
    while (members.next())
        customers.append(members.value(0).toInt());
    members.finish();
    for (int customerId : std::as_const(customers)) {
        // Summed first, so that the clearing row cancels the history as it is now and not an
        // outdated total.
        recalc(db, customerId);
        const int available = queryScalar(db, u"Select ScoreSum From MemberInfo Where CustomerID = :c Order By MemberID Limit 1"_s,
                                          {{u":c"_s, customerId}}).toInt();
        HistoryRow row;
        row.customerId = customerId;
        row.changeType = Cleared;
        // The history is kept and balanced, not deleted. With an income of 150 and a payout of 30
        // the row is -120, after which the payout is 150 and the sum 0. A negative balance gets a
        // positive row.
        row.score = -available;
        row.changeDate = Finance::Sql::date(context.today);
        row.source = u"积分清零"_s;
        row.userId = context.userId;
        appendHistory(db, row);
        recalc(db, customerId);
    }
    // Score is a separate column from the three totals that recalc() writes, so it needs a reset
    // of its own.
    runBound(db, u"Update MemberInfo Set Score = 0"_s);
    commitPoints(tx);
}

namespace {

// readMember() reads these by number, so a new column belongs at the end. The Left Join keeps a
// member whose contact is gone, with an empty name. The closing space matters, because the
// condition is appended directly.
const auto MemberColumns = u"Select A.MemberID, A.CustomerID, B.CustomerName, A.IDCard, A.ContractPhone, A.Address, "
                           "A.Remark, A.AddDate, A.InitScore, A.IncomeScore, A.PayoutScore, A.ScoreSum "
                           "From MemberInfo A Left Join CustomerInfo B On (A.CustomerID = B.CustomerID) "_s;

// `where` is joined into the SQL as text, so it must be a fixed condition with its values bound.
// Should several rows match, the lowest MemberID is taken, the same row that lockMember() picks.
std::optional<MemberView> readMember(const QSqlDatabase &db, const QString &where, const QVariantMap &values)
{
    QSqlQuery q = runForward(db, MemberColumns + where + u" Order By A.MemberID Limit 1"_s, values);
    if (!q.next())
        return std::nullopt;
    MemberView m;
    m.memberId = q.value(0).toInt();
    m.customerId = q.value(1).toInt();
    m.customerName = q.value(2).toString();
    m.idCard = q.value(3).toString();
    m.contractPhone = q.value(4).toString();
    m.address = q.value(5).toString();
    m.remark = q.value(6).toString();
    m.addDate = Finance::Sql::toDate(q.value(7));
    m.initScore = q.value(8).toInt();
    m.incomeScore = q.value(9).toInt();
    m.payoutScore = q.value(10).toInt();
    m.scoreSum = q.value(11).toInt();
    q.finish();
    return m;
}

// Reads the current row by column name, so the query may carry extra columns such as H.ID, but it
// must select all those named here.
PurchaseLine purchaseLine(const QSqlQuery &q)
{
    PurchaseLine line;
    line.detailId = q.value(u"DetailID"_s).toInt();
    line.shipmentBillId = q.value(u"ShipmentBillID"_s).toInt();
    line.goodsName = q.value(u"GoodsName"_s).toString();
    line.goodCode = q.value(u"GoodCode"_s).toString();
    line.spec = q.value(u"Spec"_s).toString();
    line.shipmentDate = Finance::Sql::toDate(q.value(u"ShipmentDate"_s));
    line.amount = q.value(u"Amount"_s).toDouble();
    line.unitPrice = q.value(u"UnitPrice"_s).toDouble();
    // The full price without the rebate; the rebate enters the score alone.
    line.totalPrice = line.amount * line.unitPrice;
    // Worked out from the bill's Rebate by the same rule as addPurchaseScores(), so an uncounted
    // line shows what it would earn. For a counted line too it is calculated and not read from the
    // history.
    line.score = purchaseLineScore(line.amount, line.unitPrice, q.value(u"Rebate"_s).toDouble());
    return line;
}

// Kept apart from the From part so that countedPurchases() can put H.ID between them. PurchaseFrom
// starts with a space for the same reason.
const auto PurchaseColumns = u"Select A.ShipmentDate, A.ShipmentBillID, A.Rebate, B.DetailID, B.GoodsID, B.Amount, "
                             "B.UnitPrice, C.GoodsName, C.GoodCode, C.Spec"_s;
const auto PurchaseFrom = u" From (ShipmentBill A Inner Join ShipmentDetail B On (A.ShipmentBillID = B.ShipmentBillID)) "
                          "Inner Join GoodsInfo C On (B.GoodsID = C.GoodsID)"_s;

} // namespace

std::optional<MemberView> loadMember(const QSqlDatabase &db, int memberId)
{
    return readMember(db, u"Where A.MemberID = :id"_s, {{u":id"_s, memberId}});
}

std::optional<MemberView> memberOfCustomer(const QSqlDatabase &db, int customerId)
{
    return readMember(db, u"Where A.CustomerID = :c"_s, {{u":c"_s, customerId}});
}

QList<CustomerChoice> memberCustomers(const QSqlDatabase &db)
{
    QList<CustomerChoice> customers;
    QSqlQuery q = runForward(db, u"Select CustomerID, CustomerName, MobilePhone, ContactPhone, Address From CustomerInfo "
                                  "Where CustomerKind = 2 Order By CustomerID"_s);
    while (q.next()) {
        // The phone offered is the mobile number, or the contact phone when that is empty, the
        // same choice saveContact() makes for a new member.
        const QString mobile = q.value(2).toString();
        customers.append({q.value(0).toInt(), q.value(1).toString(), mobile.isEmpty() ? q.value(3).toString() : mobile,
                          q.value(4).toString()});
    }
    return customers;
}

QList<PurchaseLine> countedPurchases(const QSqlDatabase &db, int customerId)
{
    // Only purchase rows pair with sale lines: a gift exchange keeps its ConsumeID in DetailID.
    QList<PurchaseLine> lines;
    // Joined from the history side, so a line with two purchase rows appears twice, each time with
    // its own history ID.
    QSqlQuery q = runForward(db, PurchaseColumns + u", H.ID"_s + PurchaseFrom
                                     + u" Inner Join ScoreHistory H On (H.DetailID = B.DetailID And H.CustomerID = A.CustomerID "
                                       "And H.ChangeType = 2) Where A.CustomerID = :c Order By A.ShipmentDate, B.DetailID, H.ID"_s,
                             {{u":c"_s, customerId}});
    while (q.next()) {
        PurchaseLine line = purchaseLine(q);
        // The ID that removeScores() expects; the sale line's DetailID would delete a different
        // row or none.
        line.historyId = q.value(u"ID"_s).toInt();
        lines.append(line);
    }
    return lines;
}

QList<PurchaseLine> uncountedPurchases(const QSqlDatabase &db, int customerId)
{
    QList<PurchaseLine> lines;
    // The same Not Exists test as in addPurchaseScores(), so a line listed here is one that method
    // will accept, unless it is counted in between.
    QSqlQuery q = runForward(db, PurchaseColumns + PurchaseFrom
                                     + u" Where A.CustomerID = :c And Not Exists (Select 1 From ScoreHistory H Where "
                                       "H.CustomerID = :c And H.ChangeType = 2 And H.DetailID = B.DetailID) "
                                       "Order By A.ShipmentDate, B.DetailID"_s,
                             {{u":c"_s, customerId}});
    while (q.next())
        lines.append(purchaseLine(q));
    return lines;
}

}
