#pragma once

#include "server/core/serversettings.h"

#include <QDialog>

class QLineEdit;

// The two UDP ports: the one the broker listens on and the one the clients' listeners use.
// The caller restarts the listener afterwards, whatever button closed the dialog.
class PortDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PortDialog(const ServerSettings &settings, QWidget *parent = nullptr);

    QLineEdit *serverPortEdit() const { return m_serverPort; }
    QLineEdit *clientPortEdit() const { return m_clientPort; }
    void accept() override;

private:
    ServerSettings m_settings;
    QLineEdit *m_serverPort;
    QLineEdit *m_clientPort;
};
