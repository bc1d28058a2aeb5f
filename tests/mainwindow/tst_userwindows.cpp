/*
 * Works the user and role editors and their list windows by code and checks what reaches the
 * database. An editor is built with an id, 0 for a new record, filled through its fields and
 * finished with accept(), after which its result and the stored rows are compared. Each test
 * starts with an empty UserInfo table from init, so tests that need users or roles save them
 * first. MessageLog takes the messages and answers the questions.
 */
#include "client/data/auth/login.h"
#include "client/data/auth/passwordhash.h"
#include "client/data/auth/roleadmin.h"
#include "client/data/auth/useradmin.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/shell/helpers/databasewait.h"
#include "client/shell/users/fm_roleinfo.h"
#include "client/shell/users/rolelistwindow.h"
#include "client/shell/users/userlistwindow.h"
#include "client/shell/users/fm_userinfo.h"
#include "shelltestsupport.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestUserWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void userEditorSavesUserAndRoles();
    void userEditorRefusesEmptyName();
    void userListProtectsAdministrator();
    void roleEditorSavesCheckedRights();
    void userEditorSaysWhenTheDatabaseIsBusy();

private:
    QSqlDatabase db() const { return Database::connection(); }
    int scalar(const QString &sql, int id)
    {
        // The id is bound under the name :id, which each statement passed here must use. A missing
        // value turns into 0, so a result of 0 alone does not prove that a row exists.
        return queryScalar(db(), sql, {{u":id"_s, id}}).toInt();
    }
};

void TestUserWindows::initTestCase()
{
    ShellTest::isolateSettings();
}

void TestUserWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
}

void TestUserWindows::cleanup()
{
    Database::close();
}

void TestUserWindows::userEditorSavesUserAndRoles()
{
    runBound(db(), u"Insert Into DeptInfo (DeptName) Values (:n)"_s, {{u":n"_s, u"仓储部"_s}});
    // Buyer is saved before keeper, so they are rows 0 and 1 of the role model, which the checks
    // on the reopened editor rely on.
    const int buyer = RoleAdmin::saveRole(db(), {0, u"采购员"_s, QString()}, {{13, QString(), true, false}});
    const int keeper = RoleAdmin::saveRole(db(), {0, u"库管员"_s, QString()}, {{1, QString(), true, false}});

    Fm_UserInfo add(0);
    QCOMPARE(add.roleModel()->rowCount(), 2);
    add.userNameEdit()->setText(u"李四"_s);
    add.loginNameEdit()->setText(u"lisi"_s);
    // The blanks around the password are dropped on saving, as the login further down succeeds
    // without them.
    add.passwordEdit()->setText(u" pw "_s);
    add.deptBox()->setCurrentIndex(add.deptBox()->findText(u"仓储部"_s));
    add.setRoleChecked(keeper, true);
    add.accept();
    QCOMPARE(add.result(), int(QDialog::Accepted));
    const int id = add.userId();
    QVERIFY(id > 0);
    const QString stored = QueryScalarText(db(), u"Select PassWord From UserInfo Where UserID=:id"_s, {{u":id"_s, id}});
    QVERIFY(PasswordHash::isHash(stored));
    QCOMPARE(scalar(u"Select UserType From UserInfo Where UserID=:id"_s, id), 1);
    QCOMPARE(scalar(u"Select IsValid From UserInfo Where UserID=:id"_s, id), 1);
    // Logging in through Login shows that the stored hash and the department are usable, not
    // merely present.
    QCOMPARE(Login::logIn(db(), u"lisi"_s, u"pw"_s), Login::Result::LoggedIn);
    QCOMPARE(currentUser().CurrentDeptName, u"仓储部"_s);

    // Editing again: the password field starts empty and, left so, keeps the password.
    Fm_UserInfo edit(id);
    QVERIFY(edit.passwordEdit()->text().isEmpty());
    QCOMPARE(edit.deptBox()->currentText(), u"仓储部"_s);
    // Column 2 carries the tick. Row 1 is keeper, the role chosen above, and row 0 is buyer.
    QCOMPARE(edit.roleModel()->item(1, 2)->checkState(), Qt::Checked);
    QCOMPARE(edit.roleModel()->item(0, 2)->checkState(), Qt::Unchecked);
    edit.setRoleChecked(keeper, false);
    edit.setRoleChecked(buyer, true);
    edit.accept();
    // The stored text itself must be unchanged. Hashing the same password again would give another
    // text because of the salt, so this also catches a needless new hash.
    QCOMPARE(QueryScalarText(db(), u"Select PassWord From UserInfo Where UserID=:id"_s, {{u":id"_s, id}}), stored);
    QCOMPARE(scalar(u"Select RoleID From UserRole Where UserID=:id"_s, id), buyer);
    // Changing the role has to remove the old link as well as add the new one, so exactly one row
    // is left.
    QCOMPARE(scalar(u"Select Count(*) From UserRole Where UserID=:id"_s, id), 1);
}

