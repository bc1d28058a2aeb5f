/*
 * Lets the user pick two accounts, a date and an amount, and books the transfer through
 * Finance::transfer. The constructor builds the fields under fixed keys, and save() reads them
 * back by the same keys into a TransferRecord. The dialog is accepted only when save() succeeds,
 * so after a failure it stays open with the input intact.
 */
#include "client/finance/fm_accounttransfer.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/financerecords.h"
#include "client/finance/moneyfield.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_AccountTransfer::Fm_AccountTransfer(QWidget *parent)
    : RecordEditor(u"Fm_AccountTransfer"_s, u"帐户转帐"_s, parent)
{
    QList<PickEntry> accounts;
    try {
        // With false the list also contains closed accounts. If loading fails the error is shown
        // and the dialog still opens, with nothing to choose from.
        accounts = Finance::accountChoices(Database::connection(), false);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    addLookupField(u"源帐户"_s, u"SourceAccount"_s, accounts);
    addLookupField(u"目标帐户"_s, u"DestAccount"_s, accounts);
    addDateField(u"转帐日期"_s, u"TransferDate"_s);
    m_money = addMoneyField(u"转帐金额"_s, u"Money"_s);
    addTextField(u"经办人"_s, u"TransferMan"_s)->setMaxLength(50);
    addMemoField(u"摘要"_s, u"Remark"_s, 2);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    // accept() depends on the result of save(), so an accepted dialog tells the caller that the
    // transfer was booked.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 220);
}

bool Fm_AccountTransfer::save()
{
    const QVariantMap v = fieldValues();
    Finance::TransferRecord t;
    t.sourceAccount = v.value(u"SourceAccount"_s).toInt();
    t.destAccount = v.value(u"DestAccount"_s).toInt();
    t.transferDate = v.value(u"TransferDate"_s).toDate();
    t.transferMan = v.value(u"TransferMan"_s).toString();
    t.remark = v.value(u"Remark"_s).toString();
    // A lookup without a choice reads as 0. Accounts 0 and 5 stop here with the message, while two
    // equal ids, such as 3 and 3, go on to Finance::transfer.
    if (t.sourceAccount != t.destAccount && (t.sourceAccount <= 0 || t.destAccount <= 0)) {
        ShellMessages::inform(this, u"请选择源帐户和目标帐户!"_s);
        return false;
    }
    // The amount is parsed separately from the other fields, straight from its edit; if that
    // fails, nothing reaches the database.
    if (!MoneyField::read(this, m_money, &t.money))
        return false;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        Finance::transfer(Database::connection(), Finance::Context::ofCurrentUser(), t);
    }));
}
