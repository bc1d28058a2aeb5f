/*
 * Builds the main window from the tables in Commands and runs its commands. m_actions holds one
 * menu action per command key; tool buttons and side bar items trigger that action, so these
 * clicks pass through runCommand() to runEntry(). setCommandStates() decides from login and rights
 * what is shown and enabled. runLoginStep() and logout() switch between the two states, and the
 * status panes and child windows follow. Windows come from factories found by the same key, as MDI
 * children or as modal windows.
 */
#include "client/shell/mainwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/auth/rights.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/appstate.h"
#include "client/shell/login/fm_editpass.h"
#include "client/shell/login/fm_login.h"
#include "client/shell/mainwindow/commandicons.h"
#include "client/shell/mainwindow/commandtable.h"
#include "client/shell/mainwindow/externaltools.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/mainwindow/sidebar.h"
#include "client/shell/mainwindow/skin.h"
#include "client/shell/startup/connectdatabase.h"
#include "client/shell/windowfactories.h"
#include "common/dateformats.h"
#include "common/version.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using Commands::Entry;
using Commands::Gate;
using Commands::Run;

namespace {
// Set by the constructor and cleared by the destructor; instance() gives null outside that time.
MainWindow *g_instance = nullptr;
// openWindow() stores the command key under this property on each MDI child it makes, and finds an
// open window by it.
const char *const CommandKeyProperty = "peldaCommand";

// Cuts the caption at the bracketed mnemonic and drops other ampersands: "帮助(&H)" becomes "帮助",
// and "E&xit" becomes "Exit". Whatever follows the bracket is cut as well.
QString plainCaption(QString caption)
{
    const qsizetype amp = caption.indexOf(u"(&"_s);
    if (amp > 0)
        caption.truncate(amp);
    return caption.remove(u'&');
}

// The manual is installed beside the program file; the program folder of the settings
// may lie elsewhere, so that is only the second place to look.
QString manualPath()
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + u"/manual/index.html"_s;
    // Joined without a slash, so programFolder() has to end with one.
    const QString inProgramFolder = AppState::programFolder() + u"manual/index.html"_s;
    // The second place is used only if the manual is there and not beside the program. With
    // neither present the first path is returned, so callers still have a path to name in their
    // message.
    return QFileInfo::exists(besideProgram) || !QFileInfo::exists(inProgramFolder) ? besideProgram : inProgramFolder;
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    g_instance = this;
    setObjectName(u"Fm_Main"_s);
    ApplyDateFormats();
    // A folder set earlier in the start-up is kept.
    if (AppState::programFolder().isEmpty())
        AppState::initialize(QCoreApplication::applicationDirPath());
    // The configured title is only stored here; the window carries the built-in one until
    // showEvent() replaces it on the first show.
    AppState::setProgramTitle(ReadLocalSetting(u"System"_s, u"ProgramName"_s, AppState::builtInTitle()));
    setWindowTitle(AppState::builtInTitle());
    setWindowIcon(programIcon());
    // Without a window manager "maximised" is only a wish: start at the screen's size anyway.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Fm_Login::reject() reads this flag: while it is false, cancelling the login ends the
    // program.
    AppState::setMainWindowShown(false);

    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdi);

    // The menus come first, because the tool bar copies icons from the actions they create. The
    // side bar must exist before setCommandStates(), which looks up its buttons.
    buildMenus();
    buildToolBar();
    buildSideBar();
    buildStatusBar();
    // Matches the skin entry, which buildMenus() creates checked.
    applySkin(true);

    // Nothing that needs a right is offered until someone has logged in; the tool bar and
    // side bar stay in view with those commands disabled, also when no database answers.
    setCommandStates(false);

    // A change of the desktop's regional settings must not move the program's formats.
    m_dateTimer.setInterval(10000);
    connect(&m_dateTimer, &QTimer::timeout, this, [] { ApplyDateFormats(); });
    m_dateTimer.start();
}

