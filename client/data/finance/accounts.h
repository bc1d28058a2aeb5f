#pragma once

#include "client/data/finance/financecontext.h"
#include "client/data/finance/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Cash and bank accounts, their opening entries and transfers between them. Each routine
// is one transaction with the journal's running balances recomputed inside it, and needs
// the right of 帐户管理.
namespace Finance {

struct AccountRecord
{
    QString accountName;
    QString account;          // the account number
    QString cardId;
    QString accountOwner;
    QString bankName;
    QString moneyType;
    QString depositType;
    QDate startDate;
    std::optional<Money> money; // opening amount
    QString remark;
};

// A new account and its opening entry "初始余额" on its start date; returns AccountID.
int createAccount(const QSqlDatabase &db, const Context &context, const AccountRecord &account);
// Changes an account; its opening entry follows the amount and the start date, and the
// balances are recomputed from the earlier of the old and new start dates.
void updateAccount(const QSqlDatabase &db, const Context &context, int accountId, const AccountRecord &account);
// Refused while a journal entry uses the account.
void deleteAccount(const QSqlDatabase &db, const Context &context, int accountId);
// 注销 / 取消注销.
void setAccountClosed(const QSqlDatabase &db, const Context &context, int accountId, bool closed);

struct TransferRecord
{
    int sourceAccount = 0;
    int destAccount = 0;
    QDate transferDate;
    std::optional<Money> money;
    QString remark;           // 摘要
    QString transferMan;      // 经办人
};

// One AccountTransfer row, an expense of the source and an income of the destination,
// all or nothing; returns TransferID.
int transfer(const QSqlDatabase &db, const Context &context, const TransferRecord &transfer);

}
