/*
 * Edits one member record, or a new one when the id is 0. The constructor reads the customers once
 * and keeps them, since both the customer box and the copying of telephone and address draw on
 * that list. save() gathers the fields into a MemberRecord and stores the id that
 * Points::saveMember returns, which the caller can read through memberId() after the dialog has
 * closed.
 */
#include "client/members/fm_memberedit.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/query/picklist.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

Fm_MemberEdit::Fm_MemberEdit(int memberId, QWidget *parent)
    : RecordEditor(u"Fm_MemberEdit"_s, u"会员信息"_s, parent)
    , m_memberId(memberId)
{
    std::optional<Points::MemberView> member;
    // A database error is reported here and the dialog is still built, with whatever had been read
    // before the failure.
    try {
        m_customers = Points::memberCustomers(Database::connection());
        if (memberId != 0)
            member = Points::loadMember(Database::connection(), memberId);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // The blank entry comes first, so the box can stand for no customer; save() turns a key that
    // is not positive into 0.
    QList<PickEntry> entries{{BlankPickKey, u"   "_s}};
    for (const Points::CustomerChoice &c : std::as_const(m_customers))
        entries.append({c.customerId, c.name});
    m_customer = addLookupField(u"客户名称"_s, u"CustomerID"_s, entries);
    addTextField(u"身份证号"_s, u"IDCard"_s)->setMaxLength(50);
    m_phone = addTextField(u"联系电话"_s, u"ContractPhone"_s);
    m_phone->setMaxLength(20);
    connect(addFieldButton(m_phone, u"提取联系电话"_s), &QToolButton::clicked, this, &Fm_MemberEdit::copyPhone);
    m_initScore = addTextField(u"初始积分"_s, u"InitScore"_s);
    m_initScore->setValidator(new QIntValidator(-1000000000, 1000000000, m_initScore));
    m_address = addTextField(u"通讯地址"_s, u"Address"_s, 2);
    m_address->setMaxLength(200);
    addTextField(u"备注"_s, u"Remark"_s, 2)->setMaxLength(255);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 200);

    // The values go in only after all fields exist, because setFieldValues() addresses them by
    // field name.
    if (member) {
        if (m_customer->findData(member->customerId) < 0) // no longer a customer: keep it shown
            m_customer->addItem(member->customerName, member->customerId);
        setFieldValues({{u"CustomerID"_s, member->customerId}, {u"IDCard"_s, member->idCard},
                        {u"ContractPhone"_s, member->contractPhone}, {u"Address"_s, member->address},
                        {u"Remark"_s, member->remark}, {u"InitScore"_s, QString::number(member->initScore)}});
    } else {
        // A new member starts with 0 opening points instead of an empty box.
        m_initScore->setText(u"0"_s);
    }
    // Choosing a customer brings its telephone and address along.
    connect(m_customer, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user and not from setFieldValues(), so
        // loading a member does not replace its stored telephone and address with those of the
        // customer.
        const int id = m_customer->currentData().toInt();
        for (const Points::CustomerChoice &c : std::as_const(m_customers))
            if (c.customerId == id) {
                m_phone->setText(c.phone.left(m_phone->maxLength()));
                m_address->setText(c.address.left(m_address->maxLength()));
            }
    });
}

// Copies the telephone of the chosen customer again and leaves the address alone, for a member
// whose number was edited or has become outdated. Without a matching customer the box keeps its
// text.
void Fm_MemberEdit::copyPhone()
{
    const int id = m_customer->currentData().toInt();
    for (const Points::CustomerChoice &c : std::as_const(m_customers))
        if (c.customerId == id)
            m_phone->setText(c.phone.left(m_phone->maxLength()));
}

bool Fm_MemberEdit::save()
{
    const QVariantMap values = fieldValues();
    const int customer = m_customer->currentData().toInt();
    // An empty or incomplete number in the opening points box converts to 0 here, unlike in the
    // dialogs that pass a missing value on as such.
    Points::MemberRecord record{customer > 0 ? customer : 0, values.value(u"IDCard"_s).toString(),
                                values.value(u"ContractPhone"_s).toString(), values.value(u"Address"_s).toString(),
                                values.value(u"Remark"_s).toString(), m_initScore->text().toInt()};
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        // The id is replaced only when saveMember returns; if it throws, m_memberId keeps its
        // former value and a new member remains new for the next attempt.
        m_memberId = Points::saveMember(Database::connection(), {currentUser().CurrentUserID, QDate::currentDate()}, record,
                                        m_memberId);
    }));
}