MainWindow::~MainWindow()
{
    // If a second window has taken the pointer over meanwhile, it is left alone.
    if (g_instance == this)
        g_instance = nullptr;
}

MainWindow *MainWindow::instance()
{
    return g_instance;
}

void MainWindow::buildMenus()
{
    QHash<QString, QMenu *> menus;
    QHash<QString, QMenu *> submenus;
    for (const Entry &entry : Commands::menuEntries()) {
        // A reference into the hash: operator[] adds a null pointer for a title not met before,
        // and the assignment below fills that slot. The menus therefore stand in the order in
        // which their titles first occur in the table.
        QMenu *&menu = menus[entry.menu];
        if (!menu) {
            menu = menuBar()->addMenu(entry.menu);
            if (entry.menu == u"窗口(&W)"_s) {
                m_windowMenu = menu;
                connect(menu, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowMenu);
            }
        }
        // Submenus are found by caption, so a submenu's own entry has to precede its children in
        // the table. A child listed earlier would land in the top-level menu.
        QMenu *target = entry.submenu.isEmpty() ? menu : submenus.value(entry.submenu, menu);
        if (entry.run == Run::Separator) {
            target->addSeparator();
            continue;
        }
        const QIcon icon = entry.glyph.isNull() ? QIcon() : commandIcon(entry.glyph, menuTint(entry.menu));
        if (entry.run == Run::Submenu) {
            QMenu *sub = target->addMenu(icon, entry.caption);
            // The submenu's own action is registered as well, so setCommandStates() can gate the
            // whole submenu like a command.
            submenus.insert(entry.caption, sub);
            m_actions.insert(entry.key, sub->menuAction());
            continue;
        }
        QAction *action = target->addAction(icon, entry.caption);
        action->setObjectName(entry.key);
        action->setProperty("right", entry.right);
        if (!entry.shortcut.isEmpty())
            action->setShortcut(QKeySequence(entry.shortcut));
        if (entry.run == Run::SideBarToggle || entry.run == Run::Skin) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The lambda keeps its own copy of the key and looks the entry up again when it runs.
        const QString key = entry.key;
        connect(action, &QAction::triggered, this, [this, key] { runCommand(key); });
        m_actions.insert(entry.key, action);
    }
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(u"常用功能"_s);
    m_toolBar->setObjectName(u"TB_Main"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Takes the tool bar out of the main window's context menu, where it could otherwise be
    // switched off.
    m_toolBar->toggleViewAction()->setVisible(false);
    for (const Commands::ToolButton &button : Commands::toolButtons()) {
        if (button.key.isEmpty()) {
            m_toolBar->addSeparator();
            continue;
        }
        // Both lookups are used unchecked: a key in the tool button table must name a menu entry
        // that has an action.
        const Entry *entry = Commands::findEntry(button.key);
        QAction *command = m_actions.value(button.key);
        // A separate action, so the button can have a caption without mnemonic, its own hint and
        // its own visibility. Its click only triggers the menu action, which keeps the checks in
        // one place.
        auto *action = new QAction(command->icon(), plainCaption(entry->caption), m_toolBar);
        action->setObjectName(u"TB_"_s + button.key);
        action->setToolTip(button.hint.isEmpty() ? plainCaption(entry->caption) : button.hint);
        connect(action, &QAction::triggered, command, &QAction::trigger);
        m_toolBar->addAction(action);
        m_toolActions.insert(button.key, action);
    }
    if (auto *exitButton = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(m_toolActions.value(u"exit"_s))))
        exitButton->setIcon(commandIcon(u'退', QColor(192, 57, 43)));
}

