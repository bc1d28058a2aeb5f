/*
 * Checks login, password storage, roles and rights on a fresh database that init() builds before
 * each test. Users and roles are made through UserAdmin and RoleAdmin; Login and the rights
 * functions are then asked what they allow. A successful login fills the global currentUser(), so
 * init() resets that too, or one test's login would carry over into the next. Where the stored
 * form matters and not just the outcome, the tests read the tables directly.
 */
#include "client/data/auth/currentuser.h"
#include "client/data/auth/login.h"
#include "client/data/auth/passwordhash.h"
#include "client/data/auth/rights.h"
#include "client/data/auth/roleadmin.h"
#include "client/data/auth/useradmin.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/schema/schema.h"
#include "client/data/text/scramble.h"
#include "tests/support/testdb.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Login::Result;

class TestAuth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void emptyUserTableOffersAdministrator();
    void passwordsAreStoredHashed();
    void oldFormIsAcceptedOnceAndRehashed();
    void passwordChange_data();
    void passwordChange();
    void editingWithoutPasswordKeepsIt();
    void sameLoginNameFindsFirstUser();
    void invalidUsersCannotLogIn();
    void rolesReplaceAndRightsFollow();
    void viewPriceRight_data();
    void viewPriceRight();
    void priceFlagNeedsTheRight();
    void administratorIsNeverInvalidated();

private:
    QSqlDatabase db() const { return Database::connection(); }
    int addUser(const QString &login, const QString &password, const QList<int> &roles = {});
    int addRole(const QString &name, const QList<QPair<int, bool>> &rights);
    QString storedPassword(int userId);
};

void TestAuth::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(db());
    currentUser() = CurrentUser();
}

// Saves a new user and returns the id. The typed password goes through passwordEntry() first,
// since saveUser() expects its result, not the raw text. The given roles are passed as checked
// choices with an empty name, so the id alone identifies them.
int TestAuth::addUser(const QString &login, const QString &password, const QList<int> &roles)
{
    UserAdmin::UserRecord user;
    user.userName = login + u"-姓名"_s;
    user.loginName = login;
    QList<UserAdmin::RoleChoice> choices;
    for (int role : roles)
        choices.append({role, QString(), true});
    return UserAdmin::saveUser(db(), user, UserAdmin::passwordEntry(password), choices);
}

// Each pair is a right id and its price flag. Role id 0 asks saveRole() for a new role, whose id
// is returned.
int TestAuth::addRole(const QString &name, const QList<QPair<int, bool>> &rights)
{
    QList<RoleAdmin::RightChoice> choices;
    for (const auto &[rightId, viewPrice] : rights)
        choices.append({rightId, QString(), true, viewPrice});
    return RoleAdmin::saveRole(db(), {0, name, QString()}, choices);
}

QString TestAuth::storedPassword(int userId)
{
    return queryScalar(db(), u"Select PassWord From UserInfo Where UserID=:id"_s, {{u":id"_s, userId}}).toString();
}

void TestAuth::emptyUserTableOffersAdministrator()
{
    // With no valid user in the table, asking for the login names creates the administrator, so
    // someone can always log in.
    QCOMPARE(Login::prepareLoginNames(db()), QStringList{u"Admin"_s});
    QCOMPARE(Login::prepareLoginNames(db()), QStringList{u"Admin"_s}); // added once only
    QCOMPARE(Login::logIn(db(), u"Admin"_s, u"x"_s), Result::WrongPassword);
    QVERIFY(!currentUser().LoggedIn);
    QCOMPARE(Login::logIn(db(), u"Admin"_s, QString()), Result::LoggedIn);
    const CurrentUser &user = currentUser();
    QVERIFY(user.LoggedIn);
    QCOMPARE(user.CurrentUserName, u"系统管理员"_s);
    QCOMPARE(user.CurrentUserType, 0);
    // This test gives the administrator no role; user type 0 is enough for both checks.
    QVERIFY(HasRight(8) && HasViewPriceRight(6));
    // An empty password stays empty in the table after a login and is not turned into a hash.
    QVERIFY(storedPassword(user.CurrentUserID).isEmpty());
}

