/*
 * Builds the form for a database login, fills it from the settings and keeps checking whether the
 * connection string made from it fits a reply. setValues and values() carry a DbConfig into the
 * widgets and out again. An edit or a change of driver leads through updateLengthWarning to
 * problemText, and the test and OK buttons ask the same problemText, so the red label and the
 * refusals agree. The settings are written only in accept, after that check.
 */
#include "server/gui/dbconfigdialog.h"

#include "server/core/databasetest.h"
#include "server/gui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// These strings are the item data of the driver box and end up in DbConfig::driver. setValues
// upper-cases what it looks up, so they have to be upper case here to be found.
const QString Sqlite = u"QSQLITE"_s;
const QString Postgres = u"QPSQL"_s;
}

DbConfigDialog::DbConfigDialog(const ServerSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(u"数据库连接配置"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_driver = new QComboBox(this);
    // PostgreSQL goes in first because index 0 is what setValues falls back to for a driver it
    // does not find.
    m_driver->addItem(u"PostgreSQL"_s, Postgres);
    m_driver->addItem(u"SQLite"_s, Sqlite);
    m_server = new QLineEdit(this);
    m_server->setObjectName(u"EdtDBServer"_s);
    m_port = new QLineEdit(this);
    m_port->setObjectName(u"EdtDBPort"_s);
    // The validator limits typing only. An empty field, or text put in by setValues, reaches
    // values() as it stands.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setAlignment(Qt::AlignRight);
    m_port->setMaximumWidth(80);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"EdtDBName"_s);
    m_user = new QLineEdit(this);
    m_user->setObjectName(u"EdtUserName"_s);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"EdtPassWord"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(u"lineedit-password-character: 42;"_s); // shown as "*"
    for (QLineEdit *edit : {m_server, m_name, m_user, m_password})
        edit->setMinimumWidth(240);

    auto *form = new QFormLayout;
    form->addRow(u"数据库类型"_s, m_driver);
    form->addRow(u"服务器名"_s, m_server);
    form->addRow(u"端口"_s, m_port);
    m_browse = new QToolButton(this);
    m_browse->setText(u"…"_s);
    m_browse->setToolTip(u"选择数据库文件"_s);
    connect(m_browse, &QToolButton::clicked, this, [this] {
        // The chooser starts from the path already typed and accepts only an existing file.
        // Cancelling gives an empty string, which leaves the field as it was.
        const QString file = QFileDialog::getOpenFileName(this, u"选择数据库文件"_s, m_name->text(),
                                                          u"SQLite 数据库 (*.db *.sqlite *.sqlite3);;所有文件 (*)"_s);
        if (!file.isEmpty())
            m_name->setText(QDir::toNativeSeparators(file));
    });
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_browse);
    form->addRow(u"数据库名"_s, nameRow);
    form->addRow(u"登录名"_s, m_user);
    form->addRow(u"密码"_s, m_password);

    m_warning = new QLabel(this);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(u"color: #c00000;"_s);
    m_warning->hide();

    // Beside an installed program the file may live in the user's configuration folder.
    auto *where = new QLabel(u"设置文件：%1"_s.arg(QDir::toNativeSeparators(m_settings.path())), this);
    where->setObjectName(u"SettingsPath"_s);
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setStyleSheet(u"color: palette(mid);"_s);

    m_test = new QPushButton(u"测试连接(&T)"_s, this);
    m_test->setObjectName(u"BtnTest"_s);
    // Push buttons in a dialog are auto-default, so one holding the focus would take the Enter key
    // for itself. With that off here and on the cancel button, Enter goes to the OK button.
    m_test->setAutoDefault(false);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    ok->setObjectName(u"BtnOK"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"BtnCancel"_s);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DbConfigDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DbConfigDialog::reject);
    connect(m_test, &QPushButton::clicked, this, &DbConfigDialog::testConnection);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_warning);
    layout->addWidget(where);
    layout->addStretch();
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Filled before the change signals are connected, so the first load does not run the check
    // once per field; setValues ends with one check of its own.
    setValues(m_settings.readDbConfig());
    connect(m_driver, &QComboBox::currentIndexChanged, this, &DbConfigDialog::updateForDriver);
    for (QLineEdit *edit : {m_server, m_port, m_name, m_user, m_password})
        connect(edit, &QLineEdit::textChanged, this, &DbConfigDialog::updateLengthWarning);
}