void MainWindow::buildSideBar()
{
    m_sideBar = new SideBar;
    m_sideDock = new QDockWidget(this);
    m_sideDock->setObjectName(u"GB_MainDock"_s);
    m_sideDock->setWidget(m_sideBar);
    // An empty widget replaces the title bar. The dock cannot be dragged, floated or closed by
    // hand; swapSideBar() and toggleSideBar() do the moving and hiding.
    m_sideDock->setTitleBarWidget(new QWidget(m_sideDock));
    m_sideDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_sideDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_sideDock);
    for (const Commands::SideGroup &group : Commands::sideGroups()) {
        const int index = m_sideBar->addGroup(group.caption, group.open);
        for (const Commands::SideItem &item : group.items) {
            const Entry *entry = Commands::findEntry(item.key);
            m_sideBar->addItem(index, item.key, item.caption, commandIcon(entry->glyph, menuTint(entry->menu)));
        }
    }
    connect(m_sideBar, &SideBar::itemClicked, this, [this](const QString &key) {
        // trigger() does nothing on a disabled action, so a click cannot get round the command's
        // state.
        if (QAction *action = m_actions.value(key))
            action->trigger();
    });
}

void MainWindow::buildStatusBar()
{
    // The loop variable is a reference to the pointer, so the new label is stored in m_panes
    // itself.
    for (QLabel *&pane : m_panes) {
        pane = new QLabel(this);
        pane->setMinimumWidth(220);
        statusBar()->addWidget(pane);
    }
}

QToolButton *MainWindow::sideBarItem(const QString &key) const
{
    return m_sideBar->item(key);
}

QStringList MainWindow::statusTexts() const
{
    // Login time, user and department, in the order runLoginStep() fills them.
    return {m_panes[0]->text(), m_panes[1]->text(), m_panes[2]->text()};
}

// Tells whether the command can run at all, apart from any right. An entry whose window has no
// factory stays disabled even for a user who holds the right.
bool MainWindow::commandAvailable(const Entry &entry) const
{
    switch (entry.run) {
    case Run::Window:
        return findWindowFactory(entry.key) != nullptr;
    case Run::DataInit:
        return findWindowFactory(entry.key) != nullptr;
    case Run::OnlineUpdate:
        return false; // no update service to ask
    default:
        return true;
    }
}

// Works out each entry's gate first, then sets the menu actions, and lets the tool and side bar
// buttons follow them. Without a login no right is looked up, so the call needs no database then.
void MainWindow::setCommandStates(bool loggedIn)
{
    const CurrentUser &user = currentUser();
    // Several entries may share a right; the cache asks the database for each right id once per
    // call.
    QHash<int, bool> rights;
    bool failed = false;
    auto hasRight = [&](int rightId) {
        // After the first database error each later check answers false without another query, so
        // the user sees one message and not one per entry.
        if (!loggedIn || failed)
            return false;
        const auto known = rights.constFind(rightId);
        if (known != rights.constEnd())
            return known.value();
        try {
            const bool granted = HasRight(Database::connection(), user.CurrentUserID, user.CurrentUserType, rightId);
            rights.insert(rightId, granted);
            return granted;
        } catch (const DbError &error) {
            failed = true; // no rights at all rather than a guess
            ShellMessages::dbError(this, error);
            return false;
        }
    };

    QHash<QString, bool> allowed;
    for (const Entry &entry : Commands::menuEntries()) {
        QAction *action = m_actions.value(entry.key);
        // Separators were never put into m_actions.
        if (!action)
            continue;
        bool ok = true;
        switch (entry.gate) {
        case Gate::Always: ok = true; break;
        case Gate::LoggedIn: ok = loggedIn; break;
        case Gate::Right:
        case Gate::RightShown: ok = hasRight(entry.right); break;
        case Gate::FirstUser: ok = loggedIn && isFirstUser(); break;
        }
        // Records the gate alone, without availability: a permitted command that has no window
        // factory keeps its button in view, disabled.
        allowed.insert(entry.key, ok);
        // A missing right hides an entry of this gate; the other gates leave it in the menu,
        // greyed out.
        if (entry.gate == Gate::RightShown) {
            action->setVisible(ok);
            action->setEnabled(commandAvailable(entry));
        } else {
            action->setEnabled(ok && commandAvailable(entry));
        }
    }
    // Set after the loop, so it overrides what the entry's gate gave: login is offered exactly
    // while nobody is logged in.
    m_actions.value(u"login"_s)->setEnabled(!loggedIn);

    // Rights hide the buttons a user may not use; before a login they are all shown, disabled.
    for (auto it = m_toolActions.cbegin(); it != m_toolActions.cend(); ++it) {
        it.value()->setVisible(!loggedIn || allowed.value(it.key()));
        it.value()->setEnabled(m_actions.value(it.key())->isEnabled());
    }
    for (const Commands::SideGroup &group : Commands::sideGroups()) {
        for (const Commands::SideItem &item : group.items) {
            // Used unchecked: buildSideBar() made a button for each item of the same table, and
            // the item's key must also have a menu action.
            QToolButton *button = m_sideBar->item(item.key);
            button->setVisible(!loggedIn || allowed.value(item.key));
            button->setEnabled(m_actions.value(item.key)->isEnabled());
        }
    }
}

