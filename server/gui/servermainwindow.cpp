/*
 * The operator's window onto the broker, with its menus, tray icon and dialogs. Buttons and menu
 * entries only call Broker::setState; the display changes when stateChanged comes back to
 * applyState, so it follows the broker whoever changed it. The listener panel follows
 * listeningChanged in the same way. Ways out of the program meet in closeEvent, which asks for
 * confirmation unless closeWithoutConfirmation has switched that off.
 */
#include "server/gui/servermainwindow.h"

#include "common/dateformats.h"
#include "common/localip.h"
#include "common/version.h"
#include "server/core/autostart.h"
#include "server/core/broker.h"
#include "server/core/requestlog.h"
#include "server/core/servertexts.h"
#include "server/gui/dbconfigdialog.h"
#include "server/gui/logwindow.h"
#include "server/gui/messages.h"
#include "server/gui/portdialog.h"
#include "server/gui/servericon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString SupportSite = u"https://www.pelda.example.com/support"_s;

// The parent must not be null, as its style supplies the icon. The button is checkable so that the
// one for the current state can stay down.
QToolButton *makeStateButton(const QString &text, QStyle::StandardPixmap glyph, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setMinimumWidth(64);
    return button;
}
} // namespace

ServerMainWindow::ServerMainWindow(Broker *broker, RequestLog *log, const QStringList &autostartArguments,
                                   QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_broker(broker), m_log(log), m_autostartArguments(autostartArguments)
{
    setWindowTitle(ServerTexts::AppTitle);
    setWindowIcon(serviceIcon(ServiceState::Started));
    connect(m_broker, &Broker::logLine, m_log, &RequestLog::append);
    // The date, the time and a tab are put in front of a warning here, while logLine texts go into
    // the log as they come.
    connect(m_broker, &Broker::securityWarning, m_log, [this](const QString &text) {
        m_log->append(formatLogDateTime(QDateTime::currentDateTime()) + u'\t' + text);
    });

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(12, 10, 12, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    m_serverAddress = new QLineEdit(central);
    m_serverAddress->setObjectName(u"Edt_Server"_s);
    m_serverAddress->setReadOnly(true);
    grid->addWidget(new QLabel(u"服务器"_s, central), 0, 0);
    grid->addWidget(m_serverAddress, 0, 1, 1, 2);

    m_picture = new QLabel(central);
    m_picture->setFixedSize(40, 40);
    m_picture->setAlignment(Qt::AlignCenter);
    auto *service = new QHBoxLayout;
    service->setSpacing(4);
    service->addWidget(m_picture);
    service->addSpacing(6);
    m_start = makeStateButton(u"开始/继续"_s, QStyle::SP_MediaPlay, central);
    m_pause = makeStateButton(u"暂停"_s, QStyle::SP_MediaPause, central);
    m_stop = makeStateButton(u"停止"_s, QStyle::SP_MediaStop, central);
    m_start->setObjectName(u"SBStart"_s);
    m_pause->setObjectName(u"SBPause"_s);
    m_stop->setObjectName(u"SBStop"_s);
    auto *group = new QButtonGroup(this);
    // Being exclusive, the group releases the other two buttons when one is checked, so applyState
    // has to check only the new one.
    group->setExclusive(true);
    for (QAbstractButton *button : {m_start, m_pause, m_stop}) {
        group->addButton(button);
        service->addWidget(button);
    }
    service->addStretch();
    grid->addWidget(new QLabel(u"服务"_s, central), 1, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addLayout(service, 1, 1, 1, 2);

    m_autostart = new QCheckBox(u"当启动OS时自动启动服务"_s, central);
    m_autostart->setObjectName(u"Cbx_AutoStart"_s);
    grid->addWidget(m_autostart, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    setCentralWidget(central);

    m_statePanel = new QLabel(ServerTexts::StateStarted, this);
    m_listenerPanel = new QLabel(this);
    for (QLabel *panel : {m_statePanel, m_listenerPanel})
        panel->setContentsMargins(6, 0, 6, 0);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_statePanel, 1);
    statusBar()->addWidget(m_listenerPanel, 1);

    connect(m_start, &QAbstractButton::clicked, this, [this] { m_broker->setState(ServiceState::Started); });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { m_broker->setState(ServiceState::Paused); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_broker->setState(ServiceState::Stopped); });
    // Connected to clicked, not toggled: clicked comes only from the operator, so setChecked in
    // prepareFirstShow does not write the setting back.
    connect(m_autostart, &QCheckBox::clicked, this, [this](bool on) {
        m_broker->settings().writeAutoStart(on);
        setAutostart(on);
    });
    connect(m_broker, &Broker::stateChanged, this, &ServerMainWindow::applyState);
    connect(m_broker, &Broker::listeningChanged, this, &ServerMainWindow::updateListenerPanel);

    buildMenus();
    buildTray();
    // The signals report later changes only, so the starting state is applied by hand. This has to
    // follow buildMenus, because applyState uses m_pauseAction without testing it.
    applyState(m_broker->state());
    updateListenerPanel();

    // Measured last, when the menus, the panels and their texts are in place. The window cannot be
    // resized: it is at least 340 wide and as high as its content needs.
    const QSize hint = sizeHint();
    setFixedSize(qMax(hint.width(), 340), hint.height());
}

ServerMainWindow::~ServerMainWindow() = default;

void ServerMainWindow::buildMenus()
{
    QMenu *system = menuBar()->addMenu(u"系统(&S)"_s);
    system->addAction(u"数据库连接设置(&C)"_s, this, &ServerMainWindow::openDbConfig);
    system->addAction(u"端口设置(&S)"_s, this, &ServerMainWindow::openPortSettings);
    system->addSeparator();
    system->addAction(u"退出系统(&X)"_s, this, &QWidget::close);

    QMenu *service = menuBar()->addMenu(u"服务(&S)"_s);
    service->addAction(u"启动服务(&S)"_s, this, [this] { m_broker->setState(ServiceState::Started); });
    // Kept in a member because applyState switches this entry on and off together with the pause
    // button.
    m_pauseAction = service->addAction(u"暂停服务(&P)"_s, this, [this] { m_broker->setState(ServiceState::Paused); });
    service->addAction(u"停止服务(&O)"_s, this, [this] { m_broker->setState(ServiceState::Stopped); });
    service->addSeparator();
    service->addAction(u"系统日志"_s, this, &ServerMainWindow::openLog);

    QMenu *help = menuBar()->addMenu(u"帮助(&H)"_s);
    QAction *helpAction = help->addAction(u"帮助"_s, this, &ServerMainWindow::showHelp);
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(u"关于(&A)"_s, this, &ServerMainWindow::showAbout);
}

void ServerMainWindow::buildTray()
{
    m_tray = new QSystemTrayIcon(serviceIcon(m_broker->state()), this);
    m_tray->setToolTip(ServerTexts::AppTitle);
    auto *menu = new QMenu(this);
    menu->addAction(u"显示/隐藏主窗口(&F)"_s, this, &ServerMainWindow::toggleVisible);
    menu->addAction(u"技术支持网站"_s, this, [] { QDesktopServices::openUrl(QUrl(SupportSite)); });
    menu->addAction(u"帮助(&H)"_s); // kept for its place in the menu; it opens nothing
    menu->addAction(u"关于(&A)"_s, this, &ServerMainWindow::showAbout);
    menu->addSeparator();
    menu->addAction(u"退出(&X)"_s, this, &QWidget::close);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double click restores the window; other kinds of activation are ignored here.
        if (reason == QSystemTrayIcon::DoubleClick) {
            m_tray->setToolTip(ServerTexts::AppTitle);
            restoreFromTray();
        }
    });
    // Without a system tray the icon exists but stays hidden. showAtStart and changeEvent rely on
    // this: they ask m_tray->isVisible() before leaving the window out of sight.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

// applyState uses the result without testing it, so a new ServiceState needs its own case here;
// otherwise it would get a null pointer.
QAbstractButton *ServerMainWindow::stateButton(ServiceState state) const
{
    switch (state) {
    case ServiceState::Started:
        return m_start;
    case ServiceState::Paused:
        return m_pause;
    case ServiceState::Stopped:
        return m_stop;
    }
    return nullptr;
}

QString ServerMainWindow::statusText() const
{
    return m_statePanel->text();
}

// Brings the buttons, the pause entry, the status bar, the picture and the tray icon into line
// with the given state. setChecked does not emit clicked, so this does not call back into
// Broker::setState.
void ServerMainWindow::applyState(ServiceState state)
{
    stateButton(state)->setChecked(true);
    // The button that is down stays clickable, as in a radio group; only pausing a
    // stopped service makes no sense.
    m_pause->setEnabled(state != ServiceState::Stopped);
    m_pauseAction->setEnabled(m_pause->isEnabled());

    switch (state) {
    case ServiceState::Started:
        m_statePanel->setText(ServerTexts::StateStarted);
        break;
    case ServiceState::Paused:
        m_statePanel->setText(ServerTexts::StatePaused);
        break;
    case ServiceState::Stopped:
        m_statePanel->setText(ServerTexts::StateStopped);
        break;
    }
    const QIcon icon = serviceIcon(state);
    m_picture->setPixmap(icon.pixmap(32, 32));
    if (m_tray)
        m_tray->setIcon(icon);
}

// Reads the broker afresh instead of taking values from the signal, so the constructor can call it
// for the first display too.
void ServerMainWindow::updateListenerPanel()
{
    m_listenerPanel->setText(m_broker->isListening()
                                 ? u"端口：%1"_s.arg(m_broker->listeningPort())
                                 : u"未监听"_s);
}

bool ServerMainWindow::startListener()
{
    if (m_broker->startListening())
        return true;
    Messages::information(this, ServerTexts::StartPortConflict);
    return false;
}

bool ServerMainWindow::restartListener()
{
    // The old listener is stopped first, which frees its port, and it is not brought back when the
    // new start fails. The operator then sees the conflict message and the program runs on.
    m_broker->stopListening();
    if (m_broker->startListening())
        return true;
    Messages::information(this, ServerTexts::RestartPortConflict);
    return false;
}

// The address is looked up only while the field is empty, and a failed lookup leaves it blank.
void ServerMainWindow::prepareFirstShow()
{
    if (m_serverAddress->text().isEmpty()) {
        QString address;
        if (LocalIPAddress(&address))
            m_serverAddress->setText(address);
    }
    const bool on = m_broker->settings().autoStart();
    m_autostart->setChecked(on);
    // Applied at each start and not only on a click, so the autostart entry is brought up to date
    // with the present program path and arguments.
    setAutostart(on);
}

// With a tray icon and a database named in the settings, the window stays hidden. With no database
// it is shown and the connection dialog opens; with no tray icon it is shown in either case. The
// dialog is modal, so this returns only after it is closed.
void ServerMainWindow::showAtStart()
{
    prepareFirstShow();
    const bool configured = m_broker->settings().namesDatabase();
    // Minimised to the tray: no task-bar entry until restored. Without a tray the window
    // is the only thing the operator can reach, so it is shown.
    if (!m_tray->isVisible() || !configured)
        restoreFromTray();
    // Nothing to hand out yet: the operator's first step is the database.
    if (!configured)
        openDbConfig();
}

void ServerMainWindow::setAutostart(bool on)
{
    // No message when the entry cannot be written: the setting itself is kept.
    Autostart::apply(on, QCoreApplication::applicationFilePath(), m_autostartArguments);
}

// The dialog's result is not needed, because accept has already stored the values.
void ServerMainWindow::openDbConfig()
{
    DbConfigDialog dialog(m_broker->settings(), this);
    dialog.exec();
}

void ServerMainWindow::openPortSettings()
{
    {
        // The inner block destroys the dialog before the restart, so it is gone by the time a port
        // conflict message may appear.
        PortDialog dialog(m_broker->settings(), this);
        dialog.exec();
    }
    restartListener();
}

void ServerMainWindow::openLog()
{
    // The window gets the log itself, not a copy, so clearing it there empties the program's log.
    LogWindow window(m_log, this);
    window.exec();
}

void ServerMainWindow::showAbout()
{
    QMessageBox::about(this, ServerTexts::AppTitle,
                       ServerTexts::AppTitle + u"\n\n版本 "_s + ShortVersionText());
}

void ServerMainWindow::showHelp()
{
    // The help page is looked for beside the program file, whatever the working directory is. The
    // message names the full path, so the operator can see where it is expected.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"ServerHelp.html"_s);
    if (!QFileInfo::exists(path)) {
        Messages::information(this, u"找不到帮助文件：%1"_s.arg(path));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A window that is merely covered by others counts as visible and gets minimised. changeEvent then
// takes it off the task bar if the tray icon is there.
void ServerMainWindow::toggleVisible()
{
    if (isMinimized() || !isVisible())
        restoreFromTray();
    else
        showMinimized();
}

void ServerMainWindow::restoreFromTray()
{
    // showNormal ends both the hidden and the minimised state; raising and activating then bring
    // the window in front of others and ask for the keyboard focus.
    showNormal();
    raise();
    activateWindow();
}

void ServerMainWindow::closeWithoutConfirmation()
{
    // The flag has to be cleared before close(), because closeEvent reads it during that call. It
    // is not set again here, so a later close is not questioned either.
    m_confirmClose = false;
    close();
}

// A "no" ignores the event and leaves the window and the service as they are. Otherwise the tray
// icon is taken away and closed() is sent; that signal is what ends the program, since
// runServerWindows turns off quitting with the last window.
void ServerMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_confirmClose && !Messages::question(this, u"您确认退出吗？"_s)) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_tray)
        m_tray->hide();
    Q_EMIT closed();
}

// Hides the window through a zero timer, not directly, so that the change to minimised is fully
// handled first. With no tray icon showing it stays on the task bar, or the operator could not get
// it back.
void ServerMainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimised with a tray icon present, the window leaves the task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}
