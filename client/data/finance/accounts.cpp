/*
 * Creates, edits, closes and deletes money accounts and moves money between them, keeping the
 * journal in step. Each public function checks the caller's right before it opens a transaction,
 * and ends with FinanceNotifier::commit, so a Refusal thrown on the way never reaches the commit.
 * An account's opening amount is held twice, in the Account row and as an opening entry in the
 * journal, and both are written here. Where entries are added or changed, recalcAfter follows them
 * in the same transaction, starting from the earliest date affected.
 */
#include "client/data/finance/accounts.h"

#include "client/data/auth/rightids.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"

using namespace Qt::Literals::StringLiterals;

namespace Finance {

namespace {

// Serves as the category and the title of the opening entry. updateAccount finds the entry through
// this category, so with another text it would no longer match the opening entries already stored.
const auto OpeningBalance = u"初始余额"_s;

// Runs before the transaction starts. Trimming is only for the test: a name of blanks is refused,
// but a valid name is stored with its blanks as typed.
void requireValid(const AccountRecord &account)
{
    if (account.accountName.trimmed().isEmpty())
        throw Refusal(u"帐户别名不能为空，请输入！"_s);
    if (!account.startDate.isValid())
        throw Refusal(u"开户日期不能为空，请输入！"_s);
}

// Supplies the placeholders that the Insert and the Update have in common; createAccount adds
// :user and updateAccount adds :id. A missing amount is bound as a null of type double, so it
// stays distinct from an amount of 0.
QVariantMap accountValues(const QSqlDatabase &db, const AccountRecord &account)
{
    return {{u":name"_s, account.accountName},
            {u":account"_s, Sql::textOrNull(account.account)},
            {u":card"_s, Sql::textOrNull(account.cardId)},
            {u":owner"_s, Sql::textOrNull(account.accountOwner)},
            {u":bank"_s, Sql::textOrNull(account.bankName)},
            {u":currency"_s, Sql::textOrNull(account.moneyType)},
            {u":deposit"_s, Sql::textOrNull(account.depositType)},
            {u":start"_s, Sql::date(account.startDate)},
            {u":money"_s, account.money ? account.money->toSql(db) : QVariant(QMetaType(QMetaType::Double))},
            {u":remark"_s, Sql::textOrNull(account.remark)}};
}

// Doubles as the existence check for transfer: an invalid value is taken to mean that no account
// has this id.
QString accountName(const QSqlDatabase &db, int accountId)
{
    const QVariant name = queryScalar(db, u"Select AccountName From Account Where AccountID = :id"_s, {{u":id"_s, accountId}});
    if (!name.isValid())
        throw Refusal(u"该帐户已不存在!"_s);
    return name.toString();
}

} // namespace

int createAccount(const QSqlDatabase &db, const Context &context, const AccountRecord &account)
{
    requireRight(db, context, RightId::Accounts);
    requireValid(account);
    Transaction tx(db);
    FinanceLock::journal(db);
    QVariantMap values = accountValues(db, account);
    values.insert(u":user"_s, context.userId);
    // :money fills both Money and Balance, so the new account's balance starts as its opening
    // amount. The returned id is needed for the opening entry, which is why the account row goes
    // in first.
    const int accountId = Sql::insert(db, u"Insert Into Account (AccountName, Account, CardID, AccountOwner, BankName, "
                                          "MoneyType, DepositType, StartDate, Money, Balance, IsDel, Remark, UserNum) "
                                          "Values (:name, :account, :card, :owner, :bank, :currency, :deposit, :start, "
                                          ":money, :money, 0, :remark, :user)"_s,
                                      u"AccountID"_s, values);
    // An account opened without an amount opens at 0, so its opening entry can follow later edits.
    JournalEntry opening;
    opening.date = account.startDate;
    // Type 1 is money coming in and 2 money going out, as the two entries of a transfer show.
    opening.type = 1;
    opening.balanceTypeId = GetBalanceTypeID(db, OpeningBalance);
    opening.title = OpeningBalance;
    opening.money = account.money.value_or(Money());
    opening.owner = account.accountOwner;
    opening.accountId = accountId;
    insertEntry(db, context, opening);
    recalcAfter(db, {{0, accountId, account.startDate}});
    FinanceNotifier::commit(tx);
    return accountId;
}

void updateAccount(const QSqlDatabase &db, const Context &context, int accountId, const AccountRecord &account)
{
    requireRight(db, context, RightId::Accounts);
    requireValid(account);
    Transaction tx(db);
    FinanceLock::journal(db);
    // Has to be read before the Update below, which overwrites StartDate; the old date is needed
    // to decide how far back to recalculate.
    const QVariant oldStart = queryScalar(db, u"Select StartDate From Account Where AccountID = :id"_s, {{u":id"_s, accountId}});
    if (!oldStart.isValid())
        throw Refusal(u"该帐户已不存在!"_s);
    QVariantMap values = accountValues(db, account);
    values.insert(u":id"_s, accountId);
    // Balance, IsDel and UserNum are not set here, so an edit neither reopens a closed account nor
    // changes the user recorded at its creation.
    runBound(db, u"Update Account Set AccountName = :name, Account = :account, CardID = :card, AccountOwner = :owner, "
                 "BankName = :bank, MoneyType = :currency, DepositType = :deposit, StartDate = :start, Money = :money, "
                 "Remark = :remark Where AccountID = :id"_s, values);
    if (account.money) {
        // Carries the new amount and date over to the opening entry, which is found by its
        // category and account because its own id is not kept in the Account row.
        runBound(db, u"Update Balance Set Money = :money, BalanceDate = :start Where BalanceTypeID = :category And AccountID = :id"_s,
                 {{u":money"_s, account.money->toSql(db)}, {u":start"_s, Sql::date(account.startDate)},
                  {u":category"_s, GetBalanceTypeID(db, OpeningBalance)}, {u":id"_s, accountId}});
        // Moving the opening date later leaves entries between the two dates to be redone too.
        QDate start = account.startDate;
        // The earlier of the two dates wins. Moving the opening from 1 March to 10 March
        // recalculates from 1 March; moving it to 20 February recalculates from 20 February. If
        // the old date is not valid, the new one is used.
        const QDate before = Sql::toDate(oldStart);
        if (before.isValid() && before < start)
            start = before;
        recalcAfter(db, {{0, accountId, start}});
    }
    FinanceNotifier::commit(tx);
}

void deleteAccount(const QSqlDatabase &db, const Context &context, int accountId)
{
    requireRight(db, context, RightId::Accounts);
    Transaction tx(db);
    FinanceLock::journal(db);
    // Any Balance row of the account blocks the deletion, the opening entry included. The journal
    // lock is taken before the count, so the check and the delete both run under it.
    if (queryScalar(db, u"Select Count(*) From Balance Where AccountID = :id"_s, {{u":id"_s, accountId}}).toInt() > 0)
        throw Refusal(u"该帐户正在使用中,不能被删除!"_s);
    runBound(db, u"Delete From Account Where AccountID = :id"_s, {{u":id"_s, accountId}});
    FinanceNotifier::commit(tx);
}

// Closing only sets a flag and can be undone with closed = false. No entry or balance changes, so
// there is no journal lock and no recalculation.
void setAccountClosed(const QSqlDatabase &db, const Context &context, int accountId, bool closed)
{
    requireRight(db, context, RightId::Accounts);
    Transaction tx(db);
    runBound(db, u"Update Account Set IsDel = :del Where AccountID = :id"_s, {{u":del"_s, closed ? 1 : 0}, {u":id"_s, accountId}});
    FinanceNotifier::commit(tx);
}

// Writes the transfer record and its two journal entries in one transaction, so neither account
// can show its half alone. Returns the id of the transfer record.
int transfer(const QSqlDatabase &db, const Context &context, const TransferRecord &record)
{
    requireRight(db, context, RightId::Accounts);
    if (record.sourceAccount == record.destAccount)
        throw Refusal(u"源帐户与目标帐户不能相同!"_s);
    if (!record.money)
        throw Refusal(u"请输入转帐金额"_s);
    if (!record.transferDate.isValid())
        throw Refusal(u"请输入转帐日期"_s);
    Transaction tx(db);
    FinanceLock::journal(db);
    // Looking up both names before the first insert also refuses a transfer when either account no
    // longer exists.
    const QString title = u"资金转帐:"_s + accountName(db, record.sourceAccount) + u"-->"_s
                          + accountName(db, record.destAccount);
    const int transferId = Sql::insert(db, u"Insert Into AccountTransfer (SourceAccount, DestAccount, TransferDate, Money, "
                                           "Remark, TransferMan) Values (:source, :dest, :date, :money, :remark, :man)"_s,
                                       u"TransferID"_s,
                                       {{u":source"_s, record.sourceAccount}, {u":dest"_s, record.destAccount},
                                        {u":date"_s, Sql::date(record.transferDate)}, {u":money"_s, record.money->toSql(db)},
                                        {u":remark"_s, Sql::textOrNull(record.remark)},
                                        {u":man"_s, Sql::textOrNull(record.transferMan)}});
    JournalEntry out;
    out.date = record.transferDate;
    out.type = 2;
    out.balanceTypeId = GetBalanceTypeID(db, u"资金转出"_s);
    out.title = title;
    out.money = record.money;
    out.owner = record.transferMan;
    out.accountId = record.sourceAccount;
    // The copy shares date, title, amount and owner, so the two sides cannot differ in them; only
    // type, category and account are replaced. Moving 500 from account 3 to account 5 gives a type
    // 2 entry of 500 on 3 and a type 1 entry of 500 on 5.
    JournalEntry in = out;
    in.type = 1;
    in.balanceTypeId = GetBalanceTypeID(db, u"资金转入"_s);
    in.accountId = record.destAccount;
    insertEntry(db, context, out);
    insertEntry(db, context, in);
    // Both accounts are recalculated from the transfer date and not just at the end, since a
    // transfer may be dated before entries that already exist.
    recalcAfter(db, {{0, record.sourceAccount, record.transferDate}, {0, record.destAccount, record.transferDate}});
    FinanceNotifier::commit(tx);
    return transferId;
}

}
