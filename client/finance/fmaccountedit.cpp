/*
 * Edits the master data of one money account. The constructor creates the fields and, for an
 * existing account, fills them from the database; save() gathers them into an AccountRecord and
 * creates or updates the account. The field names tie the two halves together, so each name must
 * match in the add calls, in setFieldValues and in save().
 */
#include "client/finance/fmaccountedit.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/financerecords.h"
#include "client/finance/moneyfield.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

FmAccountEdit::FmAccountEdit(int accountId, QWidget *parent)
    : RecordEditor(u"FmAccountEdit"_s, u"帐户信息"_s, parent)
    , m_accountId(accountId)
{
    // Bank, currency and account type are held as plain text, not as keys: save() puts the text
    // itself into the record, so rewording a choice here does not change accounts already stored.
    addTextChoiceField(u"开户银行"_s, u"BankName"_s, {u"中国银行"_s, u"中国工商银行"_s, u"中国建设银行"_s, u"中国农业银行"_s, u"交通银行"_s});
    addTextField(u"帐号"_s, u"Account"_s)->setMaxLength(50);
    addTextField(u"卡号"_s, u"CardID"_s)->setMaxLength(50);
    addTextChoiceField(u"币种"_s, u"MoneyType"_s, {u"人民币"_s, u"港币"_s, u"台币"_s, u"美元"_s, u"欧元"_s});
    addDateField(u"开户日期"_s, u"StartDate"_s);
    addTextChoiceField(u"帐户类型"_s, u"DepositType"_s, {u"活期"_s, u"定期"_s, u"现金"_s, u"信用卡"_s});
    m_money = addMoneyField(u"初始额"_s, u"Money"_s);
    addTextField(u"户主姓名"_s, u"AccountOwner"_s)->setMaxLength(50);
    addTextField(u"帐户名称"_s, u"AccountName"_s, 2)->setMaxLength(50);
    addMemoField(u"备注"_s, u"Remark"_s, 2);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    // The dialog closes only after a successful save; otherwise it stays open with what was typed.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 300);

    // A new account has nothing to load, so the fields keep their initial state.
    if (accountId == 0)
        return;
    try {
        const Finance::AccountRecord a = Finance::loadAccount(Database::connection(), accountId);
        setFieldValues({{u"BankName"_s, a.bankName}, {u"Account"_s, a.account}, {u"CardID"_s, a.cardId},
                        {u"MoneyType"_s, a.moneyType}, {u"StartDate"_s, a.startDate}, {u"DepositType"_s, a.depositType},
                        {u"Money"_s, MoneyField::text(a.money)}, {u"AccountOwner"_s, a.accountOwner},
                        {u"AccountName"_s, a.accountName}, {u"Remark"_s, a.remark}});
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool FmAccountEdit::save()
{
    const QVariantMap v = fieldValues();
    Finance::AccountRecord a;
    a.bankName = v.value(u"BankName"_s).toString();
    a.account = v.value(u"Account"_s).toString();
    a.cardId = v.value(u"CardID"_s).toString();
    a.moneyType = v.value(u"MoneyType"_s).toString();
    a.startDate = v.value(u"StartDate"_s).toDate();
    a.depositType = v.value(u"DepositType"_s).toString();
    a.accountOwner = v.value(u"AccountOwner"_s).toString();
    a.accountName = v.value(u"AccountName"_s).toString();
    a.remark = v.value(u"Remark"_s).toString();
    // The amount is the one field checked here. It is read before the data action, so text that is
    // no amount never reaches the database.
    if (!MoneyField::read(this, m_money, &a.money))
        return false;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        const QSqlDatabase db = Database::connection();
        const Finance::Context context = Finance::Context::ofCurrentUser();
        // After a creation the new id replaces 0, so accountId() can report it and another save()
        // updates that account instead of creating a second one.
        if (m_accountId == 0)
            m_accountId = Finance::createAccount(db, context, a);
        else
            Finance::updateAccount(db, context, m_accountId, a);
    }));
}
