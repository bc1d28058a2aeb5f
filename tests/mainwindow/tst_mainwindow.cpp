#include "client/data/auth/login.h"
#include "client/data/auth/roleadmin.h"
#include "client/data/auth/useradmin.h"
#include "client/shell/login/fm_login.h"
#include "client/shell/mainwindow.h"
#include "client/shell/helpers/findmdichild.h"
#include "client/shell/mainwindow/sidebar.h"
#include "shelltestsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using Commands::Gate;

// Qt Test calls the private slots in the order they are declared, with init and cleanup around
// each test and around each data row. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void administratorSeesEverything();
    void loginDialogChoosesAndChecks();
    void cancelledLoginLeavesLoggedOutState();
    void rightsGateCommands_data();
    void rightsGateCommands();
    void commandOpensOneWindow();
    void findMdiChildMatchesClassAndCaption();
    void logoutClosesChildren();
    void dataInitNeedsNoOpenChild();
    void exitAsksWhenTold();
    void missingDesktopToolsAreReported();

private:
    // The empty default password fits the users made by addUser, which saves them without one, and
    // the administrator of a fresh database.
    void logInAs(MainWindow &window, const QString &login, const QString &password = {});
    int addUser(const QString &login, const QList<int> &rights);
    static QStringList gatedKeys();
    // isVisibleTo answers whether the widget would be seen if the window were shown, so the tests
    // can check the tool bar and the dock without showing the main window.
    static bool shown(QWidget *widget, QWidget *window) { return widget->isVisibleTo(window); }
    // A side-bar item is offered even while its group is closed.
    static bool itemOffered(QWidget *item) { return !item->isHidden(); }
    QSqlDatabase db() const { return Database::connection(); }
};

void TestMainWindow::initTestCase()
{
    ShellTest::isolateSettings();
    ShellTest::standInWindows();
    // Tests close the last visible window while later tests still need the application, and by
    // Qt's default that would ask it to quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    // This flag and the two settings outlive a single test, so they are put back each time. An
    // ExitTip of 0 lets a window close without a question, and an empty LoginName means no earlier
    // login is remembered.
    AppState::setMainWindowShown(true);
    WriteLocalSetting(u"System"_s, u"ExitTip"_s, u"0"_s);
    WriteUserRegistry(u"LoginName"_s, QString());
}

void TestMainWindow::cleanup()
{
    Database::close();
}

QStringList TestMainWindow::gatedKeys()
{
    QStringList keys;
    // The keys come from the command table itself, so a command added there with one of these two
    // gates is covered by the rights tests without a change here. Commands with other gates are
    // left out and are checked by name.
    for (const Commands::Entry &entry : Commands::menuEntries())
        if (entry.gate == Gate::Right || entry.gate == Gate::RightShown)
            keys << entry.key;
    return keys;
}

int TestMainWindow::addUser(const QString &login, const QList<int> &rights)
{
    QList<UserAdmin::RoleChoice> roles;
    // With no rights the user gets no role at all, not an empty one. With {13}, for example, a
    // single role is made that grants right 13, and the user is saved with that role ticked.
    if (!rights.isEmpty()) {
        QList<RoleAdmin::RightChoice> grants;
        for (int right : rights)
            grants.append({right, QString(), true, false});
        // Id 0 asks saveRole for a new role. The id it returns goes straight into the user's role
        // choice, so the role has to be saved before the user.
        roles.append({RoleAdmin::saveRole(db(), {0, login + u"的角色"_s, QString()}, grants), QString(), true});
    }
    UserAdmin::UserRecord user;
    user.userName = login;
    user.loginName = login;
    return UserAdmin::saveUser(db(), user, QString(), roles);
}

void TestMainWindow::logInAs(MainWindow &window, const QString &login, const QString &password)
{
    // The administrator has to exist before anyone can log in under that name, and in a fresh
    // database this call creates it.
    Login::prepareLoginNames(db());
    QCOMPARE(Login::logIn(db(), login, password), Login::Result::LoggedIn);
    // logIn is given only the database and cannot reach the window, so the window is told here to
    // follow the new user.
    window.applyRights();
}

