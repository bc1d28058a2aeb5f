/*
 * Enters or changes one registration of money against a receivable or payable. The side chooses
 * the captions and the set of data functions, while m_regId chooses between registering and
 * updating. The constructor loads what it needs before it creates the fields, and save() reads
 * them back by the same names.
 */
#include "client/finance/fm_moneyreg.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/financerecords.h"
#include "client/finance/moneyfield.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_MoneyReg::Fm_MoneyReg(DebtSide side, int parentId, int regId, int accountId, QWidget *parent)
    : RecordEditor(debtTexts(side).regName, debtTexts(side).regTitle, parent)
    , m_side(side)
    , m_parentId(parentId)
    , m_regId(regId)
{
    const DebtTexts &t = debtTexts(side);
    const QSqlDatabase db = Database::connection();
    QList<PickEntry> accounts;
    Finance::Registration stored;
    try {
        accounts = Finance::accountChoices(db, true);
        if (regId != 0) {
            stored = side == DebtSide::Receivable ? Finance::loadReceipt(db, regId) : Finance::loadPayment(db, regId);
            // When editing, the stored registration names its own parent, which replaces the
            // parentId given by the caller.
            m_parentId = stored.parentId;
        }
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    addDateField(t.regDate, u"RegDate"_s);
    addLookupField(t.accountCaption, u"AccountID"_s, accounts);
    m_money = addMoneyField(t.regMoney, u"Money"_s);
    addTextField(t.regPerson, u"Person"_s)->setMaxLength(50);
    addMemoField(u"备注"_s, u"Remark"_s, 2);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 200);

    // A new registration starts with today's date and the caller's account; the amount is left for
    // the user to type.
    if (regId == 0)
        setFieldValues({{u"RegDate"_s, QDate::currentDate()}, {u"AccountID"_s, accountId}});
    else
        setFieldValues({{u"RegDate"_s, stored.regDate}, {u"AccountID"_s, stored.accountId},
                        {u"Money"_s, MoneyField::text(stored.money)}, {u"Person"_s, stored.person},
                        {u"Remark"_s, stored.remark}});
}

bool Fm_MoneyReg::save()
{
    const QVariantMap v = fieldValues();
    Finance::Registration r;
    // The parent has no field in the form, so it comes from the member set at construction.
    r.parentId = m_parentId;
    r.regDate = v.value(u"RegDate"_s).toDate();
    r.accountId = v.value(u"AccountID"_s).toInt();
    r.person = v.value(u"Person"_s).toString();
    r.remark = v.value(u"Remark"_s).toString();
    // An empty box passes this check and leaves r.money without a value; only text that is no
    // amount stops here.
    if (!MoneyField::read(this, m_money, &r.money))
        return false;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        const QSqlDatabase db = Database::connection();
        const Finance::Context context = Finance::Context::ofCurrentUser();
        const bool receipt = m_side == DebtSide::Receivable;
        // The new id is kept once registering succeeds, so saving again takes an update branch and
        // does not register the same money twice. If registering throws, m_regId stays 0 and the
        // next attempt is still a new registration.
        if (m_regId == 0)
            m_regId = receipt ? Finance::registerReceipt(db, context, r) : Finance::registerPayment(db, context, r);
        else if (receipt)
            Finance::updateReceipt(db, context, m_regId, r);
        else
            Finance::updatePayment(db, context, m_regId, r);
    }));
}
