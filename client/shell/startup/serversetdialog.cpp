/*
 * Edits the broker's address and the two ports in the local settings, from which
 * ConnectionRequest::fromLocalSettings() takes them for the next connection attempt. The
 * constructor loads the stored values, updateOk() enables the OK button only while both ports are
 * acceptable, and accept() writes all three back before closing. Cancelling writes nothing.
 */
#include "client/shell/startup/serversetdialog.h"

#include "client/shell/appstate.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QLineEdit *portEdit(QWidget *parent, const QString &name, const QString &value)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An empty box or "0" can be typed but does not count as acceptable input. The stored text is
    // set before the validator, so an out-of-range setting still shows and keeps OK disabled.
    edit->setValidator(new QIntValidator(1, 65535, edit));
    edit->setMaxLength(5);
    return edit;
}
} // namespace

ServerSetDialog::ServerSetDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_ServerSet"_s);
    setWindowTitle(u"服务器设置"_s);

    m_server = new QLineEdit(ReadServerAddress(), this);
    m_server->setObjectName(u"Edt_Server"_s);
    m_server->setPlaceholderText(u"(输入服务器IP)"_s);
    m_server->setToolTip(u"(输入服务器IP)"_s);
    m_serverPort = portEdit(this, u"EdtServerPort"_s, ReadLocalSetting(u"ServicePort"_s, u"Server"_s, u"5991"_s));
    m_clientPort = portEdit(this, u"EdtClientPort"_s, ReadLocalSetting(u"ServicePort"_s, u"Client"_s, u"5990"_s));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"服务器地址："_s, m_server);
    form->addRow(u"服务器端口："_s, m_serverPort);
    form->addRow(u"本机端口："_s, m_clientPort);

    m_ok = new QPushButton(u"确定(&O)"_s, this);
    m_ok->setObjectName(u"Btn_OK"_s);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"Btn_Cancel"_s);
    connect(m_ok, &QPushButton::clicked, this, &ServerSetDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ServerSetDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint and cannot be resized, so the minimum width below
    // also widens the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_server->setMinimumWidth(200);

    // A port outside 1..65535 could never be reached; the button waits for a usable one.
    connect(m_serverPort, &QLineEdit::textChanged, this, &ServerSetDialog::updateOk);
    connect(m_clientPort, &QLineEdit::textChanged, this, &ServerSetDialog::updateOk);
    // The stored texts were set before the signals were connected, so the first check has to be
    // made by hand.
    updateOk();
}

void ServerSetDialog::updateOk()
{
    m_ok->setEnabled(m_serverPort->hasAcceptableInput() && m_clientPort->hasAcceptableInput());
}

void ServerSetDialog::accept()
{
    // Guards against a call that does not come from the button, so an unusable port is never
    // written.
    if (!m_ok->isEnabled())
        return;
    // The address is stored without a check; an empty one means this computer when it is resolved.
    WriteLocalSetting(u"System"_s, u"ServerIP"_s, m_server->text().trimmed());
    WriteLocalSetting(u"ServicePort"_s, u"Server"_s, m_serverPort->text().trimmed());
    WriteLocalSetting(u"ServicePort"_s, u"Client"_s, m_clientPort->text().trimmed());
    QDialog::accept();
}

void ServerSetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the primary screen at each show, whichever screen the parent is on. With a free
    // area of 1920x1040 at the origin and a 300x180 dialog, (959,519) minus (149,89) puts the
    // corner at (810,430).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
