/*
 * Checks logins and password changes against the valid rows of UserInfo. Every user lookup goes
 * through findRow, which takes a matching rule and copies the first fitting row into a UserRow.
 * The password is then judged by PasswordHash, and new values are written by storePassword alone.
 * A successful login fills the shared currentUser(); the refusals return before touching it.
 */
#include "client/data/auth/login.h"

#include "client/data/auth/currentuser.h"
#include "client/data/auth/passwordhash.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

#include <QSqlQuery>


using namespace Qt::Literals::StringLiterals;

namespace Login {

namespace {
// Users sharing a login name: the first in id order is the one that logs in.
const auto ValidUsers = u"Select * from UserInfo Where IsValid=1 Order By UserID"_s;

// Type 0 is the administrator. No password is set, so the first login is made with an empty one.
const auto AddAdministrator = uR"(
    Insert Into UserInfo (UserName, LoginName, UserType, IsValid) Values (:name, :login, 0, 1))"_s;

// Compares in the program and not in SQL, so case counts whatever the database's collation:
// "admin" does not find "Admin". The name is captured by value and stays valid inside the returned
// function.
auto byLoginName(const QString &loginName)
{
    return [loginName](const QSqlQuery &q) { return q.value(u"LoginName"_s).toString() == loginName; };
}

auto byId(int userId)
{
    return [userId](const QSqlQuery &q) { return q.value(u"UserID"_s).toInt() == userId; };
}

// The type defaults to 1 and not 0, so a row without a type does not gain administrator rights.
struct UserRow
{
    int userId = 0;
    QString userName;
    int deptId = 0;
    int userType = 1;
    QString password;
};

// Walks the valid users in id order and stops at the first match. When there is none it returns
// false and leaves *row as it was.
template <typename Match>
bool findRow(const QSqlDatabase &db, Match matches, UserRow *row)
{
    QSqlQuery query = runForward(db, ValidUsers);
    while (query.next()) {
        if (!matches(query))
            continue;
        row->userId = query.value(u"UserID"_s).toInt();
        row->userName = query.value(u"UserName"_s).toString();
        row->deptId = query.value(u"DeptID"_s).toInt();
        const QVariant type = query.value(u"UserType"_s);
        row->userType = type.isNull() ? 1 : type.toInt();
        row->password = query.value(u"PassWord"_s).toString();
        return true;
    }
    return false;
}
} // namespace

QStringList prepareLoginNames(const QSqlDatabase &db)
{
    QStringList names;
    {
        // The inner block ends this query before the insert below uses the same connection.
        QSqlQuery query = runForward(db, ValidUsers);
        while (query.next())
            names << query.value(u"LoginName"_s).toString();
    }
    if (names.isEmpty()) {
        runBound(db, AddAdministrator, {{u":name"_s, u"系统管理员"_s}, {u":login"_s, u"Admin"_s}});
        // Added by hand because the list was read before the insert.
        names << u"Admin"_s;
    }
    return names;
}

int findValidUser(const QSqlDatabase &db, const QString &loginName)
{
    UserRow row;
    return findRow(db, byLoginName(loginName), &row) ? row.userId : 0;
}

Result logIn(const QSqlDatabase &db, const QString &loginName, const QString &password)
{
    UserRow row;
    if (!findRow(db, byLoginName(loginName), &row))
        return Result::UnknownUser;
    const PasswordHash::Check check = PasswordHash::verify(row.password, password);
    // Only Mismatch refuses; a match in the old form goes on and is replaced by a hash just below.
    if (check == PasswordHash::Check::Mismatch)
        return Result::WrongPassword;
    // This is the one moment the plain password is at hand for hashing. It happens before
    // currentUser() is filled, so an error thrown here leaves the former login state unchanged.
    if (check == PasswordHash::Check::MatchOldForm)
        storePassword(db, row.userId, password);

    CurrentUser &user = currentUser();
    user.LoggedIn = true;
    user.CurrentUserName = row.userName;
    user.CurrentUserID = row.userId;
    user.CurrentDeptID = row.deptId;
    user.CurrentUserType = row.userType;
    {
        QSqlQuery dept = runForward(db, u"Select DeptName from DeptInfo Where DeptID=:id"_s, {{u":id"_s, row.deptId}});
        if (dept.next())
            user.CurrentDeptName = dept.value(0).toString();
    }
    {
        QSqlQuery company = runForward(db, u"Select ShortName from CompanyInfo"_s);
        if (company.next())
            user.CompanyShortName = company.value(0).toString();
    }
    return Result::LoggedIn;
}

// The checks run in a fixed order and the first failure is the result: with a wrong old password
// and a differing confirmation, OldPasswordWrong is returned.
Change changePassword(const QSqlDatabase &db, int userId, const QString &oldPassword,
                      const QString &newPassword, const QString &confirmation)
{
    UserRow row;
    if (!findRow(db, byId(userId), &row))
        return Change::UnknownUser;
    if (PasswordHash::verify(row.password, oldPassword.trimmed()) == PasswordHash::Check::Mismatch)
        return Change::OldPasswordWrong;
    if (newPassword.trimmed() != confirmation.trimmed())
        return Change::ConfirmationDiffers;
    // Stored without outer blanks, so " abc " is saved as "abc". logIn does not trim, so its
    // caller must pass the password in that form.
    storePassword(db, userId, newPassword.trimmed());
    return Change::Changed;
}

void storePassword(const QSqlDatabase &db, int userId, const QString &password)
{
    runBound(db, u"Update UserInfo Set PassWord=:password Where UserID=:id"_s,
             {{u":password"_s, PasswordHash::hash(password)}, {u":id"_s, userId}});
}

}
