#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;
class SideBar;
namespace Commands { struct Entry; }

// Fm_Main, the client's MDI frame: the menu of every command, the tool bar of the most used
// ones, the side bar of groups and the status bar of the login. Commands follow the rights
// of the user logged in; logged out, only the commands that need no right remain.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The frame of this process (null before it exists or after it is gone).
    static MainWindow *instance();

    QMdiArea *mdiArea() const { return m_mdi; }
    // Connects when needed, then shows the login dialog and applies its outcome.
    void runLoginStep();
    // After a successful login: tool bar and side bar shown, commands by the user's rights.
    void applyRights();
    // After logout or a cancelled login: children closed, bars hidden, gated commands off.
    void applyLoggedOutState();

    // Runs a command of the command table by its key, as its menu entry would.
    void runCommand(const QString &key);
    // Opens the window of a command; an open child of the same command comes to the front.
    // Returns the child (null for a modal dialog, which is gone when this returns).
    QWidget *openWindow(const QString &key);

    // The menu action of a command (for a submenu, its menu action); null for an unknown key.
    QAction *commandAction(const QString &key) const { return m_actions.value(key); }
    QAction *toolBarAction(const QString &key) const { return m_toolActions.value(key); }
    QToolButton *sideBarItem(const QString &key) const;
    QToolBar *toolBar() const { return m_toolBar; }
    QDockWidget *sideBarDock() const { return m_sideDock; }
    SideBar *sideBar() const { return m_sideBar; }
    QStringList statusTexts() const;
    QMenu *windowMenu() const { return m_windowMenu; }
    // Shows or hides the tray icon at once (the options' 最小化到托盘区).
    void setTrayIconOn(bool on);
    bool trayIconOn() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildSideBar();
    void buildStatusBar();
    void buildTrayIcon();
    void setCommandStates(bool loggedIn);
    bool commandAvailable(const Commands::Entry &entry) const;
    void runEntry(const Commands::Entry &entry);
    void applySkin(bool on);
    void logout();
    void startDataInit();
    void toggleSideBar();
    void swapSideBar();
    void tileWindows(Qt::Orientation stacking);
    void rebuildWindowMenu();
    void openHelp();
    void openSupportSite();
    void showAbout();
    void restoreFromTray();

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QDockWidget *m_sideDock = nullptr;
    SideBar *m_sideBar = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QLabel *m_panes[3] = {};
    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_toolActions;
    QSystemTrayIcon *m_tray = nullptr;
    QTimer m_dateTimer;
    bool m_shownOnce = false;
};

// The frame as its caption in the data model names it.
using Fm_Main = MainWindow;
