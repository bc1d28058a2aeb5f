/*
 * Changes the user name of a single account and nothing else about it. The constructor loads the
 * current name into the field; accept hands the text to UserAdmin::renameUser and closes the
 * dialog only if that call did not throw. Fm_User opens it for administrator rows in place of the
 * full user editor.
 */
#include "client/shell/users/fm_editusername.h"

#include "client/data/auth/useradmin.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_EditUserName::Fm_EditUserName(int userId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_userId(userId)
{
    setObjectName(u"Fm_EditUserName"_s);
    setWindowTitle(u"修改用户名"_s);
    m_name = new QLineEdit;
    m_name->setMaxLength(50);
    m_name->setMinimumWidth(200);
    try {
        // A DbError here is shown and leaves the field empty; the rest of the dialog is still
        // built.
        m_name->setText(UserAdmin::loadUser(Database::connection(), userId).userName);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    auto *note = new QLabel(u"管理员只能修改用户名"_s);
    note->setStyleSheet(u"color: rgb(160, 60, 40);"_s);
    auto *form = new QFormLayout;
    form->addRow(u"用户名"_s, m_name);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &Fm_EditUserName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Fm_EditUserName::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void Fm_EditUserName::accept()
{
    try {
        UserAdmin::renameUser(Database::connection(), m_userId, m_name->text());
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        // Returning without the base accept keeps the dialog open with the typed name, so the user
        // can try again or cancel.
        return;
    }
    QDialog::accept();
}