// The driver comes from the item data, not from the visible label. Texts are taken untrimmed, and
// disabled fields are read too, so a server or login typed for PostgreSQL stays in the result
// while SQLite is selected.
DbConfig DbConfigDialog::values() const
{
    DbConfig c;
    c.driver = m_driver->currentData().toString();
    c.server = m_server->text();
    c.port = m_port->text();
    c.name = m_name->text();
    c.user = m_user->text();
    c.password = m_password->text();
    return c;
}

void DbConfigDialog::setValues(const DbConfig &c)
{
    // " qpsql " is looked up as "QPSQL" and found at index 0. A driver that is not in the box
    // gives -1 and also becomes index 0, so saving afterwards stores PostgreSQL.
    const int index = m_driver->findData(c.driver.trimmed().toUpper());
    m_driver->setCurrentIndex(index < 0 ? 0 : index);
    m_server->setText(c.server);
    m_port->setText(c.port);
    m_name->setText(c.name);
    m_user->setText(c.user);
    m_password->setText(c.password);
    // Called directly because setCurrentIndex sends no signal when the index stays the same, and
    // in the constructor the signal is not connected yet.
    updateForDriver();
}

void DbConfigDialog::updateForDriver()
{
    // A database file has no server, port or login.
    const bool sqlite = m_driver->currentData().toString() == Sqlite;
    // The fields are disabled but not cleared, so switching back to PostgreSQL brings the typed
    // values back.
    for (QLineEdit *edit : {m_server, m_port, m_user, m_password})
        edit->setEnabled(!sqlite);
    m_name->setPlaceholderText(sqlite ? u"数据库文件的完整路径"_s : QString());
    m_browse->setVisible(sqlite);
    // A new driver changes values() without touching a line edit, so the check has to be started
    // from here.
    updateLengthWarning();
}

// Judges the string built from the fields as they are now, not the saved settings. checkReplyFit
// also fills in the byte count, which only the text for a string that is too long shows.
QString DbConfigDialog::problemText() const
{
    int bytes = 0;
    switch (checkReplyFit(BuildConnectionString(values()), &bytes)) {
    case ReplyFit::Fits:
        return {};
    case ReplyFit::TooLong:
        return u"连接字符串为%1字节，超过255字节，客户端将无法连接。请缩短服务器名、数据库名、登录名或密码。"_s.arg(bytes);
    case ReplyFit::NotGbk:
        return u"设置中含有GBK无法表示的字符，客户端将无法连接。请修改服务器名、数据库名、登录名或密码。"_s;
    }
    return {};
}

void DbConfigDialog::updateLengthWarning()
{
    const QString problem = problemText();
    m_warning->setText(problem);
    m_warning->setVisible(!problem.isEmpty());
}

// Tries the typed values without saving them. A string that does not fit a reply is refused before
// the database is contacted, since no client could receive it.
bool DbConfigDialog::testConnection()
{
    const QString problem = problemText();
    if (!problem.isEmpty()) {
        Messages::warning(this, problem);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = testDatabaseConnection(values());
    // Override cursors are stacked, so each one set needs one restore. It happens before the
    // message box opens, or the box would show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (ok)
        Messages::information(this, u"测试连接成功!"_s);
    else
        Messages::information(this, u"测试连接失败!"_s);
    return ok;
}

void DbConfigDialog::accept()
{
    // Values the clients could not use are not saved: the running broker keeps answering
    // with the last good ones.
    const QString problem = problemText();
    if (!problem.isEmpty()) {
        Messages::warning(this, problem);
        // Returning without QDialog::accept keeps the dialog open with the typed values, so they
        // can be corrected.
        return;
    }
    m_settings.writeDbConfig(values());
    QDialog::accept();
}