// Answers the login dialog that runLoginStep is about to show.
static void whenLoginShows(std::function<void(Fm_Login *)> act)
{
    // runLoginStep blocks while its dialog is open, so the answer must be queued before it is
    // called. The zero timer fires inside the dialog's own event loop, when the dialog is the
    // active modal widget. The callback is captured by value because this function has returned by
    // then.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Fm_Login *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected); // never leave the test hanging
    });
}

void TestMainWindow::administratorSeesEverything()
{
    MainWindow window;
    QVERIFY(!window.commandAction(u"stockIn"_s)->isEnabled()); // nothing gated before a login
    QStringList offered;
    whenLoginShows([&](Fm_Login *dialog) {
        for (int i = 0; i < dialog->userList()->count(); ++i)
            offered << dialog->userList()->itemText(i);
        // Nothing is typed: the administrator made for an empty database has an empty password,
        // and the only name in the list is already chosen.
        dialog->okButton()->click();
    });
    window.runLoginStep();
    QCOMPARE(offered, QStringList{u"Admin"_s});
    QVERIFY(currentUser().LoggedIn);
    // Type 0 stands for the administrator, while the user editor saves its users with type 1.
    QCOMPARE(currentUser().CurrentUserType, 0);

    for (const QString &key : gatedKeys()) {
        QAction *action = window.commandAction(key);
        QVERIFY2(action->isEnabled() && action->isVisible(), qPrintable(key));
    }
    // An entry with an empty key names no command, so there is no action to ask for.
    for (const Commands::ToolButton &button : Commands::toolButtons())
        if (!button.key.isEmpty())
            QVERIFY2(window.toolBarAction(button.key)->isVisible(), qPrintable(button.key));
    for (const Commands::SideGroup &group : Commands::sideGroups())
        for (const Commands::SideItem &item : group.items)
            QVERIFY2(itemOffered(window.sideBarItem(item.key)), qPrintable(item.key));
    // Group 3 starts closed although its items are offered, which is why the loop above uses
    // itemOffered instead of shown.
    QVERIFY(window.sideBar()->isGroupOpen(0) && !window.sideBar()->isGroupOpen(3));
    QVERIFY(shown(window.toolBar(), &window) && shown(window.sideBarDock(), &window));
    QVERIFY(!window.commandAction(u"login"_s)->isEnabled());
    QVERIFY(window.commandAction(u"logout"_s)->isEnabled());
    QVERIFY(window.commandAction(u"dataInit"_s)->isEnabled()); // the administrator made here is user 1
    QCOMPARE(window.statusTexts().at(1), u"登录用户:系统管理员"_s);
    // Only the beginning is compared, because the rest depends on the clock.
    QVERIFY(window.statusTexts().at(0).startsWith(u"登录时间:"_s));
}

void TestMainWindow::loginDialogChoosesAndChecks()
{
    // The administrator is made first, so the list holds Admin, li and zhang in that order and the
    // second entry is li.
    Login::prepareLoginNames(db());
    addUser(u"li"_s, {});
    const int zhang = addUser(u"zhang"_s, {});
    // addUser saves an empty password, so the one this test needs is stored afterwards.
    Login::storePassword(db(), zhang, u"pw"_s);
    MessageLog log;
    {
        Fm_Login dialog;
        QCOMPARE(dialog.userList()->currentText(), u"li"_s); // nothing remembered: the second entry
    }
    // The remembered name is written before the second dialog is built, which then starts on zhang
    // instead of the second entry.
    WriteUserRegistry(u"LoginName"_s, u"zhang"_s);
    Fm_Login dialog;
    dialog.show();
    QCOMPARE(dialog.userList()->currentText(), u"zhang"_s);
    // A blank inside the password counts, so this is refused and the dialog stays usable for
    // another try. The blanks around the password typed next are ignored.
    dialog.passwordEdit()->setText(u"p w"_s);
    dialog.okButton()->click();
    QCOMPARE(log.texts(), QStringList{u"密码错误！"_s});
    QVERIFY(!currentUser().LoggedIn);
    dialog.passwordEdit()->setText(u"  pw "_s);
    // Return in the password field has to do the same as the OK button, including remembering the
    // login name.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(currentUser().CurrentUserID, zhang);
    QCOMPARE(ReadUserRegistry(u"LoginName"_s), u"zhang"_s);
}

