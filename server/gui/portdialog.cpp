/*
 * Edits the server port and the client port as text and stores them when both are valid. The
 * fields start with the stored texts; accept checks them in turn and writes only after the last
 * check. It does not touch the listener itself.
 */
#include "server/gui/portdialog.h"

#include "server/gui/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PortDialog::PortDialog(const ServerSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(u"端口设置"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto makeEdit = [this](const QString &name, const QString &value) {
        auto *edit = new QLineEdit(value, this);
        edit->setObjectName(name);
        // While typing, the validator keeps out letters but still allows unfinished input such as
        // an empty field, which is why accept checks again.
        edit->setValidator(new QIntValidator(1, 65535, edit));
        edit->setAlignment(Qt::AlignRight);
        edit->setMinimumWidth(120);
        return edit;
    };
    m_serverPort = makeEdit(u"EdtServerPort"_s, m_settings.serverPortText());
    m_clientPort = makeEdit(u"EdtClientPort"_s, m_settings.clientPortText());

    auto *form = new QFormLayout;
    form->addRow(u"服务器端口"_s, m_serverPort);
    form->addRow(u"客户端端口"_s, m_clientPort);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortDialog::reject);

    setMinimumWidth(280);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PortDialog::accept()
{
    // An empty or out-of-range port would only turn into a port conflict later.
    for (QLineEdit *edit : {m_serverPort, m_clientPort}) {
        // The server port is checked first and the loop stops at the first bad field. That field
        // gets the focus with its text selected, so the next key typed replaces it, and the dialog
        // stays open.
        if (!parsePort(edit->text())) {
            Messages::warning(this, u"端口号必须是1到65535之间的整数。"_s);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // Both ports have passed by now, so a bad client port cannot leave a new server port stored
    // beside the old client port.
    m_settings.writeServerPort(m_serverPort->text().trimmed());
    m_settings.writeClientPort(m_clientPort->text().trimmed());
    QDialog::accept();
}
