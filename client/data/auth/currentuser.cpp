/*
 * Keeps the process's single login state, created on first use.
 */
#include "client/data/auth/currentuser.h"

CurrentUser &currentUser()
{
    static CurrentUser user;
    return user;
}

bool isFirstUser()
{
    // The id outlives a logout, so LoggedIn is tested too.
    return currentUser().LoggedIn && currentUser().CurrentUserID == 1;
}