void TestMainWindow::cancelledLoginLeavesLoggedOutState()
{
    MainWindow window;
    AppState::setMainWindowShown(true); // cancelled from the menu, not at start-up
    whenLoginShows([](Fm_Login *dialog) { dialog->cancelButton()->click(); });
    window.runLoginStep();
    QVERIFY(!currentUser().LoggedIn);
    QVERIFY(window.commandAction(u"login"_s)->isEnabled());
    QVERIFY(!window.commandAction(u"stockIn"_s)->isEnabled());
    QVERIFY(!window.commandAction(u"editPassword"_s)->isEnabled());
    QVERIFY(!shown(window.toolBar(), &window));
}

void TestMainWindow::rightsGateCommands_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QStringList>("enabled"); // the gated commands that come on
    QTest::addColumn<QStringList>("sideItems");
    QTest::newRow("no role") << QList<int>{} << QStringList{} << QStringList{};
    // Right 13 turns on four commands, but purchaseReports has no item expected in the side bar,
    // so the two lists differ.
    QTest::newRow("purchase reports only")
        << QList<int>{13} << QStringList{u"purchaseReports"_s, u"purchaseSummary"_s, u"purchaseDetail"_s, u"providerRanking"_s}
        << QStringList{u"purchaseSummary"_s, u"purchaseDetail"_s, u"providerRanking"_s};
    QTest::newRow("stock-in covers the opening stock")
        << QList<int>{1} << QStringList{u"stockIn"_s, u"stockInit"_s} << QStringList{u"stockIn"_s};
    QTest::newRow("stock warning") << QList<int>{8} << QStringList{u"stockWarning"_s} << QStringList{u"stockWarning"_s};
    // These rights are saved in a role like the others, yet no command depends on them, so the
    // user ends up with the same commands as one without a role.
    QTest::newRow("rights the program does not test") << QList<int>{5, 29, 33} << QStringList{} << QStringList{};
}

void TestMainWindow::rightsGateCommands()
{
    QFETCH(QList<int>, rights);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, sideItems);
    addUser(u"first"_s, {}); // user 1, so the user below is not
    addUser(u"clerk"_s, rights);
    MainWindow window;
    logInAs(window, u"clerk"_s);

    // Each gated command is compared, so one that comes on without its right fails the row just as
    // one that stays off does.
    for (const QString &key : gatedKeys()) {
        QAction *action = window.commandAction(key);
        QCOMPARE(action->isEnabled() && action->isVisible(), enabled.contains(key));
    }
    // Without right 8 the stock warning is not merely off but gone, from menu and side bar.
    QCOMPARE(window.commandAction(u"stockWarning"_s)->isVisible(), rights.contains(8));
    for (const Commands::SideGroup &group : Commands::sideGroups())
        for (const Commands::SideItem &item : group.items)
            QCOMPARE(itemOffered(window.sideBarItem(item.key)), sideItems.contains(item.key));
    // The exit button needs no right and stays for everyone. With right 1, for example, stockIn
    // shows beside it, while a button such as stockWarning would have to be hidden.
    for (const Commands::ToolButton &button : Commands::toolButtons())
        if (!button.key.isEmpty())
            QCOMPARE(window.toolBarAction(button.key)->isVisible(),
                     button.key == u"exit"_s || enabled.contains(button.key));
    // These two commands need a login at most, not a right, so they are on in every row, even for
    // the user without a role.
    QVERIFY(window.commandAction(u"claimingReports"_s)->isEnabled());
    QVERIFY(window.commandAction(u"editPassword"_s)->isEnabled());
    // Data initialisation is kept for user 1, and the clerk was added after another user.
    QVERIFY(!window.commandAction(u"dataInit"_s)->isEnabled());

    // A command that is off does nothing, whichever way it is reached.
    window.runCommand(u"goods"_s);
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
}