// The bars are shown again because a logout hides them. setChecked() does not emit triggered, so
// correcting the mark does not run the toggle command.
void MainWindow::applyRights()
{
    m_toolBar->show();
    m_sideDock->show();
    m_actions.value(u"sideBarToggle"_s)->setChecked(true);
    setCommandStates(true);
}

// Unlike the constructor, which leaves the bars in view and disabled, this hides them, closes the
// child windows and empties the panes. It serves both a logout and a login dialog that was
// cancelled.
void MainWindow::applyLoggedOutState()
{
    setCommandStates(false);
    m_mdi->closeAllSubWindows();
    m_toolBar->hide();
    m_sideDock->hide();
    for (QLabel *pane : m_panes)
        pane->clear();
}

void MainWindow::runLoginStep()
{
    // Without a connection the step ends here and the window's state is left as it was.
    if (!Database::isOpen() && !ConnectDatabase(this))
        return;
    // Cleared before the dialog, so a set flag afterwards can only come from this login and not
    // from an earlier one.
    currentUser().LoggedIn = false;
    {
        // The block destroys the dialog before the rights are read and the bars change.
        Fm_Login dialog(this);
        dialog.exec();
    }
    const CurrentUser &user = currentUser();
    if (user.LoggedIn) {
        const QDateTime now = QDateTime::currentDateTime();
        m_panes[0]->setText(u"登录时间:"_s + now.toString(dateFormats().shortDate) + u' '
                            + now.toString(dateFormats().longTime));
        m_panes[1]->setText(u"登录用户:"_s + user.CurrentUserName);
        m_panes[2]->setText(u"所在部门:"_s + user.CurrentDeptName);
        applyRights();
    } else {
        applyLoggedOutState();
    }
}

// Unknown keys do nothing. runEntry() does not look at the action's state, so new ways to start a
// command should come through here.
void MainWindow::runCommand(const QString &key)
{
    const Entry *entry = Commands::findEntry(key);
    QAction *action = m_actions.value(key);
    // A command that is off stays off, whichever way it is reached.
    if (!entry || !action || !action->isEnabled() || !action->isVisible())
        return;
    runEntry(*entry);
}

