/*
 * Books what customers owe and what suppliers are owed, records receipts and payments against it,
 * and keeps each record's outstanding balance and the cash journal in step. One set of internal
 * routines serves both directions: a Side constant supplies tables, columns, bill type and
 * messages. The exported functions pick the side and, apart from the four driven by a bill, check
 * the caller's right first. Posted bills and hand-made records become parent rows, and
 * registrations hang below them. Where a routine locks both parent rows and the journal, the
 * parent comes first; keeping that order avoids deadlocks between routines.
 */
#include "client/data/finance/receivables.h"

#include "client/data/auth/rightids.h"
#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"

#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace Finance {

namespace {

// What differs between the receivable side and the payable side.
struct Side
{
    // These names are spliced into the SQL text, which cannot bind identifiers, so they must stay
    // program constants; the values beside them are bound.
    QString table, key, should, real;              // AccountReceivable, ReceivableID, ShouldReceive, RealReceive
    QString partyColumn;                           // CustomerID / ProviderID
    QString bill, billKey, billType, billDate, billCode, billParty; // the bill the posting creates it from
    // createFromBill puts this number into its Where clause: only a shipment bill of type 2 or a
    // stock bill of type 1 books anything.
    int postedType;                                // the bill type that creates one
    QString regTable, regMoney, regPerson;         // ReceiveReg, ReceiveMoney, PayMan
    int entryType;                                 // 1 income, 2 expense
    QString category;                              // 销售回款 / 采购付款
    // Two origins are needed because PriKey holds ids from two tables: bill 7 and registration 7
    // can both exist, and only OperType tells their entries apart.
    int billOperType, regOperType;
    QString billTitle, regTitle;
    QString noDate, noAccount, noMoney, overBalance, gone, regGone, billRegistered, registered, billNoAccount;
    // Appended straight after a column in a select list, so it starts with a comma or is empty.
    QString headerExtras;                          // what else a posting reads of the bill's header
};

// Filled by position, and nearly all members are strings: two values swapped still compile and
// then address the wrong column or show the wrong message. A new member of Side needs its value at
// the same place in both constants.
const Side Receivables{
    u"AccountReceivable"_s, u"ReceivableID"_s, u"ShouldReceive"_s, u"RealReceive"_s, u"CustomerID"_s,
    u"ShipmentBill"_s, u"ShipmentBillID"_s, u"ShipmentTypeID"_s, u"ShipmentDate"_s, u"ShipmentBillCode"_s, u"CustomerID"_s, 2,
    u"ReceiveReg"_s, u"ReceiveMoney"_s, u"PayMan"_s,
    1, u"销售回款"_s, ShipmentReceipt, ReceiptRegistration,
    u"销售提货产生收入,出库单号:"_s, u"收款登记"_s,
    u"请选择登记时间!"_s, u"请选择收款帐户"_s, u"请输入收款金额"_s, u"收款金额不能大于应收帐款中的余额!"_s,
    u"该应收款记录已不存在,可能已被其他用户删除!"_s, u"该收款登记已不存在,可能已被其他用户删除!"_s,
    u"该出库单的应收款已有收款登记,不能取消出库!请先删除收款登记。"_s,
    u"该应收款已有收款登记,不能被删除!请先删除收款登记。"_s,
    u"该出库单有实收金额,请先选择收款帐户!"_s,
    u", CustomerID, CustomerName, OriginalPrice, ShouldReceive"_s};

// Entry type 2 books the money as an expense. The empty last value leaves the header record of a
// stock bill with its four common columns.
const Side Payables{
    u"AccountPayable"_s, u"PayableID"_s, u"ShouldPay"_s, u"RealPay"_s, u"ProviderID"_s,
    u"StockBill"_s, u"StockBillID"_s, u"StockTypeID"_s, u"StockDate"_s, u"StockBillCode"_s, u"ProviderID"_s, 1,
    u"PayReg"_s, u"PayMoney"_s, u"ReceiveMan"_s,
    2, u"采购付款"_s, StockBillPayment, PaymentRegistration,
    u"采购进货产生支出,入库单号:"_s, u"付款登记"_s,
    u"请选择登记时间!"_s, u"请选择付款帐户"_s, u"请输入付款金额"_s, u"付款金额不能大于应付帐款中的余额!"_s,
    u"该应付款记录已不存在,可能已被其他用户删除!"_s, u"该付款登记已不存在,可能已被其他用户删除!"_s,
    u"该入库单的应付款已有付款登记,不能取消入库!请先删除付款登记。"_s,
    u"该应付款已有付款登记,不能被删除!请先删除付款登记。"_s,
    u"该入库单有实付金额,请先选择付款帐户!"_s,
    {}};

// The most a registration may exceed the outstanding balance by: 0.001, in ten-thousandths.
constexpr qint64 Tolerance = 10;

// An amount left empty is stored as Null, distinct from an entered 0. The null carries the type
// Double so that the driver still gets a typed parameter.
QVariant moneyOrNull(const QSqlDatabase &db, const std::optional<Money> &money)
{
    return money ? money->toSql(db) : QVariant(QMetaType(QMetaType::Double));
}

// Adds the rows up in Money instead of asking the database for a Sum, so the reals SQLite stores
// are each brought back to ten-thousandths before they are added. A Null amount counts as 0, and a
// parent without registrations gives 0.
Money registeredSum(const QSqlDatabase &db, const Side &side, int parentId)
{
    Money sum;
    QSqlQuery q = Sql::read(db, u"Select "_s + side.regMoney + u" From "_s + side.regTable + u" Where "_s + side.key + u" = :id"_s,
                            {{u":id"_s, parentId}});
    while (q.next())
        sum += Money::orZero(q.value(0));
    return sum;
}

// Balance = due − paid with the bill − every registration, from the rows as they are now.
void refreshOutstanding(const QSqlDatabase &db, const Side &side, int parentId)
{
    QSqlQuery q = Sql::read(db, u"Select "_s + side.should + u", "_s + side.real + u" From "_s + side.table + u" Where "_s
                                    + side.key + u" = :id"_s, {{u":id"_s, parentId}});
    // A parent that does not exist is passed over silently; callers that must report it check
    // beforehand.
    if (!q.next())
        return;
    // Due 1000, paid with the bill 200, registrations of 300 and 150: the balance is 350. It is
    // derived anew each time rather than adjusted by a difference, so callers need not know the
    // previous amount, but they must have written their own change first.
    const Money balance = Money::orZero(q.value(0)) - Money::orZero(q.value(1)) - registeredSum(db, side, parentId);
    // Closes the read before the same table is updated on this connection.
    q.finish();
    runBound(db, u"Update "_s + side.table + u" Set Balance = :balance Where "_s + side.key + u" = :id"_s,
             {{u":balance"_s, balance.toSql(db)}, {u":id"_s, parentId}});
}

// The deleting routines ask this after they have locked the parent, because registerMoney takes
// the same row before it inserts; otherwise a registration could slip in between the check and the
// delete.
bool hasRegistrations(const QSqlDatabase &db, const Side &side, int parentId)
{
    return queryScalar(db, u"Select Count(*) From "_s + side.regTable + u" Where "_s + side.key + u" = :id"_s,
                       {{u":id"_s, parentId}}).toInt() > 0;
}

// Both columns are needed to find an entry: OperType 2 with PriKey 7 belongs to shipment bill 7,
// OperType 11 with PriKey 7 to receipt 7. The list is empty when nothing was booked or the entry
// carries no origin.
QList<int> linkedEntries(const QSqlDatabase &db, int operType, int priKey)
{
    QList<int> ids;
    QSqlQuery q = runForward(db, u"Select BalanceID From Balance Where OperType = :type And PriKey = :key Order By BalanceID"_s,
                             {{u":type"_s, operType}, {u":key"_s, priKey}});
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Books the receivable or payable of a posted bill straight from its header and returns the
// header (the money taken on the spot, its account, the bill's number and manager, and the
// side's extra columns), or nothing when the bill is not of the kind that books one. Amounts
// are copied and subtracted in the database, exactly on PostgreSQL and rounded to the stored
// four decimals on SQLite. The posting's own pending row changes travel with the booking:
// on PostgreSQL all of it is one statement.
std::optional<QSqlRecord> createFromBill(const QSqlDatabase &db, const Context &context, const Side &side, int billId,
                                         const QList<RowChange> &pending)
{
    // Joins the posting's transaction when there is one, so a refusal further down takes the
    // pending changes with it.
    Transaction tx(db);
    // Booking and header read share this condition, so either both find the bill or neither does.
    // Its placeholder comes last in both statements.
    const QString ofBill = u" From "_s + side.bill + u" Where "_s + side.billKey + u" = ? And "_s + side.billType + u" = "_s
                           + QString::number(side.postedType);
    const QString dateColumn = side.table == Receivables.table ? u"ReceiveDate"_s : u"PayDate"_s;
    // The placeholders are positional: today, the user, then the bill id, in the order in which
    // they appear in the text. Coalesce matters for Balance alone: with a Null due amount and 50
    // paid, the due column stays Null while Balance becomes -50 instead of Null.
    const RowChange book{u"Insert Into "_s + side.table + u" (HappenDate, "_s + dateColumn + u", "_s + side.partyColumn + u", "_s
                             + side.should + u", "_s + side.real + u", Balance, AccountID, "_s + side.billKey
                             + u", Remark, BillNo, UserNum, ExamState) Select "_s + side.billDate + u", ?, "_s + side.billParty
                             + u", Round("_s + side.should + u", 4), Round("_s + side.real + u", 4), Round(Coalesce("_s
                             + side.should + u", 0) - Coalesce("_s + side.real + u", 0), 4), AccountID, "_s + side.billKey
                             + u", Remark, "_s + side.billCode + u", ?, 0"_s + ofBill,
                         {Sql::date(context.today), context.userId, billId}};
    // The column order is fixed, as the code below reads by index: 0 the money paid, 1 the
    // account, 2 the bill code, 3 the manager. Extra columns may only follow these.
    const RowChange header{u"Select "_s + side.real + u", AccountID, "_s + side.billCode + u", Manager"_s + side.headerExtras + ofBill,
                           {billId}};
    // The pending changes stand before the booking in the list, and the header is what the call
    // reads back.
    QSqlQuery bill = runChangesAndRead(db, pending + QList<RowChange>{book}, header);
    // No header means no bill of the posted type, and then the Insert selected no row either. The
    // pending changes still belong to the posting, hence the commit.
    if (!bill.next()) {
        bill.finish();
        tx.commit();
        return std::nullopt;
    }
    // Copied out before the query is finished, since the values are used below and returned to the
    // caller.
    const QSqlRecord record = bill.record();
    bill.finish();
    const std::optional<Money> real = Money::fromVariant(record.value(0));
    const int accountId = record.value(1).toInt();
    // Null, zero and negative amounts make no journal entry; the parent row alone is booked.
    if (real && *real > Money()) {
        // Money taken on the spot goes into an account; without one the balances could not
        // hold it, and the refusal undoes the booking with the whole posting.
        if (accountId <= 0 || queryScalar(db, u"Select Count(*) From Account Where AccountID = :id"_s,
                                          {{u":id"_s, accountId}}).toInt() == 0)
            throw Refusal(side.billNoAccount);
        // Taken only once an entry is certain, so postings without money on the spot do not wait
        // for the journal.
        FinanceLock::journal(db);
        JournalEntry entry;
        // The cash is dated today, whereas the parent's HappenDate is the bill's own date; the two
        // can differ for a bill posted later.
        entry.date = context.today;
        entry.type = side.entryType;
        entry.balanceTypeId = GetBalanceTypeID(db, side.category);
        entry.title = side.billTitle + record.value(2).toString();
        entry.money = real;
        entry.owner = record.value(3).toString();
        entry.operType = side.billOperType;
        // This link is what deleteFromBill later searches for to take the entry back.
        entry.priKey = billId;
        entry.accountId = accountId;
        insertEntry(db, context, entry);
        // The recomputation needs just the account and the date, so the entry's id is left at 0.
        recalcAfter(db, {{0, accountId, context.today}});
    }
    FinanceNotifier::commit(tx);
    return record;
}

// The backslash is doubled first; done last, it would also double the ones just added before % and
// _. The code A_1% becomes %A\_1\%%, which matches its underscore and percent sign literally when
// the query names the backslash as Escape.
QString likePattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    return u"%"_s + escaped + u"%"_s;
}

// Takes back what createFromBill booked: the parent rows and the journal entry for money paid with
// the bill. One registration on any of the parents refuses the whole step.
void deleteFromBill(const QSqlDatabase &db, const Side &side, int billId, const QString &billCode)
{
    Transaction tx(db);
    // The rows are locked first, so a registration that starts now waits and then finds them gone.
    QList<int> parents;
    {
        // SQLite has no Select ... For Update, so the clause is added on PostgreSQL alone. Sorting
        // by key makes concurrent callers lock in the same order.
        const QString lock = Dialect::isPostgres(db) ? u" For Update"_s : QString();
        QSqlQuery q = runForward(db, u"Select "_s + side.key + u" From "_s + side.table + u" Where "_s + side.billKey
                                         + u" = :id Order By "_s + side.key + lock, {{u":id"_s, billId}});
        while (q.next())
            parents.append(q.value(0).toInt());
    }
    // Every parent is checked before the first row is deleted.
    for (int parentId : std::as_const(parents))
        if (hasRegistrations(db, side, parentId))
            throw Refusal(side.billRegistered);
    runBound(db, u"Delete From "_s + side.table + u" Where "_s + side.billKey + u" = :id"_s, {{u":id"_s, billId}});

    FinanceLock::journal(db);
    QList<int> entries = linkedEntries(db, side.billOperType, billId);
    // Entries booked before they carried their origin are found by the bill code in the title.
    if (entries.isEmpty() && !billCode.trimmed().isEmpty()) {
        // Restricted to entries without an origin, so one that is linked to another bill is never
        // taken for this one.
        const QVariant old = queryScalar(db, u"Select BalanceID From Balance Where OperType Is Null And Title Like :code "
                                              "Escape '\\' Order By BalanceID Limit 1"_s,
                                         {{u":code"_s, likePattern(billCode)}});
        // An invalid value means that no row matched, and then no entry is removed.
        if (old.isValid())
            entries.append(old.toInt());
    }
    // The entries are deleted first; the accounts and dates they had come back from that call and
    // say where the recomputation starts.
    recalcAfter(db, deleteEntries(db, entries));
    FinanceNotifier::commit(tx);
}

// An unknown user gives an empty string, and the entry is then booked without an owner name.
QString userName(const QSqlDatabase &db, int userId)
{
    return queryScalar(db, u"Select UserName From UserInfo Where UserID = :id"_s, {{u":id"_s, userId}}).toString();
}

// Date, account and amount are checked in this order, so the first one missing decides the
// message. The callers run it before they open a transaction and dereference the amount
// afterwards, relying on this check.
void requireValid(const QSqlDatabase &db, const Side &side, const Registration &registration)
{
    if (!registration.regDate.isValid())
        throw Refusal(side.noDate);
    if (registration.accountId <= 0
        || queryScalar(db, u"Select Count(*) From Account Where AccountID = :id"_s, {{u":id"_s, registration.accountId}}).toInt() == 0)
        throw Refusal(side.noAccount);
    if (!registration.money)
        throw Refusal(side.noMoney);
}

// Writes three things in one transaction: the registration, the parent's new balance, and a
// journal entry linked to the registration.
int registerMoney(const QSqlDatabase &db, const Context &context, const Side &side, const Registration &registration)
{
    requireValid(db, side, registration);
    Transaction tx(db);
    // The lock precedes the reading of Balance. With 1000 outstanding and two receipts of 600 at
    // once, the second waits, then finds 400 and is refused.
    if (!FinanceLock::row(db, side.table, side.key, registration.parentId))
        throw Refusal(side.gone);
    const Money outstanding = Money::orZero(Sql::scalar(db, u"Select Balance From "_s + side.table + u" Where "_s + side.key
                                                                + u" = :id"_s, {{u":id"_s, registration.parentId}}));
    // The difference is compared in ten-thousandths: against 100.0000 outstanding, 100.0010
    // exceeds it by 10 units and passes, 100.0011 exceeds it by 11 and is refused.
    if ((*registration.money - outstanding).units() > Tolerance)
        throw Refusal(side.overBalance);
    // The new RegID is kept because the journal entry below stores it as PriKey.
    const int regId = Sql::insert(db, u"Insert Into "_s + side.regTable + u" ("_s + side.key + u", RegDate, AccountID, "_s
                                          + side.regMoney + u", "_s + side.regPerson + u", Remark, UserNum, ExamState) "
                                            "Values (:parent, :date, :account, :money, :person, :remark, :user, 0)"_s,
                                  u"RegID"_s,
                                  {{u":parent"_s, registration.parentId}, {u":date"_s, Sql::date(registration.regDate)},
                                   {u":account"_s, registration.accountId}, {u":money"_s, registration.money->toSql(db)},
                                   {u":person"_s, Sql::textOrNull(registration.person)},
                                   {u":remark"_s, Sql::textOrNull(registration.remark)}, {u":user"_s, context.userId}});
    // Must follow the Insert: the sum is read from the table and has to include the new row.
    refreshOutstanding(db, side, registration.parentId);

    FinanceLock::journal(db);
    JournalEntry entry;
    entry.date = registration.regDate;
    entry.type = side.entryType;
    entry.balanceTypeId = GetBalanceTypeID(db, side.category);
    entry.title = side.regTitle;
    entry.money = registration.money;
    // The owner is the user who registers the money, not the person named in the registration.
    entry.owner = userName(db, context.userId);
    entry.operType = side.regOperType;
    entry.priKey = regId;
    entry.accountId = registration.accountId;
    insertEntry(db, context, entry);
    // The date may lie in the past, in which case the running balances of the later entries change
    // as well.
    recalcAfter(db, {{0, registration.accountId, registration.regDate}});
    FinanceNotifier::commit(tx);
    return regId;
}

// Finds the receivable or payable a registration belongs to, and doubles as the check that the
// registration still exists.
int parentOf(const QSqlDatabase &db, const Side &side, int regId)
{
    const QVariant parent = queryScalar(db, u"Select "_s + side.key + u" From "_s + side.regTable + u" Where RegID = :id"_s,
                                        {{u":id"_s, regId}});
    if (!parent.isValid())
        throw Refusal(side.regGone);
    return parent.toInt();
}

// Rewrites the registration, then carries its date, account and amount over to the linked journal
// entries.
void updateRegistration(const QSqlDatabase &db, const Side &side, int regId, const Registration &registration)
{
    requireValid(db, side, registration);
    Transaction tx(db);
    // The parent is taken from the stored row; the parentId in the passed registration is not
    // used, so an edit cannot move it to another parent.
    const int parentId = parentOf(db, side, regId);
    FinanceLock::row(db, side.table, side.key, parentId);
    runBound(db, u"Update "_s + side.regTable + u" Set RegDate = :date, AccountID = :account, "_s + side.regMoney
                     + u" = :money, "_s + side.regPerson + u" = :person, Remark = :remark Where RegID = :id"_s,
             {{u":date"_s, Sql::date(registration.regDate)}, {u":account"_s, registration.accountId},
              {u":money"_s, registration.money->toSql(db)}, {u":person"_s, Sql::textOrNull(registration.person)},
              {u":remark"_s, Sql::textOrNull(registration.remark)}, {u":id"_s, regId}});
    refreshOutstanding(db, side, parentId);

    // The entry booked with the registration follows it; one without a link stays as it is.
    FinanceLock::journal(db);
    const QList<int> entries = linkedEntries(db, side.regOperType, regId);
    QList<StoredEntry> touched;
    for (int balanceId : entries) {
        // Old date and account have to be read before the Update below overwrites them.
        const QVariant oldDate = queryScalar(db, u"Select BalanceDate From Balance Where BalanceID = :id"_s, {{u":id"_s, balanceId}});
        const int oldAccount = queryScalar(db, u"Select AccountID From Balance Where BalanceID = :id"_s, {{u":id"_s, balanceId}}).toInt();
        // The entry is listed twice, where it was and where it goes. Moved from account 1 on 5
        // March to account 2 on 10 March, both accounts are recomputed from 5 March; with the new
        // place alone, account 1 would keep the amount in its balances.
        touched.append({balanceId, oldAccount, Sql::toDate(oldDate)});
        touched.append({balanceId, registration.accountId, registration.regDate});
        // Title, category, owner and origin stay, so the entry can still be found through its
        // registration.
        runBound(db, u"Update Balance Set BalanceDate = :date, AccountID = :account, Money = :money Where BalanceID = :id"_s,
                 {{u":date"_s, Sql::date(registration.regDate)}, {u":account"_s, registration.accountId},
                  {u":money"_s, registration.money->toSql(db)}, {u":id"_s, balanceId}});
    }
    recalcAfter(db, touched);
    FinanceNotifier::commit(tx);
}

void deleteRegistration(const QSqlDatabase &db, const Side &side, int regId)
{
    Transaction tx(db);
    // Looked up first, because the link to the parent disappears with the registration row.
    const int parentId = parentOf(db, side, regId);
    FinanceLock::row(db, side.table, side.key, parentId);
    runBound(db, u"Delete From "_s + side.regTable + u" Where RegID = :id"_s, {{u":id"_s, regId}});
    // With the row gone the sum is smaller, so the amount becomes outstanding again.
    refreshOutstanding(db, side, parentId);
    FinanceLock::journal(db);
    // Works from the inside out: find the linked entries, delete them, recompute from what they
    // were.
    recalcAfter(db, deleteEntries(db, linkedEntries(db, side.regOperType, regId)));
    FinanceNotifier::commit(tx);
}

void deleteParent(const QSqlDatabase &db, const Side &side, int parentId)
{
    Transaction tx(db);
    if (!FinanceLock::row(db, side.table, side.key, parentId))
        throw Refusal(side.gone);
    // State and registrations are both checked under the row lock, so neither can change before
    // the Delete. A Null state reads as 0, not examined.
    if (queryScalar(db, u"Select ExamState From "_s + side.table + u" Where "_s + side.key + u" = :id"_s,
                    {{u":id"_s, parentId}}).toInt() == 1)
        throw Refusal(u"已审核记录,不能被删除!"_s);
    if (hasRegistrations(db, side, parentId))
        throw Refusal(side.registered);
    runBound(db, u"Delete From "_s + side.table + u" Where "_s + side.key + u" = :id"_s, {{u":id"_s, parentId}});
    FinanceNotifier::commit(tx);
}

// Inserts when parentId is 0, otherwise updates that row, and returns the id in both cases.
int saveParent(const QSqlDatabase &db, const Context &context, const Side &side, const ParentRecord &record, int parentId)
{
    const bool receivable = side.table == Receivables.table;
    const QString dueColumn = receivable ? u"ReceiveDate"_s : u"PayDate"_s;
    Transaction tx(db);
    if (parentId != 0) {
        if (!FinanceLock::row(db, side.table, side.key, parentId))
            throw Refusal(side.gone);
        if (queryScalar(db, u"Select ExamState From "_s + side.table + u" Where "_s + side.key + u" = :id"_s,
                        {{u":id"_s, parentId}}).toInt() == 1)
            throw Refusal(u"已审核记录,不能再做修改!"_s);
    }
    // Both statements draw on this one map, so each key must match a placeholder in their texts.
    // Empty optional fields go in as Null.
    QVariantMap values{{u":happen"_s, Sql::date(record.happenDate)}, {u":due"_s, Sql::date(record.dueDate)},
                       {u":party"_s, Sql::intOrNull(record.partyId)}, {u":billNo"_s, Sql::textOrNull(record.billNo)},
                       {u":should"_s, moneyOrNull(db, record.should)}, {u":real"_s, moneyOrNull(db, record.real)},
                       {u":account"_s, Sql::intOrNull(record.accountId)}, {u":remark"_s, Sql::textOrNull(record.remark)}};
    QString manager, managerValue;
    // The manager is written for receivables only; for payables the column, its placeholder and
    // its value are all left out together.
    if (receivable) {
        values.insert(u":manager"_s, Sql::textOrNull(record.manager));
        manager = u", Manager"_s;
        managerValue = u", :manager"_s;
    }
    if (parentId == 0) {
        values.insert(u":user"_s, context.userId);
        // Balance is missing from the column list on purpose: the refresh below fills it once the
        // row has an id.
        parentId = Sql::insert(db, u"Insert Into "_s + side.table + u" (HappenDate, "_s + dueColumn + u", "_s + side.partyColumn
                                       + u", BillNo, "_s + side.should + u", "_s + side.real + u", AccountID, Remark, UserNum, "
                                         "ExamState"_s + manager + u") Values (:happen, :due, :party, :billNo, :should, :real, "
                                         ":account, :remark, :user, 0"_s + managerValue + u")"_s,
                               side.key, values);
    } else {
        values.insert(u":id"_s, parentId);
        runBound(db, u"Update "_s + side.table + u" Set HappenDate = :happen, "_s + dueColumn + u" = :due, "_s + side.partyColumn
                         + u" = :party, BillNo = :billNo, "_s + side.should + u" = :should, "_s + side.real + u" = :real, "
                           "AccountID = :account, Remark = :remark"_s + (receivable ? u", Manager = :manager"_s : QString())
                         + u" Where "_s + side.key + u" = :id"_s, values);
    }
    // Covers edited amounts too: with nothing paid with the bill and 300 registered, raising the
    // due amount from 1000 to 1200 moves the balance from 700 to 900.
    refreshOutstanding(db, side, parentId);
    FinanceNotifier::commit(tx);
    return parentId;
}

// Sets or clears the mark that makes saveParent and deleteParent refuse the record.
void setExamined(const QSqlDatabase &db, const Context &context, const Side &side, int parentId, bool examined)
{
    Transaction tx(db);
    if (!FinanceLock::row(db, side.table, side.key, parentId))
        throw Refusal(side.gone);
    // Examining again stamps today's date and the current user anew; withdrawing clears both along
    // with the state.
    if (examined)
        runBound(db, u"Update "_s + side.table + u" Set ExamState = 1, ExamDate = :d, ExamUserNum = :u Where "_s + side.key + u" = :id"_s,
                 {{u":d"_s, Sql::date(context.today)}, {u":u"_s, context.userId}, {u":id"_s, parentId}});
    else
        runBound(db, u"Update "_s + side.table + u" Set ExamState = 0, ExamDate = Null, ExamUserNum = Null Where "_s + side.key
                         + u" = :id"_s, {{u":id"_s, parentId}});
    FinanceNotifier::commit(tx);
}

} // namespace

