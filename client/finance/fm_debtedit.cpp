/*
 * Builds the editor for one receivable or payable and writes it back. The side picks the captions,
 * the party kind and the load and save functions, so one class serves both. The constructor reads
 * the choices and the stored record first, then creates the fields and fills them by name; save()
 * collects them by the same names into a ParentRecord. A name changed in one of these places must
 * change in the others. Amounts pass through MoneyField in both directions.
 */
#include "client/finance/fm_debtedit.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/financerecords.h"
#include "client/finance/moneyfield.h"
#include "client/masterdata/contactwindow.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

Fm_DebtEdit::Fm_DebtEdit(DebtSide side, int recordId, QWidget *parent)
    : RecordEditor(debtTexts(side).editName, debtTexts(side).editTitle, parent)
    , m_side(side)
    , m_recordId(recordId)
{
    const DebtTexts &t = debtTexts(side);
    const bool receivable = side == DebtSide::Receivable;
    const QSqlDatabase db = Database::connection();
    QList<PickEntry> parties, accounts;
    Finance::StoredParent stored;
    try {
        parties = Finance::partyChoices(db, t.partyKind);
        accounts = Finance::accountChoices(db, true);
        if (recordId != 0)
            stored = receivable ? Finance::loadReceivable(db, recordId) : Finance::loadPayable(db, recordId);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    addDateField(u"发生日期"_s, u"HappenDate"_s);
    addDateField(t.dueCaption, u"DueDate"_s);
    addTextField(u"单号"_s, u"BillNo"_s)->setMaxLength(50);
    m_party = addLookupField(t.partyCaption, u"PartyID"_s, parties);
    connect(addFieldButton(m_party, u"从弹出窗口中选择"_s), &QToolButton::clicked, this, &Fm_DebtEdit::pickParty);
    m_should = addMoneyField(t.shouldCaption + u"金额"_s, u"Should"_s);
    m_real = addMoneyField(t.realCaption + u"金额"_s, u"Real"_s);
    // Only shown: the balance has no field name, and save() does not copy it into the record.
    m_balance = addDisplayField(u"余额"_s);
    addLookupField(t.accountCaption, u"AccountID"_s, accounts);
    // A payable gets no such box, so save() finds no Manager among the field values and leaves
    // r.manager empty.
    if (receivable)
        addTextField(u"经办人"_s, u"Manager"_s)->setMaxLength(50);
    addMemoField(u"备注"_s, u"Remark"_s, 2);
    QPushButton *ok = addButton(u"确定"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 280);

    // A new record has no stored balance, so one is worked out whenever an amount box is left. The
    // return skips the filling below, which needs a loaded record.
    if (recordId == 0) {
        connect(m_should, &QLineEdit::editingFinished, this, &Fm_DebtEdit::proposeBalance);
        connect(m_real, &QLineEdit::editingFinished, this, &Fm_DebtEdit::proposeBalance);
        return;
    }
    const Finance::ParentRecord &r = stored.record;
    setFieldValues({{u"HappenDate"_s, r.happenDate}, {u"DueDate"_s, r.dueDate}, {u"BillNo"_s, r.billNo},
                    {u"PartyID"_s, r.partyId}, {u"Should"_s, MoneyField::text(r.should)},
                    {u"Real"_s, MoneyField::text(r.real)}, {u"AccountID"_s, r.accountId}, {u"Manager"_s, r.manager},
                    {u"Remark"_s, r.remark}});
    m_balance->setText(MoneyField::text(stored.balance));
}

// With 1000 in m_should and 300 in m_real the balance box shows 700.00. While either text does not
// parse, the box keeps what it showed before.
void Fm_DebtEdit::proposeBalance()
{
    const auto should = Money::parse(m_should->text());
    const auto real = Money::parse(m_real->text());
    if (should && real)
        m_balance->setText(MoneyField::text(*should - *real));
}

void Fm_DebtEdit::pickParty()
{
    const int id = PickContact(debtTexts(m_side).partyKind, this);
    if (id <= 0)
        return;
    // A contact added in the picker is not in the list yet.
    if (m_party->findData(id) < 0) {
        // The choices are read again to get the new contact's text. Only the matching entry is
        // appended, so the items already in the box keep their places.
        for (const PickEntry &e : Finance::partyChoices(Database::connection(), debtTexts(m_side).partyKind))
            if (e.key.toInt() == id)
                m_party->addItem(e.text, e.key);
    }
    m_party->setCurrentIndex(m_party->findData(id));
}

bool Fm_DebtEdit::save()
{
    const QVariantMap v = fieldValues();
    Finance::ParentRecord r;
    r.happenDate = v.value(u"HappenDate"_s).toDate();
    r.dueDate = v.value(u"DueDate"_s).toDate();
    r.billNo = v.value(u"BillNo"_s).toString();
    r.partyId = v.value(u"PartyID"_s).toInt();
    r.accountId = v.value(u"AccountID"_s).toInt();
    r.manager = v.value(u"Manager"_s).toString();
    r.remark = v.value(u"Remark"_s).toString();
    // Read before the data action starts, so a bad amount stops the save with nothing written. The
    // first bad box ends the check, and the user gets one message at a time.
    if (!MoneyField::read(this, m_should, &r.should) || !MoneyField::read(this, m_real, &r.real))
        return false;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        const QSqlDatabase db = Database::connection();
        const Finance::Context context = Finance::Context::ofCurrentUser();
        // An id of 0 asks for a new record. The returned id is kept, so recordId() reports it and
        // a further save() passes it instead of 0.
        m_recordId = m_side == DebtSide::Receivable ? Finance::saveReceivable(db, context, r, m_recordId)
                                                    : Finance::savePayable(db, context, r, m_recordId);
    }));
}
