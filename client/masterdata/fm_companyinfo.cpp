/*
 * Edits the one company record: the constructor loads it into the fields, and save() writes them
 * back and updates the short name held for the current user. The window closes as accepted only
 * after save() succeeds.
 */
#include "client/masterdata/fm_companyinfo.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/shell/helpers/shellmessages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_CompanyInfo::Fm_CompanyInfo(QWidget *parent)
    : RecordEditor(u"Fm_CompanyInfo"_s, u"公司信息"_s, parent)
{
    m_shortName = addTextField(u"公司简称"_s, u"ShortName"_s);
    m_shortName->setMaxLength(120);
    addTextField(u"公司全称"_s, u"FullName"_s)->setMaxLength(200);
    addTextField(u"公司地址"_s, u"Address"_s, 2)->setMaxLength(200);
    addTextField(u"电话号码"_s, u"ContactPhone"_s)->setMaxLength(50);
    addTextField(u"法人代表"_s, u"LegalMan"_s)->setMaxLength(50);
    addTextField(u"传真号码"_s, u"FaxNum"_s)->setMaxLength(50);
    addTextField(u"邮政编码"_s, u"ZipCode"_s)->setMaxLength(20);
    addMemoField(u"备注"_s, u"Remark"_s);
    // Enter moves on to the next field, as on a paper form.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    // A failed save leaves the window open with the typed values still in the fields.
    connect(addButton(u"确定(&O)"_s), &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 260);

    try {
        // An empty table opens on a new row: the fields stay empty and nothing is written
        // unless "确定(&O)" saves.
        if (const auto c = MasterRecords::loadCompany(Database::connection()))
            setFieldValues({{u"ShortName"_s, c->shortName}, {u"FullName"_s, c->fullName}, {u"Address"_s, c->address},
                            {u"LegalMan"_s, c->legalMan}, {u"ContactPhone"_s, c->contactPhone}, {u"FaxNum"_s, c->faxNum},
                            {u"ZipCode"_s, c->zipCode}, {u"Remark"_s, c->remark}});
    } catch (const DbError &failure) {
        // A failed load is reported and the window opens with empty fields.
        ShellMessages::dbError(this, failure);
    }
}

// The filter sits on the line edits that existed when the constructor's loop ran, so a field added
// after that loop would keep its usual Enter.
bool Fm_CompanyInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key. Otherwise it would travel on to the dialog, where
            // Enter can press the default button and close the form early.
            return true;
        }
    }
    return RecordEditor::eventFilter(watched, event);
}

bool Fm_CompanyInfo::save()
{
    const QVariantMap v = fieldValues();
    // The values are matched to the structure by position, so their order has to follow its
    // members; two swapped texts would still compile.
    const MasterRecords::Company company{v.value(u"ShortName"_s).toString(), v.value(u"FullName"_s).toString(),
                                         v.value(u"Address"_s).toString(), v.value(u"LegalMan"_s).toString(),
                                         v.value(u"ContactPhone"_s).toString(), v.value(u"FaxNum"_s).toString(),
                                         v.value(u"ZipCode"_s).toString(), v.value(u"Remark"_s).toString()};
    // The short name is the one required field, tested before the database is touched; the focus
    // goes back to it.
    if (company.shortName.isEmpty()) {
        ShellMessages::inform(this, u"请输入公司简称!"_s);
        m_shortName->setFocus();
        return false;
    }
    try {
        MasterRecords::saveCompany(Database::connection(), company);
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
        return false;
    }
    // Set only once the record is stored, so after a refusal or an error the session keeps the
    // name it had.
    currentUser().CompanyShortName = company.shortName;
    return true;
}
