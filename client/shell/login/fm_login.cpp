/*
 * Offers the login names from the database in a list, checks the typed password and closes when
 * the login succeeds. The constructor builds the form, fills the list and preselects a name. The
 * OK button and Enter in the list both end in accept(), which leaves the dialog open on failure.
 * reject() also ends the program when the main window has not been shown yet. The name last used
 * is kept through WriteUserRegistry() and read back when the dialog is built.
 */
#include "client/shell/login/fm_login.h"

#include "client/data/auth/login.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/appstate.h"
#include "client/shell/mainwindow/commandicons.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_Login::Fm_Login(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_Login"_s);
    setWindowTitle(u"用户登录"_s);

    auto *banner = new QLabel;
    banner->setObjectName(u"loginBanner"_s);
    banner->setText(AppState::programTitle());
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(56);
    banner->setStyleSheet(u"QLabel#loginBanner { color: white; font-size: 15px; font-weight: bold;"
                          " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2f6fd0, stop:1 #5aa0f0); }"_s);

    m_user = new QComboBox;
    m_user->setObjectName(u"Edt_User"_s);
    m_user->setEditable(false);
    m_user->setMinimumWidth(200);
    m_password = new QLineEdit;
    m_password->setObjectName(u"Edt_Pass"_s);
    m_password->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->setContentsMargins(28, 18, 28, 8);
    form->setVerticalSpacing(10);
    form->addRow(u"用户名："_s, m_user);
    form->addRow(u"密  码："_s, m_password);

    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &Fm_Login::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Fm_Login::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(banner);
    layout->addLayout(form);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(28, 0, 28, 0);
    buttonRow->addWidget(buttons);
    layout->addLayout(buttonRow);
    setWindowIcon(programIcon());

    // The key presses go to the combo box, not to the dialog, so the dialog watches them through
    // eventFilter().
    m_user->installEventFilter(this);

    // A database error is shown and the dialog still opens; with an empty list, accept() then asks
    // for a user name.
    try {
        const QStringList names = Login::prepareLoginNames(Database::connection());
        m_user->addItems(names);
        // With the names A, B, C and C remembered, index 2 is chosen; if the remembered name is
        // not listed, index 1 (B). A single name is already current, because adding to an empty
        // box selects its first item.
        const int remembered = names.indexOf(ReadUserRegistry(u"LoginName"_s));
        if (remembered >= 0)
            m_user->setCurrentIndex(remembered);
        else if (names.size() > 1)
            m_user->setCurrentIndex(1);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    // With a name preselected, only the password is left to type.
    if (m_user->count() > 0)
        m_password->setFocus();
    setFixedSize(sizeHint());
}

bool Fm_Login::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list acts as the OK button, as it does in the password edit.
    if (watched == m_user && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // Returning true ends the key press here, so the dialog's default button cannot act on
            // it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Fm_Login::accept()
{
    const QString name = m_user->currentText();
    if (name.trimmed().isEmpty()) {
        ShellMessages::inform(this, u"请选择用户名！"_s);
        return;
    }
    try {
        switch (Login::logIn(Database::connection(), name, m_password->text().trimmed())) {
        case Login::Result::UnknownUser:
            return; // made invalid meanwhile by another client
        case Login::Result::WrongPassword:
            ShellMessages::inform(this, u"密码错误！"_s);
            // The rejected text is selected, so typing replaces it.
            m_password->selectAll();
            m_password->setFocus();
            return;
        case Login::Result::LoggedIn:
            break;
        }
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return;
    }
    // Stored only after a successful login, so a failed attempt does not change the name
    // preselected next time.
    WriteUserRegistry(u"LoginName"_s, name);
    QDialog::accept();
}

// Escape and the close button of the title bar come here too. The quit is queued because a direct
// call has no effect before the application's event loop runs.
void Fm_Login::reject()
{
    QDialog::reject();
    // Cancelled before the main window ever appeared: the program ends as the loop starts.
    if (!AppState::mainWindowShown())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
