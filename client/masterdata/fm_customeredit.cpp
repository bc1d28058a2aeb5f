/*
 * Edits or shows one contact, with labels and title that follow its kind. The constructor fills
 * the fields from the stored record, or leaves them empty for customer id 0, and save() hands them
 * to Contacts together with the id. viewContact() uses the same form with its editing turned off.
 */
#include "client/masterdata/fm_customeredit.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/masterdata/contacts.h"
#include "client/masterdata/contactwindow.h"
#include "client/shell/helpers/shellmessages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_CustomerEdit::Fm_CustomerEdit(int kind, int groupId, int customerId, QWidget *parent)
    : RecordEditor(u"Fm_CustomerEdit"_s, ContactWindow::kindTitle(kind), parent)
    , m_kind(kind)
    , m_groupId(groupId)
    , m_customerId(customerId)
{
    m_name = addTextField(ContactWindow::editNameLabel(kind), u"CustomerName"_s, 2);
    m_name->setMaxLength(120);
    addTextField(u"联系人"_s, u"ContactMan"_s)->setMaxLength(30);
    addTextField(u"联系电话"_s, u"ContactPhone"_s)->setMaxLength(30);
    addTextField(u"手机"_s, u"MobilePhone"_s)->setMaxLength(30);
    addTextField(u"传真"_s, u"FaxNum"_s)->setMaxLength(30);
    addTextField(u"地址"_s, u"Address"_s, 2)->setMaxLength(200);
    addTextField(u"邮编"_s, u"ZipCode"_s)->setMaxLength(6);
    addTextField(u"网址"_s, u"Url"_s)->setMaxLength(120);
    addTextField(u"邮箱"_s, u"Email"_s)->setMaxLength(120);
    addTextField(u"OICQ"_s, u"OICQ"_s)->setMaxLength(20);
    addTextField(u"MSN"_s, u"MSN"_s)->setMaxLength(120);
    addMemoField(u"备注"_s, u"Remark"_s);
    // Only customers can be members, so other kinds get no check box and the code below tests
    // m_member before using it.
    if (kind == Contacts::Customer) {
        m_member = new QCheckBox(u"会员"_s, this);
        body()->addWidget(m_member);
    }
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 340);

    if (customerId == 0)
        return;
    try {
        QSqlQuery q = runForward(Database::connection(), u"Select * From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, customerId}});
        if (q.next()) {
            QVariantMap values;
            // The column names double as field names, so one list serves both the query and the
            // form.
            for (const QString &c : Contacts::editableColumns())
                values.insert(c, q.value(c));
            setFieldValues(values);
            // A stored membership is shown ticked and locked, so it cannot be taken back in this
            // form; it can only be granted.
            if (m_member && q.value(u"IsMember"_s).toString() == u"1"_s) {
                m_member->setChecked(true);
                m_member->setEnabled(false);
            }
            while (q.next()) {
            }
        }
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_CustomerEdit::save()
{
    QVariantMap values = fieldValues();
    if (values.value(u"CustomerName"_s).toString().isEmpty()) {
        ShellMessages::inform(this, u"客户名称不能为空,请输入!"_s);
        m_name->setFocus();
        return false;
    }
    // The id is no field of the form, so it is added here; 0 marks a contact not yet stored.
    values.insert(u"CustomerID"_s, m_customerId);
    try {
        // The returned id is kept, so customerId() can report a new contact and a further save
        // would address the same record.
        m_customerId = Contacts::saveContact(Database::connection(), m_kind, m_groupId, values, m_member && m_member->isChecked());
        return true;
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // Reached after a refusal or an error has been shown; false keeps the dialog open with the
    // input intact.
    return false;
}

void Fm_CustomerEdit::viewContact(int customerId, QWidget *parent)
{
    // The kind is read first because the constructor needs it for labels and the check box. A null
    // answer leaves it at Customer, while a database error ends the call before a form appears.
    int kind = Contacts::Customer;
    try {
        const QVariant stored = queryScalar(Database::connection(), u"Select CustomerKind From CustomerInfo Where CustomerID=:id"_s,
                                            {{u":id"_s, customerId}});
        if (!stored.isNull())
            kind = stored.toInt();
    } catch (const DbError &failure) {
        ShellMessages::dbError(parent, failure);
        return;
    }
    // Group 0 will do here, since the form is never saved.
    Fm_CustomerEdit view(kind, 0, customerId, parent);
    view.makeViewOnly();
    view.exec();
}

void Fm_CustomerEdit::makeViewOnly()
{
    connect(addButton(u"关闭(&C)"_s, true), &QPushButton::clicked, this, &QDialog::reject);
    setClosed(true);
    // Buttons are told apart by caption, so the text compared here has to match the one given to
    // the close button above.
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->text() != u"关闭(&C)"_s)
            button->hide();
    // The check box was placed in the body directly and not through a field helper, so it is
    // disabled separately.
    if (m_member)
        m_member->setEnabled(false);
}
