/*
 * Reads single finance records for the editors and fills their drop-down lists. Receivables and
 * payables share loadParent, receipts and payments share loadRegistration; the public loaders
 * supply only the statement and the refusal text. Single records go through Sql::read, which keeps
 * amounts exact, while the lists need only keys and names and use a plain forward query. Values
 * are taken by column position, so statements that share a reader must select their columns in the
 * same order.
 */
#include "client/data/finance/financerecords.h"

#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/finance/financesql.h"

using namespace Qt::Literals::StringLiterals;

namespace Finance {

namespace {

// The statement must select the key first and the text second, and its Order By sets the order of
// the list. Without matching rows the result still holds the blank entry.
QList<PickEntry> choices(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {})
{
    QList<PickEntry> entries{{BlankPickKey, u"   "_s}};
    QSqlQuery q = runForward(db, sql, values);
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toString()});
    return entries;
}

// The column positions are a contract with loadReceivable and loadPayable: 2 is the party, 4 and 5
// the amounts due and settled, 8 the balance, 9 the examined state, 10 the manager. A column
// inserted in the middle shifts every index after it.
StoredParent loadParent(const QSqlDatabase &db, const QString &sql, int id, const QString &gone)
{
    QSqlQuery q = Sql::read(db, sql, {{u":id"_s, id}});
    if (!q.next())
        throw Refusal(gone);
    StoredParent stored;
    ParentRecord &r = stored.record;
    r.happenDate = Sql::toDate(q.value(0));
    r.dueDate = Sql::toDate(q.value(1));
    r.partyId = q.value(2).toInt();
    r.billNo = q.value(3).toString();
    r.should = Money::fromVariant(q.value(4));
    r.real = Money::fromVariant(q.value(5));
    r.accountId = q.value(6).toInt();
    r.remark = q.value(7).toString();
    // A null balance reads as 0, because StoredParent holds a plain Money here.
    stored.balance = Money::orZero(q.value(8));
    stored.examined = q.value(9).toInt() == 1;
    r.manager = q.value(10).toString();
    // Releases the result before returning; on SQLite a select that is still active keeps its read
    // lock.
    q.finish();
    return stored;
}

// Both statements must deliver parent, date, account, amount, person and remark in this order.
Registration loadRegistration(const QSqlDatabase &db, const QString &sql, int regId, const QString &gone)
{
    QSqlQuery q = Sql::read(db, sql, {{u":id"_s, regId}});
    if (!q.next())
        throw Refusal(gone);
    Registration r;
    r.parentId = q.value(0).toInt();
    r.regDate = Sql::toDate(q.value(1));
    r.accountId = q.value(2).toInt();
    r.money = Money::fromVariant(q.value(3));
    r.person = q.value(4).toString();
    r.remark = q.value(5).toString();
    q.finish();
    return r;
}

} // namespace

AccountRecord loadAccount(const QSqlDatabase &db, int accountId)
{
    QSqlQuery q = Sql::read(db, u"Select AccountName, Account, CardID, AccountOwner, BankName, MoneyType, DepositType, "
                                 "StartDate, Money, Remark From Account Where AccountID = :id"_s, {{u":id"_s, accountId}});
    if (!q.next())
        throw Refusal(u"该帐户已不存在!"_s);
    AccountRecord a;
    a.accountName = q.value(0).toString();
    a.account = q.value(1).toString();
    a.cardId = q.value(2).toString();
    a.accountOwner = q.value(3).toString();
    a.bankName = q.value(4).toString();
    a.moneyType = q.value(5).toString();
    a.depositType = q.value(6).toString();
    a.startDate = Sql::toDate(q.value(7));
    // A null opening amount stays unset, so an editor can tell it from an amount of 0.
    a.money = Money::fromVariant(q.value(8));
    a.remark = q.value(9).toString();
    q.finish();
    return a;
}