void TestMainWindow::commandOpensOneWindow()
{
    int made = 0;
    registerWindowFactory(u"stockIn"_s, {WindowKind::Mdi, [&made](QWidget *) {
                                             ++made;
                                             return new QWidget;
                                         }});
    MainWindow window;
    logInAs(window, u"Admin"_s);
    QWidget *first = window.openWindow(u"stockIn"_s);
    // The menu command, the side bar and the tool bar each ask for a window that is already open.
    // All three must come back to it instead of calling the factory again.
    window.runCommand(u"stockIn"_s);
    window.sideBarItem(u"stockIn"_s)->click();
    window.toolBarAction(u"stockIn"_s)->trigger();
    QCOMPARE(made, 1);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(window.mdiArea()->subWindowList().first()->widget(), first);
    // The factory sets no title, so the caption must have come from the command.
    QCOMPARE(first->windowTitle(), u"入库登记"_s);
    // The factory holds a reference to the local counter and must be gone before this function
    // returns.
    unregisterWindowFactory(u"stockIn"_s);
    ShellTest::standInWindows();
}

void TestMainWindow::findMdiChildMatchesClassAndCaption()
{
    // FindMdiChild is given no area, so it depends on this main window being alive.
    MainWindow window;
    QMdiArea *area = window.mdiArea();
    auto add = [area](QWidget *child, const QString &caption) {
        child->setWindowTitle(caption);
        area->addSubWindow(child)->show();
        return child;
    };
    QWidget *plain = add(new QWidget, u"甲"_s);
    QWidget *first = add(new QTableWidget, u"乙"_s);
    QWidget *second = add(new QTableWidget, u"丙"_s);
    // The plain child is made active first, so that the later change to the second table can only
    // come from FindMdiChild.
    area->setActiveSubWindow(area->subWindowList().first());

    QMdiSubWindow *found = FindMdiChild(QTableView::staticMetaObject); // a derived class matches; last opened first
    QVERIFY(found && found->widget() == second);
    QCOMPARE(area->activeSubWindow(), found);
    found = FindMdiChild(QTableView::staticMetaObject, u"乙"_s, false);
    QVERIFY(found && found->widget() == first);
    QCOMPARE(area->activeSubWindow()->widget(), second); // not shown when not asked to
    QVERIFY(!FindMdiChild(QTableView::staticMetaObject, u"乙 "_s)); // captions compare exactly
    // The caption exists but belongs to a plain QWidget, so class and caption must both fit the
    // same child.
    QVERIFY(!FindMdiChild(QTableView::staticMetaObject, u"甲"_s));
    // All three children are QWidgets by inheritance, and here the caption alone picks the right
    // one.
    QCOMPARE(FindMdiChild(QWidget::staticMetaObject, u"甲"_s)->widget(), plain);
}

