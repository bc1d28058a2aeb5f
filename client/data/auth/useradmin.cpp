/*
 * Reads users, departments and role checklists for the user windows and writes the edits back. A
 * user record and its checked roles go through saveUser together, while invalidateUser clears
 * IsValid, which drops the user from validUsers but leaves the row for loadUser to find. Missing
 * departments and types are normalised on the way in by readUser and on the way out by deptValue.
 * Callers pass typed passwords through passwordEntry before saveUser, which does not trim them
 * itself.
 */
#include "client/data/auth/useradmin.h"

#include "client/data/auth/login.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace UserAdmin {

namespace {
// The left join keeps users without a department, or whose department row is gone; their DeptName
// is null and becomes an empty string in the list.
const auto ValidUserList = uR"(
    Select A.UserID, A.UserName, A.LoginName, A.DeptID, A.UserType, B.DeptName
      From UserInfo A Left Join DeptInfo B On (A.DeptID=B.DeptID)
     Where A.IsValid=1 Order By A.UserID)"_s;

const auto InsertUser = uR"(
    Insert Into UserInfo (UserName, LoginName, DeptID, IsValid, UserType)
    Values (:name, :login, :dept, 1, 1))"_s;

// UserType and IsValid are left out, so saving an existing user neither changes his type nor makes
// an invalid user valid again, whatever the record holds.
const auto UpdateUser = uR"(
    Update UserInfo Set UserName=:name, LoginName=:login, DeptID=:dept Where UserID=:id)"_s;

constexpr int Administrator = 0;

UserRecord readUser(const QSqlQuery &query)
{
    UserRecord user;
    user.userId = query.value(u"UserID"_s).toInt();
    user.userName = query.value(u"UserName"_s).toString();
    user.loginName = query.value(u"LoginName"_s).toString();
    const QVariant dept = query.value(u"DeptID"_s);
    // The null has to be kept apart from a number, since toInt() would turn it into department 0.
    user.deptId = dept.isNull() ? QVariant() : QVariant(dept.toInt());
    const QVariant type = query.value(u"UserType"_s);
    // A row without a type reads as an ordinary user. Plain toInt() would give 0, the
    // administrator's type.
    user.userType = type.isNull() ? 1 : type.toInt();
    return user;
}

// Builds the value to bind for DeptID. A missing department becomes a null that still carries the
// integer type, so the driver binds it as a null integer and not as 0.
QVariant deptValue(const QVariant &deptId)
{
    return deptId.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(deptId.toInt());
}
} // namespace

QList<UserListRow> validUsers(const QSqlDatabase &db)
{
    QList<UserListRow> rows;
    QSqlQuery query = runForward(db, ValidUserList);
    while (query.next())
        rows.append({readUser(query), query.value(u"DeptName"_s).toString()});
    return rows;
}

UserRecord loadUser(const QSqlDatabase &db, int userId)
{
    QSqlQuery query = runForward(db, u"Select * From UserInfo Where UserID=:id"_s, {{u":id"_s, userId}});
    if (!query.next())
        throw DbError(u"用户不存在"_s);
    return readUser(query);
}

QList<Department> departments(const QSqlDatabase &db)
{
    QList<Department> list;
    QSqlQuery query = runForward(db, u"Select DeptID, DeptName from DeptInfo Order By DeptID"_s);
    while (query.next())
        list.append({query.value(0).toInt(), query.value(1).toString()});
    return list;
}

QList<RoleChoice> roleChoices(const QSqlDatabase &db, int userId)
{
    // The user's role ids are collected first, then each role is checked against them. For user id
    // 0, a user not saved yet, the list is normally empty and every role comes back unchecked.
    QList<int> own;
    {
        QSqlQuery query = runForward(db, u"Select RoleID From UserRole Where UserID=:id"_s, {{u":id"_s, userId}});
        while (query.next())
            own << query.value(0).toInt();
    }
    QList<RoleChoice> choices;
    QSqlQuery query = runForward(db, u"Select RoleID, RoleName From RoleInfo Order By RoleID"_s);
    while (query.next()) {
        const int roleId = query.value(0).toInt();
        choices.append({roleId, query.value(1).toString(), own.contains(roleId)});
    }
    return choices;
}

QString passwordEntry(const QString &typed)
{
    // An entry of blanks alone becomes empty, which saveUser takes as "keep the stored password".
    return typed.trimmed();
}

int saveUser(const QSqlDatabase &db, const UserRecord &user, const QString &newPassword,
             const QList<RoleChoice> &roles)
{
    Transaction tx(db);
    const QVariantMap values{{u":name"_s, user.userName}, {u":login"_s, user.loginName},
                             {u":dept"_s, deptValue(user.deptId)}};
    int userId = user.userId;
    // The id must be known before the password and the roles are stored, as both are keyed by it.
    // A new user whose id comes back as 0 is abandoned here, before commit.
    if (userId == 0) {
        QSqlQuery insert = runBound(db, InsertUser, values);
        userId = insert.lastInsertId().toInt();
        if (userId == 0)
            throw DbError(u"新用户的编号未能取得"_s, InsertUser);
    } else {
        QVariantMap update = values;
        update.insert(u":id"_s, userId);
        runBound(db, UpdateUser, update);
    }
    if (!newPassword.isEmpty())
        Login::storePassword(db, userId, newPassword);
    // Roles are replaced, not merged: a role missing from the list is lost just like an unchecked
    // one, so callers pass the full list from roleChoices.
    runBound(db, u"Delete From UserRole Where UserID=:id"_s, {{u":id"_s, userId}});
    for (const RoleChoice &role : roles) {
        if (role.isSel)
            runBound(db, u"Insert Into UserRole (UserID, RoleID) Values (:user, :role)"_s,
                     {{u":user"_s, userId}, {u":role"_s, role.roleId}});
    }
    tx.commit();
    return userId;
}

void renameUser(const QSqlDatabase &db, int userId, const QString &userName)
{
    runBound(db, u"Update UserInfo Set UserName=:name Where UserID=:id"_s, {{u":name"_s, userName}, {u":id"_s, userId}});
}

bool invalidateUser(const QSqlDatabase &db, int userId)
{
    Transaction tx(db);
    // The type is read inside the transaction, ahead of the update, and comes from the database so
    // that a stale record in a window cannot decide. A null type counts as ordinary, as in
    // readUser.
    const QVariant type = queryScalar(db, u"Select UserType From UserInfo Where UserID=:id"_s, {{u":id"_s, userId}});
    if (!type.isNull() && type.toInt() == Administrator)
        return false;
    runBound(db, u"Update UserInfo Set IsValid=0 Where UserID=:id"_s, {{u":id"_s, userId}});
    tx.commit();
    return true;
}

}