void TestUserWindows::userEditorRefusesEmptyName()
{
    MessageLog log;
    Fm_UserInfo add(0);
    // The login name is filled in, so only the missing name can be the reason for the refusal.
    add.loginNameEdit()->setText(u"nameless"_s);
    add.accept();
    QCOMPARE(log.texts(), QStringList{u"请输入姓名!"_s});
    QVERIFY(add.result() != QDialog::Accepted);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From UserInfo"_s).toInt(), 0);
}

void TestUserWindows::userListProtectsAdministrator()
{
    Login::prepareLoginNames(db()); // the administrator, first row
    UserAdmin::UserRecord clerk;
    clerk.userName = u"王五"_s;
    clerk.loginName = u"wangwu"_s;
    const int id = UserAdmin::saveUser(db(), clerk, QString(), {});

    MessageLog log;
    UserListWindow list;
    QCOMPARE(list.model()->rowCount(), 2);
    QCOMPARE(list.model()->index(1, 1).data().toString(), u"王五"_s);
    list.selectKey(Login::findValidUser(db(), u"Admin"_s));
    list.deleteRecord();
    // The refusal comes before any question, so it is the only text in the log.
    QCOMPARE(log.texts(), QStringList{u"系统管理员记录不能被删除!"_s});

    log.shown.clear();
    log.answer = false;
    list.selectKey(id);
    list.deleteRecord();
    QCOMPARE(log.texts(), QStringList{u"您确认要删除当前记录吗?"_s});
    QCOMPARE(scalar(u"Select IsValid From UserInfo Where UserID=:id"_s, id), 1);

    log.answer = true;
    list.deleteRecord();
    // The row selected before the refused deletion is still current, so no new selection is
    // needed.
    QCOMPARE(scalar(u"Select IsValid From UserInfo Where UserID=:id"_s, id), 0);
    QCOMPARE(scalar(u"Select Count(*) From UserInfo Where UserID=:id"_s, id), 1); // kept, only invalid
    // The list reloads itself after the deletion and leaves out users that are no longer valid.
    QCOMPARE(list.model()->rowCount(), 1);
}