JournalEntry loadJournalEntry(const QSqlDatabase &db, int balanceId)
{
    QSqlQuery q = Sql::read(db, u"Select BalanceDate, Type, BalanceTypeID, Money, AccountID, Title, Owner, Remark, OperType, "
                                 "PriKey From Balance Where BalanceID = :id"_s, {{u":id"_s, balanceId}});
    if (!q.next())
        throw Refusal(u"该收支记录已不存在,可能已被其他用户删除!"_s);
    JournalEntry e;
    e.date = Sql::toDate(q.value(0));
    // Everything but 1 counts as an expense, the same rule by which the journal signs its amounts.
    e.type = q.value(1).toInt() == 1 ? 1 : 2;
    e.balanceTypeId = q.value(2).toInt();
    e.money = Money::fromVariant(q.value(3));
    e.accountId = q.value(4).toInt();
    e.title = q.value(5).toString();
    e.owner = q.value(6).toString();
    e.remark = q.value(7).toString();
    // Null origin columns read as 0 for an entry without an origin; the journal turns that 0 back
    // into null when it inserts.
    e.operType = q.value(8).toInt();
    e.priKey = q.value(9).toInt();
    q.finish();
    return e;
}

StoredParent loadReceivable(const QSqlDatabase &db, int receivableId)
{
    return loadParent(db, u"Select HappenDate, ReceiveDate, CustomerID, BillNo, ShouldReceive, RealReceive, AccountID, Remark, "
                           "Balance, ExamState, Manager From AccountReceivable Where ReceivableID = :id"_s,
                      receivableId, u"该应收款记录已不存在,可能已被其他用户删除!"_s);
}

StoredParent loadPayable(const QSqlDatabase &db, int payableId)
{
    // Null As Manager fills position 10, so loadParent can read both tables; a payable's manager
    // comes back as an empty string.
    return loadParent(db, u"Select HappenDate, PayDate, ProviderID, BillNo, ShouldPay, RealPay, AccountID, Remark, "
                           "Balance, ExamState, Null As Manager From AccountPayable Where PayableID = :id"_s,
                      payableId, u"该应付款记录已不存在,可能已被其他用户删除!"_s);
}

Registration loadReceipt(const QSqlDatabase &db, int regId)
{
    // The person is the one who paid here, and the one who received in loadPayment.
    return loadRegistration(db, u"Select ReceivableID, RegDate, AccountID, ReceiveMoney, PayMan, Remark From ReceiveReg "
                                 "Where RegID = :id"_s, regId, u"该收款登记已不存在,可能已被其他用户删除!"_s);
}

Registration loadPayment(const QSqlDatabase &db, int regId)
{
    return loadRegistration(db, u"Select PayableID, RegDate, AccountID, PayMoney, ReceiveMan, Remark From PayReg "
                                 "Where RegID = :id"_s, regId, u"该付款登记已不存在,可能已被其他用户删除!"_s);
}

QList<PickEntry> accountChoices(const QSqlDatabase &db, bool activeOnly)
{
    // A null IsDel counts as open. The unfiltered list keeps closed accounts, so an older record
    // booked on one can still show its name.
    return choices(db, activeOnly ? u"Select AccountID, AccountName From Account Where IsDel Is Null Or IsDel = 0 "
                                     "Order By AccountID"_s
                                  : u"Select AccountID, AccountName From Account Order By AccountID"_s);
}

QList<PickEntry> balanceTypeChoices(const QSqlDatabase &db, int type)
{
    // A type other than 1 is looked up as 2, matching how addBalanceType stores it.
    return choices(db, u"Select BalanceTypeID, BalanceTypeName From BalanceType Where Type = :type "
                        "Order By SortNum, BalanceTypeID"_s, {{u":type"_s, type == 1 ? 1 : 2}});
}

QList<PickEntry> partyChoices(const QSqlDatabase &db, int customerKind)
{
    return choices(db, u"Select CustomerID, CustomerName From CustomerInfo Where CustomerKind = :kind Order By CustomerID"_s,
                   {{u":kind"_s, customerKind}});
}

QStringList userNames(const QSqlDatabase &db)
{
    // Unlike the pick lists, this one has no blank first entry and is empty when there are no
    // users.
    QStringList names;
    QSqlQuery q = runForward(db, u"Select UserName From UserInfo Order By UserID"_s);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

}