void MainWindow::runEntry(const Entry &entry)
{
    switch (entry.run) {
    case Run::Window:
        openWindow(entry.key);
        break;
    case Run::Login:
        runLoginStep();
        break;
    case Run::EditPassword: {
        Fm_EditPass dialog(this);
        dialog.exec();
        break;
    }
    case Run::Logout:
        logout();
        break;
    case Run::SideBarSwap:
        swapSideBar();
        break;
    case Run::SideBarToggle:
        toggleSideBar();
        break;
    case Run::Exit:
        // Goes through closeEvent(), so the exit question and the closing of the children apply
        // here too.
        close();
        break;
    case Run::DataInit:
        startDataInit();
        break;
    case Run::Calculator:
        if (!ExternalTools::startCalculator())
            ShellMessages::error(this, u"运行计算器失败！"_s);
        break;
    case Run::TextEditor:
        if (!ExternalTools::startTextEditor())
            ShellMessages::error(this, u"运行记事本失败！"_s);
        break;
    case Run::Skin:
        // Qt flips a checkable action before it emits triggered, so isChecked() is already the
        // state asked for.
        applySkin(m_actions.value(entry.key)->isChecked());
        break;
    case Run::Cascade:
        // Brings maximised and minimised children back to normal size first, so that the cascade
        // has ordinary windows to arrange.
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            sub->showNormal();
        m_mdi->cascadeSubWindows();
        break;
    case Run::TileHorizontal:
        // The argument names the direction of stacking, not the shape of the tiles: horizontal
        // strips lie one above the other, hence Qt::Vertical. The vertical command is the mirror
        // case.
        tileWindows(Qt::Vertical);
        break;
    case Run::TileVertical:
        tileWindows(Qt::Horizontal);
        break;
    case Run::Help:
        openHelp();
        break;
    case Run::Support:
        openSupportSite();
        break;
    case Run::About:
        showAbout();
        break;
    case Run::OnlineUpdate:
    case Run::Submenu:
    case Run::Separator:
        break;
    }
}

// Returns the MDI child for the key, newly made or already open. Null means that there is no
// factory, that nothing was created or that the window was modal; a modal dialog has been closed
// and freed by then.
QWidget *MainWindow::openWindow(const QString &key)
{
    const WindowFactory *factory = findWindowFactory(key);
    if (!factory || !factory->create)
        return nullptr;
    const Entry *entry = Commands::findEntry(key);
    const QString caption = entry ? plainCaption(entry->caption) : QString();

    if (factory->kind == WindowKind::Modal) {
        // A QPointer turns null if the dialog is destroyed while exec() runs, and the delete after
        // it then does nothing.
        QPointer<QWidget> window = factory->create(this);
        if (!window)
            return nullptr;
        if (window->windowTitle().isEmpty())
            window->setWindowTitle(caption);
        if (auto *dialog = qobject_cast<QDialog *>(window.data())) {
            dialog->exec();
            delete window.data();
        } else {
            // show() returns at once, so unlike the dialog above the window must free itself when
            // closed.
            window->setAttribute(Qt::WA_DeleteOnClose);
            // Made with the main window as parent, it would otherwise sit inside it as a child.
            window->setWindowFlag(Qt::Window, true);
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
        }
        return nullptr;
    }

    // One child per command: a window already open for the key is activated instead of making a
    // second.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->property(CommandKeyProperty).toString() == key) {
            m_mdi->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    // Made without a parent, because addSubWindow() puts it into a frame that takes ownership.
    QWidget *window = factory->create(nullptr);
    if (!window)
        return nullptr;
    window->setProperty(CommandKeyProperty, key);
    if (window->windowTitle().isEmpty())
        window->setWindowTitle(caption);
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    // Without this a closed child would only be hidden and stay in subWindowList(). The search
    // above would find it again, and startDataInit() would still count it as open.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (entry && !entry->glyph.isNull())
        sub->setWindowIcon(commandIcon(entry->glyph, menuTint(entry->menu)));
    sub->showMaximized();
    return window;
}

void MainWindow::applySkin(bool on)
{
    Skin::apply(this, on);
    // The MDI area has its own background brush, so it is set apart from the skin. The palette is
    // read after Skin::apply() has run.
    m_mdi->setBackground(on ? QBrush(QColor(118, 134, 166)) : palette().brush(QPalette::Dark));
}

void MainWindow::logout()
{
    if (!ShellMessages::ask(this, u"您确信要注销吗？"_s))
        return;
    // The flag goes first, so code that runs while the child windows close already sees nobody
    // logged in.
    currentUser().LoggedIn = false;
    applyLoggedOutState();
}