void TestAuth::passwordsAreStoredHashed()
{
    const int id = addUser(u"li"_s, u"  库管 pw  "_s); // blanks around it are not part of it
    const QString stored = storedPassword(id);
    QVERIFY(PasswordHash::isHash(stored));
    // Neither the trimmed nor the typed text may be stored, whether as it is or in the old
    // scrambled form.
    for (const QString &plain : {u"库管 pw"_s, u"  库管 pw  "_s}) {
        QVERIFY(stored != plain);
        QVERIFY(stored != ScramblePassword(plain));
    }
    QCOMPARE(Login::logIn(db(), u"li"_s, u"库管 pw"_s), Result::LoggedIn);
    // Blanks inside a password count; only those around it are dropped.
    QCOMPARE(Login::logIn(db(), u"li"_s, u"库管pw"_s), Result::WrongPassword);
    QCOMPARE(Login::logIn(db(), u"li"_s, QString()), Result::WrongPassword);
    QCOMPARE(Login::logIn(db(), u"nobody"_s, QString()), Result::UnknownUser);

    const int open = addUser(u"wang"_s, QString()); // a new user without password
    QVERIFY(storedPassword(open).isEmpty());
    QCOMPARE(Login::logIn(db(), u"wang"_s, QString()), Result::LoggedIn);
}

void TestAuth::oldFormIsAcceptedOnceAndRehashed()
{
    const int id = addUser(u"old"_s, QString());
    // Written straight to the table, because saving through UserAdmin would store a hash instead
    // of the old form.
    runBound(db(), u"Update UserInfo Set PassWord=:p Where UserID=:id"_s,
             {{u":p"_s, ScramblePassword(u"1234"_s)}, {u":id"_s, id}});
    QCOMPARE(Login::logIn(db(), u"old"_s, u"12345"_s), Result::WrongPassword);
    QCOMPARE(storedPassword(id), ScramblePassword(u"1234"_s)); // a failed try changes nothing
    // A successful login with the old form replaces it with a hash. The second login below then
    // proves that the hash accepts the same password.
    QCOMPARE(Login::logIn(db(), u"old"_s, u"1234"_s), Result::LoggedIn);
    QVERIFY(PasswordHash::isHash(storedPassword(id)));
    QCOMPARE(Login::logIn(db(), u"old"_s, u"1234"_s), Result::LoggedIn);
}

void TestAuth::passwordChange_data()
{
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newTyped");
    QTest::addColumn<QString>("confirmTyped");
    QTest::addColumn<Login::Change>("expected");
    // The login is tried after refused changes as well, and there the first password must still
    // work.
    QTest::addColumn<QString>("nowAccepted"); // what the login then takes, trimmed as it trims
    QTest::newRow("blanks around are dropped") << u"first"_s << u"  next one "_s << u"next one"_s
                                               << Login::Change::Changed << u"next one"_s;
    QTest::newRow("old with blanks") << u" first "_s << u"b"_s << u"b"_s << Login::Change::Changed << u"b"_s;
    QTest::newRow("old wrong") << u"firsT"_s << u"b"_s << u"b"_s << Login::Change::OldPasswordWrong << u"first"_s;
    QTest::newRow("confirmation differs") << u"first"_s << u"b"_s << u"c"_s << Login::Change::ConfirmationDiffers
                                          << u"first"_s;
    // Three blanks trim to nothing and so match the empty confirmation. The password is removed,
    // not kept as blanks.
    QTest::newRow("back to empty") << u"first"_s << u"   "_s << QString() << Login::Change::Changed << QString();
}

