#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Users and their roles. Users are never removed, only made invalid; the administrator row
// (UserType 0) keeps everything but its name. Each save is one transaction; errors throw DbError.
namespace UserAdmin {

struct UserRecord
{
    int userId = 0; // 0 for a user not saved yet
    QString userName;
    QString loginName;
    QVariant deptId; // null: no department
    int userType = 1;
};

struct RoleChoice
{
    int roleId = 0;
    QString roleName;
    bool isSel = false;
};

// The valid users in id order, with the name of their department.
struct UserListRow
{
    UserRecord user;
    QString deptName;
};
QList<UserListRow> validUsers(const QSqlDatabase &db);
UserRecord loadUser(const QSqlDatabase &db, int userId);

struct Department
{
    int deptId = 0;
    QString deptName;
};
QList<Department> departments(const QSqlDatabase &db);

// Every role, those of the user (0: none) checked.
QList<RoleChoice> roleChoices(const QSqlDatabase &db, int userId);

// Inserts or updates the user, stores `newPassword` hashed unless it is empty (an empty
// entry keeps the stored password) and replaces his roles by the checked ones.
// A new user is an ordinary, valid user. Returns the user's id.
int saveUser(const QSqlDatabase &db, const UserRecord &user, const QString &newPassword,
             const QList<RoleChoice> &roles);

// Only the name of the administrator may change.
void renameUser(const QSqlDatabase &db, int userId, const QString &userName);

// False (and nothing changed) for the administrator.
bool invalidateUser(const QSqlDatabase &db, int userId);

// The password entry of the user editor: blanks around it are dropped, since the login
// drops them from what is typed and could never match them.
QString passwordEntry(const QString &typed);

}