// No field is required here, unlike in savePayable, so a receivable may be stored with Null
// amounts.
int saveReceivable(const QSqlDatabase &db, const Context &context, const ParentRecord &record, int receivableId)
{
    requireRight(db, context, RightId::Receivables);
    return saveParent(db, context, Receivables, record, receivableId);
}

int savePayable(const QSqlDatabase &db, const Context &context, const ParentRecord &record, int payableId)
{
    requireRight(db, context, RightId::Payables);
    // The fields are checked in turn before any transaction starts, and the first one missing
    // gives the message.
    if (!record.happenDate.isValid())
        throw Refusal(u"请选择发生日期!"_s);
    if (!record.dueDate.isValid())
        throw Refusal(u"请选择付款日期!"_s);
    if (record.partyId <= 0)
        throw Refusal(u"请选择供应商名称!"_s);
    // Only presence is tested, so an entered 0 is accepted; the same holds for the paid amount
    // below.
    if (!record.should)
        throw Refusal(u"请输入应付金额!"_s);
    if (!record.real)
        throw Refusal(u"请输入实付金额!"_s);
    if (record.accountId <= 0)
        throw Refusal(u"请选择付款帐户!"_s);
    return saveParent(db, context, Payables, record, payableId);
}

void setReceivableExamined(const QSqlDatabase &db, const Context &context, int receivableId, bool examined)
{
    requireRight(db, context, RightId::Receivables);
    setExamined(db, context, Receivables, receivableId, examined);
}

