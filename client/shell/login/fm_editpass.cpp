/*
 * Lets the current user replace the password after typing the old one and the new one twice. The
 * constructor lays out a read-only user name and three masked edits; accept() hands the texts to
 * Login::changePassword() and turns its answer into a message. The dialog closes as accepted only
 * after a successful change; otherwise it stays open with the entries as typed.
 */
#include "client/shell/login/fm_editpass.h"

#include "client/data/auth/currentuser.h"
#include "client/data/auth/login.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QLineEdit *maskedEdit(const QString &name)
{
    // Made without a parent; the dialog takes ownership once the form is added to its layout.
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(180);
    return edit;
}
}

Fm_EditPass::Fm_EditPass(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_EditPass"_s);
    setWindowTitle(u"修改密码"_s);
    auto *user = new QLineEdit(currentUser().CurrentUserName);
    user->setObjectName(u"Edt_User"_s);
    user->setReadOnly(true);
    m_old = maskedEdit(u"Edt_OldPass"_s);
    m_new = maskedEdit(u"Edt_NewPass"_s);
    m_confirm = maskedEdit(u"Edt_ConfirmPass"_s);

    auto *form = new QFormLayout;
    form->addRow(u"用户名："_s, user);
    form->addRow(u"旧密码："_s, m_old);
    form->addRow(u"新密码："_s, m_new);
    form->addRow(u"确认新密码："_s, m_confirm);

    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &Fm_EditPass::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Fm_EditPass::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    m_old->setFocus();
    // The size hint has to cover the finished layout, so this comes last.
    setFixedSize(sizeHint());
}

void Fm_EditPass::accept()
{
    try {
        switch (Login::changePassword(Database::connection(), currentUser().CurrentUserID, m_old->text(),
                                      m_new->text(), m_confirm->text())) {
        case Login::Change::UnknownUser:
            // No message is shown for this answer; the dialog just stays open.
            return;
        case Login::Change::OldPasswordWrong:
            ShellMessages::inform(this, u"旧密码输入有误，请重新输入！"_s);
            return;
        case Login::Change::ConfirmationDiffers:
            ShellMessages::inform(this, u"新密码与确认新密码不一致，请重新输入！"_s);
            return;
        case Login::Change::Changed:
            break;
        }
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return;
    }
    // Reached only through Changed, as the other answers and a database error return above.
    ShellMessages::inform(this, u"密码修改成功！"_s);
    QDialog::accept();
}
