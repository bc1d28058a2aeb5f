/*
 * Builds a context from the logged-in user and stops a routine whose user lacks the needed right.
 */
#include "client/data/finance/financecontext.h"

#include "client/data/auth/currentuser.h"
#include "client/data/auth/rights.h"
#include "client/data/db/refusal.h"

using namespace Qt::Literals::StringLiterals;

namespace Finance {

Context Context::ofCurrentUser()
{
    const CurrentUser &user = currentUser();
    Context context;
    context.userId = user.CurrentUserID;
    context.userType = user.CurrentUserType;
    return context;
}

void requireRight(const QSqlDatabase &db, const Context &context, int rightId)
{
    // The test for a set userType must come first: it guards the dereference, and lets a context
    // without one pass unchecked.
    if (context.userType && !HasRight(db, context.userId, *context.userType, rightId))
        throw Refusal(u"您没有该功能的使用权限!"_s);
}

}