void setPayableExamined(const QSqlDatabase &db, const Context &context, int payableId, bool examined)
{
    requireRight(db, context, RightId::Payables);
    setExamined(db, context, Payables, payableId, examined);
}

// Hands the bill's header back so that the posting need not read it again; nothing is returned for
// a bill of another type.
std::optional<QSqlRecord> CreateShipmentReceivable(const QSqlDatabase &db, const Context &context, int shipmentBillId,
                                                   const QList<RowChange> &pending)
{
    return createFromBill(db, context, Receivables, shipmentBillId, pending);
}

// The context stays unnamed because neither a right nor a user is needed to take the booking back.
void DeleteShipmentReceivable(const QSqlDatabase &db, const Context &, int shipmentBillId, const QString &shipmentBillCode)
{
    deleteFromBill(db, Receivables, shipmentBillId, shipmentBillCode);
}

// The header that createFromBill returns is dropped here.
void CreateStockBillPayable(const QSqlDatabase &db, const Context &context, int stockBillId, const QList<RowChange> &pending)
{
    createFromBill(db, context, Payables, stockBillId, pending);
}

void DeleteStockBillPayable(const QSqlDatabase &db, const Context &, int stockBillId, const QString &stockBillCode)
{
    deleteFromBill(db, Payables, stockBillId, stockBillCode);
}