void MainWindow::startDataInit()
{
    // Checked here as well as by the menu gate, so the command does not rest on the action's state
    // alone.
    if (!isFirstUser())
        return;
    if (!m_mdi->subWindowList().isEmpty()) {
        ShellMessages::inform(this, u"请先关闭所有子窗口后，再进行初始化操作！"_s);
        return;
    }
    openWindow(u"dataInit"_s);
}

// The click has already flipped the action's mark by the time this runs. Both branches therefore
// set it from the dock, the first to undo the flip when nobody is logged in.
void MainWindow::toggleSideBar()
{
    QAction *action = m_actions.value(u"sideBarToggle"_s);
    if (!currentUser().LoggedIn) {
        action->setChecked(m_sideDock->isVisible());
        return;
    }
    m_sideDock->setVisible(!m_sideDock->isVisible());
    action->setChecked(m_sideDock->isVisible());
}

void MainWindow::swapSideBar()
{
    // Noted before the move and set again after it, so a hidden side bar stays hidden when it
    // changes sides.
    const bool visible = m_sideDock->isVisible();
    const Qt::DockWidgetArea to = dockWidgetArea(m_sideDock) == Qt::LeftDockWidgetArea ? Qt::RightDockWidgetArea
                                                                                        : Qt::LeftDockWidgetArea;
    // Adding a dock that is already placed moves it to the new area.
    addDockWidget(to, m_sideDock);
    m_sideDock->setVisible(visible);
}

// Divides the area among the children in the order they were opened, leaving minimised ones out.
// The early return for an empty list also keeps n from being zero in the divisions.
void MainWindow::tileWindows(Qt::Orientation stacking)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows[i];
        // A maximised child has to leave that state before it is given a place of its own.
        sub->showNormal();
        if (stacking == Qt::Vertical) { // one above the other, each the full width
            // Each edge is computed from the whole height, so rounding leaves no gap. With height
            // 1000 and three windows the tops are 0, 333 and 666 and the heights 333, 333 and 334.
            const int top = area.height() * i / n;
            sub->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        } else {                        // side by side, each the full height
            const int left = area.width() * i / n;
            sub->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        }
    }
}

// Runs each time the menu is about to open, so titles, numbers and the mark for the active window
// are current.
void MainWindow::rebuildWindowMenu()
{
    // Deleting an action also takes it out of the menu. The list holds the separator and window
    // entries added last time, so the fixed commands stay.
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    auto *group = new QActionGroup(m_windowMenu);
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        // Only the numbers 1 to 9 get a mnemonic: the ninth window reads "&9 title", the tenth "10
        // title".
        const QString text = number < 10 ? u"&%1 %2"_s.arg(number).arg(sub->windowTitle())
                                         : u"%1 %2"_s.arg(number).arg(sub->windowTitle());
        QAction *action = m_windowMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(sub == m_mdi->activeSubWindow());
        action->setActionGroup(group);
        // The QPointer covers a child that is closed after the menu was built; its entry then does
        // nothing.
        connect(action, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
        m_windowListActions << action;
        ++number;
    }
}