void TestUserWindows::roleEditorSavesCheckedRights()
{
    MessageLog log;
    Fm_RoleInfo add(0);
    QVERIFY(add.rightModel()->rowCount() >= 28);
    // Accepting without a name must store nothing and leave the editor usable, as the same one is
    // filled in and accepted again below.
    add.accept();
    QCOMPARE(log.texts(), QStringList{u"请输入角色名称!"_s});
    QCOMPARE(queryScalar(db(), u"Select Count(*) From RoleInfo"_s).toInt(), 0);

    add.roleNameEdit()->setText(u"采购主管"_s);
    add.setRight(13, true, true);
    add.setRight(7, false, true); // a price flag without the right is dropped
    add.accept();
    const int role = add.roleId();
    // Exactly one row is expected: right 13 with its price flag set. Right 7 had only the flag and
    // must not appear.
    QSqlQuery rows = runBound(db(), u"Select RightID, ViewPriceRight From RoleRight Where RoleID=:id"_s, {{u":id"_s, role}});
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 13);
    QCOMPARE(rows.value(1).toInt(), 1);
    QVERIFY(!rows.next());

    RoleListWindow list;
    QCOMPARE(list.model()->rowCount(), 1);
    QCOMPARE(list.model()->index(0, 1).data().toString(), u"采购主管"_s);
    log.shown.clear();
    // Nothing is selected by the test, so the deletion acts on the only row in the list. The
    // rights of the role have to go with it.
    list.deleteRecord(); // without a question
    QVERIFY(log.shown.isEmpty());
    QCOMPARE(list.model()->rowCount(), 0);
    QCOMPARE(scalar(u"Select Count(*) From RoleRight Where RoleID=:id"_s, role), 0);
}

// Another client holds the database while a user is saved: the pointer shows the wait
// (SQLite tells while it waits), then the system's words name the cause and nothing is saved.
void TestUserWindows::userEditorSaysWhenTheDatabaseIsBusy()
{
    InstallDatabaseWaitCursor();
    // A short wait lets the blocked save give up after 300 ms instead of holding up the test for
    // the default time.
    Database::setLockWaitMs(300);
    // A failed check leaves the function early, so the destructor puts the wait time and the
    // handler back on every way out.
    const struct Restore {
        ~Restore()
        {
            Database::setLockWaitMs(Database::DefaultLockWaitMs);
            Database::setWaitHandler({});
        }
    } restore;
    // The connection is opened again after the wait was changed, so the save below runs on one
    // opened with the short wait.
    QVERIFY(Database::open(TestDb::current()));
    const int users = queryScalar(db(), u"Select Count(*) From UserInfo"_s).toInt();
    const QString name = u"other-client"_s;
    {
        // The second connection lives in its own block, because removeDatabase needs every
        // QSqlDatabase object that uses the name to be gone first.
        QSqlDatabase other = Database::openNamed(name, TestDb::current());
        QVERIFY(other.isValid());
        Transaction held(other);
        // In PostgreSQL an open transaction alone does not block other writers, so the table is
        // locked explicitly. Exclusive mode still lets others read it.
        if (Dialect::isPostgres(other))
            runBound(other, u"Lock Table UserInfo In Exclusive Mode"_s);

        MessageLog log;
        Fm_UserInfo add(0);
        add.userNameEdit()->setText(u"王五"_s);
        add.loginNameEdit()->setText(u"wangwu"_s);
        add.accept();
        QCOMPARE(log.shown.size(), 1);
        QCOMPARE(log.shown.first().first, ShellMessages::Kind::Information);
        QCOMPARE(log.shown.first().second, QString::fromUtf16(ShellMessages::DatabaseBusyText));
        QVERIFY(add.result() != QDialog::Accepted);
        // Only SQLite reports while it waits, so the wait cursor can be expected only there.
        if (!Dialect::isPostgres(db())) {
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The cursor stays until control returns to the event loop, so the events are processed
        // before checking that it is gone.
        QCoreApplication::processEvents();
        QVERIFY(!QGuiApplication::overrideCursor());
        held.rollback();

        QCOMPARE(queryScalar(db(), u"Select Count(*) From UserInfo"_s).toInt(), users);
        // The refused editor still holds what was typed, so accepting it again is enough once the
        // lock is released.
        add.accept(); // the other client is done: the same save goes through
        QCOMPARE(add.result(), int(QDialog::Accepted));
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From UserInfo"_s).toInt(), users + 1);
}

QTEST_MAIN(TestUserWindows)
#include "tst_userwindows.moc"