void TestAuth::passwordChange()
{
    QFETCH(QString, oldTyped);
    QFETCH(QString, newTyped);
    QFETCH(QString, confirmTyped);
    QFETCH(Login::Change, expected);
    QFETCH(QString, nowAccepted);
    const int id = addUser(u"zhao"_s, u"first"_s);
    QCOMPARE(Login::changePassword(db(), id, oldTyped, newTyped, confirmTyped), expected);
    QCOMPARE(Login::logIn(db(), u"zhao"_s, nowAccepted), Result::LoggedIn);
    if (nowAccepted.isEmpty())
        QVERIFY(storedPassword(id).isEmpty());
}

void TestAuth::editingWithoutPasswordKeepsIt()
{
    const int id = addUser(u"qian"_s, u"pw"_s);
    const QString before = storedPassword(id);
    UserAdmin::UserRecord user = UserAdmin::loadUser(db(), id);
    user.userName = u"钱二"_s;
    // Nothing typed, or only blanks, means leaving the password as it is when an existing user is
    // saved. For a new user the same entry gives an empty password.
    for (const QString &typed : {QString(), u"   "_s})
        UserAdmin::saveUser(db(), user, UserAdmin::passwordEntry(typed), {});
    QCOMPARE(storedPassword(id), before);
    QCOMPARE(UserAdmin::loadUser(db(), id).userName, u"钱二"_s);
    QCOMPARE(Login::logIn(db(), u"qian"_s, u"pw"_s), Result::LoggedIn);
}

void TestAuth::sameLoginNameFindsFirstUser()
{
    const int first = addUser(u"same"_s, u"one"_s);
    addUser(u"same"_s, u"two"_s);
    QCOMPARE(Login::prepareLoginNames(db()), (QStringList{u"same"_s, u"same"_s}));
    // Only the first user of that name is tried. The second user's password is refused, although
    // it is correct for his own row.
    QCOMPARE(Login::logIn(db(), u"same"_s, u"two"_s), Result::WrongPassword);
    QCOMPARE(Login::logIn(db(), u"same"_s, u"one"_s), Result::LoggedIn);
    QCOMPARE(currentUser().CurrentUserID, first);
    QCOMPARE(Login::findValidUser(db(), u"same"_s), first);
    QCOMPARE(Login::findValidUser(db(), u"SAME"_s), 0); // names compare exactly
}

void TestAuth::invalidUsersCannotLogIn()
{
    const int id = addUser(u"gone"_s, QString());
    QVERIFY(UserAdmin::invalidateUser(db(), id));
    // The row still exists, but the answer is the same as for a name that was never there, even
    // though the empty password would match.
    QCOMPARE(Login::logIn(db(), u"gone"_s, QString()), Result::UnknownUser);
    // No valid user left: the administrator row is made.
    QCOMPARE(Login::prepareLoginNames(db()), QStringList{u"Admin"_s});
}

void TestAuth::rolesReplaceAndRightsFollow()
{
    const int purchase = addRole(u"采购"_s, {{13, false}});
    const int stock = addRole(u"库管"_s, {{1, false}, {8, false}});
    const int id = addUser(u"sun"_s, QString(), {purchase, stock});
    // User type 1 is passed so that the answer comes from the roles; type 0 would hold the rights
    // without them.
    auto has = [&](int right) { return HasRight(db(), id, 1, right); };
    QVERIFY(has(13) && has(1) && has(8) && !has(14));

    UserAdmin::UserRecord user = UserAdmin::loadUser(db(), id);
    // The choices replace the earlier roles: unchecking purchase removes right 13, while right 1
    // remains through stock.
    UserAdmin::saveUser(db(), user, QString(), {{purchase, QString(), false}, {stock, QString(), true}});
    QVERIFY(!has(13) && has(1));
    QCOMPARE(queryScalar(db(), u"Select Count(*) From UserRole Where UserID=:id"_s, {{u":id"_s, id}}).toInt(), 1);

    // An empty list is not read as "no change", as an empty password is. It takes away every role.
    UserAdmin::saveUser(db(), user, QString(), {}); // every role unchecked
    QCOMPARE(queryScalar(db(), u"Select Count(*) From UserRole Where UserID=:id"_s, {{u":id"_s, id}}).toInt(), 0);
    for (int right : {1, 8, 13, 28})
        QVERIFY(!has(right));

    // A deleted role grants nothing, though its UserRole rows stay.
    UserAdmin::saveUser(db(), user, QString(), {{stock, QString(), true}});
    // Deleting the role also deletes its RoleRight rows, so a UserRole row that still points to it
    // leads to no right.
    RoleAdmin::deleteRole(db(), stock);
    QVERIFY(!has(1));
    QCOMPARE(queryScalar(db(), u"Select Count(*) From RoleRight Where RoleID=:id"_s, {{u":id"_s, stock}}).toInt(), 0);
}

