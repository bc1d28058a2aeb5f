#pragma once

#include "server/core/servicestate.h"

#include <QMainWindow>
#include <QStringList>

class Broker;
class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSystemTrayIcon;
class RequestLog;

// The tray program's window: the address to give the clients, the three service
// buttons, the start with the desktop session, and the menus that reach the settings.
class ServerMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // `autostartArguments` are passed to the program when the session starts it.
    ServerMainWindow(Broker *broker, RequestLog *log, const QStringList &autostartArguments = {},
                     QWidget *parent = nullptr);
    ~ServerMainWindow() override;

    // Opens the listener on the configured port; tells the operator when it cannot.
    bool startListener();
    // After the port dialog: closes the listener and opens it on the port now configured.
    bool restartListener();
    // Fills in this computer's address and applies the autostart box, as the window first shows.
    void prepareFirstShow();
    // Minimised to the tray when there is one, else shown; opens the database dialog first
    // when the settings name no database.
    void showAtStart();

    void openDbConfig();
    void openPortSettings();
    void openLog();
    void showAbout();
    void showHelp();
    void toggleVisible();
    void restoreFromTray();
    // Session end or SIGTERM: close at once, without asking.
    void closeWithoutConfirmation();

    QCheckBox *autostartBox() const { return m_autostart; }
    QAbstractButton *stateButton(ServiceState state) const;
    QString statusText() const;

Q_SIGNALS:
    // The operator confirmed the close, or the session is ending: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildTray();
    void applyState(ServiceState state);
    void updateListenerPanel();
    void setAutostart(bool on);

    Broker *m_broker;
    RequestLog *m_log;
    QStringList m_autostartArguments;
    bool m_confirmClose = true;

    QLineEdit *m_serverAddress;
    QLabel *m_picture;
    QAbstractButton *m_start;
    QAbstractButton *m_pause;
    QAbstractButton *m_stop;
    QCheckBox *m_autostart;
    QLabel *m_statePanel;
    QLabel *m_listenerPanel;
    QAction *m_pauseAction = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
};
