#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Where the connection broker is: its address and the two UDP ports. It neither tests nor
// reconnects; the next connection attempt uses what was saved.
class ServerSetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ServerSetDialog(QWidget *parent = nullptr);

    QLineEdit *serverEdit() const { return m_server; }
    QLineEdit *serverPortEdit() const { return m_serverPort; }
    QLineEdit *clientPortEdit() const { return m_clientPort; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateOk();

    QLineEdit *m_server = nullptr;
    QLineEdit *m_serverPort = nullptr;
    QLineEdit *m_clientPort = nullptr;
    QPushButton *m_ok = nullptr;
};
