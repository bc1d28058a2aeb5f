/*
 * Answers permission questions by querying the role tables on each call, so a changed grant counts
 * at the next check without a new login. The short overloads take the id and type from
 * currentUser() and the process connection, then pass them to the full ones. Those let the
 * administrator type through before any SQL runs.
 */
#include "client/data/auth/rights.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {
const auto RightOfUser = uR"(
    Select RightID From RoleRight Where RoleID in (Select T2.RoleID From UserInfo T1,UserRole T2
     Where T1.UserID=T2.UserID And T1.UserID=:userId) And RightID=:rightId)"_s;

// Sum folds several roles into one value: flags 0 and 1 give 1, which grants. With no matching row
// it yields null, which the caller treats as a refusal.
const auto ViewPriceOfUser = uR"(
    Select Sum(ViewPriceRight) As HasRight From RoleRight Where RoleID in (Select T2.RoleID
     From UserInfo T1,UserRole T2 Where T1.UserID=T2.UserID And T1.UserID=:userId) And RightID=:rightId)"_s;

constexpr int Administrator = 0;
}

bool HasRight(const QSqlDatabase &db, int userId, int userType, int rightId)
{
    if (userType == Administrator)
        return true;
    QSqlQuery query = runForward(db, RightOfUser, {{u":userId"_s, userId}, {u":rightId"_s, rightId}});
    return query.next();
}

bool HasRight(int rightId)
{
    const CurrentUser &user = currentUser();
    return HasRight(Database::connection(), user.CurrentUserID, user.CurrentUserType, rightId);
}

bool HasViewPriceRight(const QSqlDatabase &db, int userId, int userType, int rightId)
{
    if (userType == Administrator)
        return true;
    const QVariant sum = queryScalar(db, ViewPriceOfUser, {{u":userId"_s, userId}, {u":rightId"_s, rightId}});
    return !sum.isNull() && sum.toDouble() > 0;
}

bool HasViewPriceRight(int rightId)
{
    const CurrentUser &user = currentUser();
    return HasViewPriceRight(Database::connection(), user.CurrentUserID, user.CurrentUserType, rightId);
}