void MainWindow::openHelp()
{
    const QString path = manualPath();
    if (!QFileInfo::exists(path)) {
        ShellMessages::warn(this, u"找不到帮助文件：%1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShellMessages::error(this, u"无法打开帮助文件！"_s);
}

void MainWindow::openSupportSite()
{
    // The support address is set per installation; without one the manual's support page serves.
    const QString site = ReadLocalSetting(u"System"_s, u"SupportSite"_s, QString());
    if (!site.isEmpty()) {
        // fromUserInput() completes a bare host name to an http address. Any other scheme, such as
        // a local file, is not opened, and the manual is used instead.
        const QUrl url = QUrl::fromUserInput(site);
        if (url.scheme() == u"http"_s || url.scheme() == u"https"_s) {
            if (!QDesktopServices::openUrl(url))
                ShellMessages::error(this, u"无法打开技术支持网站！"_s);
            // Also left after a failed opening, so the user gets the error and not the manual on
            // top of it.
            return;
        }
    }
    const QString path = manualPath();
    if (!QFileInfo::exists(path)) {
        ShellMessages::warn(this, u"找不到帮助文件：%1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // Set apart from the path, because fromLocalFile() would take a # as part of the file name.
    url.setFragment(u"support"_s);
    if (!QDesktopServices::openUrl(url))
        ShellMessages::error(this, u"无法打开帮助文件！"_s);
}

void MainWindow::showAbout()
{
    QMessageBox box(this);
    box.setWindowTitle(AppState::programTitle());
    box.setIconPixmap(programIcon().pixmap(48, 48));
    // The text is rich text, so the title is escaped: an ampersand or angle bracket in it appears
    // as typed.
    box.setText(u"<b>%1</b>"_s.arg(AppState::programTitle().toHtmlEscaped()));
    box.setInformativeText(u"版本 V%1<br>进销存管理：采购、销售、库存、财务与统计报表。"_s.arg(ShortVersionText()));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void MainWindow::buildTrayIcon()
{
    // Builds the icon once. On a desktop without a tray m_tray stays null, which is why its users
    // test the pointer first. Making it visible is left to the callers.
    if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(programIcon(), this);
    m_tray->setToolTip(AppState::programTitle());
    auto *menu = new QMenu(this);
    connect(menu->addAction(u"技术支持网站"_s), &QAction::triggered, this, &MainWindow::openSupportSite);
    connect(menu->addAction(u"帮助(&H)"_s), &QAction::triggered, this, &MainWindow::openHelp);
    connect(menu->addAction(u"关于(&A)"_s), &QAction::triggered, this, &MainWindow::showAbout);
    menu->addSeparator();
    connect(menu->addAction(u"退出(&X)"_s), &QAction::triggered, this, &MainWindow::close);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
}

// Switching off an icon that was never built does nothing; one that was built is hidden and kept
// for the next time.
void MainWindow::setTrayIconOn(bool on)
{
    if (on)
        buildTrayIcon();
    if (m_tray)
        m_tray->setVisible(on);
}

bool MainWindow::trayIconOn() const
{
    return m_tray && m_tray->isVisible();
}

void MainWindow::restoreFromTray()
{
    // Also brings the window back when changeEvent() has hidden it.
    showMaximized();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A return from the tray is a show event too; the settings below are applied on the first one
    // only.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    AppState::setMainWindowShown(true);
    AppState::setGridStyle(1);
    setWindowTitle(AppState::programTitle());
    if (ReadLocalSetting(u"System"_s, u"TrayOn"_s, u"0"_s) == u"1"_s) {
        buildTrayIcon();
        if (m_tray)
            m_tray->show();
    }
}

// The hiding waits for the next turn of the event loop, so the window is not hidden in the middle
// of its own state change. It needs a visible tray icon, as the icon is the way back to the
// window.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // With the tray icon, a minimised client leaves the task bar and waits in the tray.
    if (event->type() == QEvent::WindowStateChange && m_tray && m_tray->isVisible() && isMinimized())
        QTimer::singleShot(0, this, &QWidget::hide);
}

// Asks for confirmation only if the ExitTip setting is "1"; a refusal ignores the event before any
// child window is closed.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (ReadLocalSetting(u"System"_s, u"ExitTip"_s, u"0"_s) == u"1"_s
        && !ShellMessages::ask(this, u"您确认退出本系统吗?"_s)) {
        event->ignore();
        return;
    }
    m_mdi->closeAllSubWindows(); // children save their grid layouts as they go
    event->accept();
    if (m_tray && m_tray->isVisible()) {
        m_tray->hide();
        if (isHidden()) // closed from the tray: no visible window is left to end the program
            QCoreApplication::quit();
    }
}