// The registration's parentId is read as a ReceivableID here and as a PayableID in
// registerPayment.
int registerReceipt(const QSqlDatabase &db, const Context &context, const Registration &registration)
{
    requireRight(db, context, RightId::Receivables);
    return registerMoney(db, context, Receivables, registration);
}

void updateReceipt(const QSqlDatabase &db, const Context &context, int regId, const Registration &registration)
{
    requireRight(db, context, RightId::Receivables);
    updateRegistration(db, Receivables, regId, registration);
}

// The right is checked before the lookup, so a user without it does not learn whether the receipt
// exists.
void deleteReceipt(const QSqlDatabase &db, const Context &context, int regId)
{
    requireRight(db, context, RightId::Receivables);
    deleteRegistration(db, Receivables, regId);
}

int registerPayment(const QSqlDatabase &db, const Context &context, const Registration &registration)
{
    requireRight(db, context, RightId::Payables);
    return registerMoney(db, context, Payables, registration);
}

void updatePayment(const QSqlDatabase &db, const Context &context, int regId, const Registration &registration)
{
    requireRight(db, context, RightId::Payables);
    updateRegistration(db, Payables, regId, registration);
}

void deletePayment(const QSqlDatabase &db, const Context &context, int regId)
{
    requireRight(db, context, RightId::Payables);
    deleteRegistration(db, Payables, regId);
}

void deleteReceivable(const QSqlDatabase &db, const Context &context, int receivableId)
{
    requireRight(db, context, RightId::Receivables);
    deleteParent(db, Receivables, receivableId);
}

// Refused while the payable is examined or has payments registered; those have to be withdrawn or
// deleted first.
void deletePayable(const QSqlDatabase &db, const Context &context, int payableId)
{
    requireRight(db, context, RightId::Payables);
    deleteParent(db, Payables, payableId);
}

}