void TestAuth::viewPriceRight_data()
{
    QTest::addColumn<QList<bool>>("flagsOfRoles"); // ViewPriceRight of right 6 in each of his roles
    QTest::addColumn<bool>("expected");
    QTest::newRow("no role") << QList<bool>{} << false;
    QTest::newRow("one role without price") << QList<bool>{false} << false;
    QTest::newRow("one role with price") << QList<bool>{true} << true;
    // One role with the price flag is enough, even if another role holds the same right without
    // it.
    QTest::newRow("any role with price") << QList<bool>{false, true} << true;
}

void TestAuth::viewPriceRight()
{
    QFETCH(QList<bool>, flagsOfRoles);
    QFETCH(bool, expected);
    QList<int> roles;
    // Right 7 carries the price flag in each role. If the flag were not looked up for the right
    // asked about, the row with a single false would wrongly come out true.
    for (bool flag : flagsOfRoles)
        roles << addRole(u"r"_s + QString::number(roles.size()), {{6, flag}, {7, true}});
    const int id = addUser(u"zhou"_s, QString(), roles);
    QCOMPARE(HasViewPriceRight(db(), id, 1, 6), expected);
    // The right itself comes with any of the roles, whatever its price flag says.
    QCOMPARE(HasRight(db(), id, 1, 6), !flagsOfRoles.isEmpty());
    QVERIFY(!HasViewPriceRight(db(), id, 1, 8)); // no row at all
}

void TestAuth::priceFlagNeedsTheRight()
{
    // Role id 0 stands for a role not yet saved and still lists the rights to choose from,
    // starting with right 1.
    QList<RoleAdmin::RightChoice> choices = RoleAdmin::rightChoices(db(), 0);
    QVERIFY(choices.size() >= 28);
    QCOMPARE(choices.first().rightId, 1);
    for (RoleAdmin::RightChoice &choice : choices) {
        choice.isSel = choice.rightId == 6;
        choice.viewPriRight = choice.rightId == 6 || choice.rightId == 7; // 7: price without the right
    }
    const int role = RoleAdmin::saveRole(db(), {0, u"查看"_s, u"说明"_s}, choices);
    // A single row is expected. Right 7 was not checked, so its price flag is dropped when the
    // role is saved and reads back as false below.
    QSqlQuery rows = runBound(db(), u"Select RightID, ViewPriceRight From RoleRight Where RoleID=:id"_s, {{u":id"_s, role}});
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 6);
    QCOMPARE(rows.value(1).toInt(), 1);
    QVERIFY(!rows.next());

    const QList<RoleAdmin::RightChoice> reread = RoleAdmin::rightChoices(db(), role);
    for (const RoleAdmin::RightChoice &choice : reread) {
        QCOMPARE(choice.isSel, choice.rightId == 6);
        QCOMPARE(choice.viewPriRight, choice.rightId == 6);
    }
}

void TestAuth::administratorIsNeverInvalidated()
{
    Login::prepareLoginNames(db());
    const int admin = Login::findValidUser(db(), u"Admin"_s);
    // The refusal shows as a false result, and the administrator can still be found as a valid
    // user afterwards.
    QVERIFY(!UserAdmin::invalidateUser(db(), admin));
    QCOMPARE(Login::findValidUser(db(), u"Admin"_s), admin);
}

// No widgets are used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