void TestMainWindow::logoutClosesChildren()
{
    MainWindow window;
    logInAs(window, u"Admin"_s);
    window.runCommand(u"stockIn"_s);
    window.runCommand(u"claimDaily"_s);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);
    MessageLog log;
    // Answering no must leave everything as it was: the user stays logged in and both children
    // stay open.
    log.answer = false;
    window.runCommand(u"logout"_s);
    QCOMPARE(log.texts(), QStringList{u"您确信要注销吗？"_s});
    QVERIFY(currentUser().LoggedIn);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);

    log.answer = true;
    window.runCommand(u"logout"_s);
    QVERIFY(!currentUser().LoggedIn);
    // Closed children may be deleted only when the event loop runs, so the test waits for the list
    // to become empty.
    QTRY_VERIFY(window.mdiArea()->subWindowList().isEmpty());
    QVERIFY(!shown(window.toolBar(), &window) && !shown(window.sideBarDock(), &window));
    QCOMPARE(window.statusTexts(), (QStringList{QString(), QString(), QString()}));
    // A gated command may be switched off or hidden, depending on its gate, and either one counts
    // as not offered.
    for (const QString &key : gatedKeys())
        QVERIFY2(!window.commandAction(key)->isEnabled() || !window.commandAction(key)->isVisible(), qPrintable(key));
    for (const QString &key : {u"login"_s, u"claimingReports"_s, u"claimDaily"_s, u"customFields"_s, u"stockTypeNames"_s})
        QVERIFY2(window.commandAction(key)->isEnabled(), qPrintable(key));
    for (const QString &key : {u"logout"_s, u"editPassword"_s, u"dataInit"_s})
        QVERIFY2(!window.commandAction(key)->isEnabled(), qPrintable(key));
    // The command is enabled without a login, and opening its window shows that it also works.
    window.runCommand(u"claimDaily"_s);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::dataInitNeedsNoOpenChild()
{
    int opened = 0;
    registerWindowFactory(u"dataInit"_s, {WindowKind::Mdi, [&opened](QWidget *) {
                                              ++opened;
                                              return new QWidget;
                                          }});
    MainWindow window;
    logInAs(window, u"Admin"_s);
    // The command is open to user 1 only, so this guards what the rest of the test relies on.
    QCOMPARE(currentUser().CurrentUserID, 1);
    window.runCommand(u"stockIn"_s);
    MessageLog log;
    window.runCommand(u"dataInit"_s);
    // The stockIn child is still open, so the command stops at the message and its factory is not
    // reached.
    QCOMPARE(log.texts(), QStringList{u"请先关闭所有子窗口后，再进行初始化操作！"_s});
    QCOMPARE(opened, 0);
    window.mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(window.mdiArea()->subWindowList().isEmpty());
    window.runCommand(u"dataInit"_s);
    QCOMPARE(opened, 1);
    window.mdiArea()->closeAllSubWindows();
    unregisterWindowFactory(u"dataInit"_s);
    ShellTest::standInWindows();
}

void TestMainWindow::exitAsksWhenTold()
{
    MainWindow window;
    window.show();
    MessageLog log;
    log.answer = false;
    // The setting is changed after the window was built, so it has to be read at the moment of
    // closing.
    WriteLocalSetting(u"System"_s, u"ExitTip"_s, u"1"_s);
    window.runCommand(u"exit"_s);
    QVERIFY(window.isVisible());
    // close returns false when the window refuses. The exit command and a direct close lead to the
    // same question, which is why the log holds the text twice.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(log.texts(), (QStringList{u"您确认退出本系统吗?"_s, u"您确认退出本系统吗?"_s}));

    log.answer = true;
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());

    // The log is emptied and the window shown again, so an empty log at the end proves that the
    // last close asked nothing.
    log.shown.clear();
    WriteLocalSetting(u"System"_s, u"ExitTip"_s, u"0"_s);
    window.show();
    QVERIFY(window.close());
    QVERIFY(log.shown.isEmpty());
}

void TestMainWindow::missingDesktopToolsAreReported()
{
    const QByteArray path = qgetenv("PATH");
    // With an empty PATH the external programs cannot be found, so both commands take their
    // failure path on any machine.
    qputenv("PATH", QByteArray());
    MainWindow window;
    MessageLog log;
    window.runCommand(u"calculator"_s);
    window.runCommand(u"textEditor"_s);
    // PATH is put back before the first comparison, because a failed QCOMPARE leaves the function
    // at once and later tests would inherit the empty value.
    qputenv("PATH", path);
    QCOMPARE(log.texts(), (QStringList{u"运行计算器失败！"_s, u"运行记事本失败！"_s}));
    QCOMPARE(log.shown.first().first, ShellMessages::Kind::Error);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
