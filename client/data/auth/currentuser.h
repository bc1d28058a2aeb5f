#pragma once

#include <QString>

// Who is logged in on this client. Empty before the first login; a login replaces every
// value, a logout only clears LoggedIn (bills made afterwards still need a user id).
struct CurrentUser
{
    int CurrentUserID = 0;
    QString CurrentUserName;
    int CurrentDeptID = 0;
    QString CurrentDeptName;
    int CurrentUserType = -1; // 0: system administrator, who has every right
    QString CompanyShortName; // printed as the company name on bills
    bool LoggedIn = false;
};

// The one set of current-user values of the process.
CurrentUser &currentUser();

// The user whose id is 1 alone may cancel postings and initialise the data.
bool isFirstUser();
