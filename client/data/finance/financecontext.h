#pragma once

#include <QDate>
#include <QSqlDatabase>

#include <optional>

// Who books money and which day it is for the client: automatic entries are dated with
// the client's day.
namespace Finance {

struct Context
{
    int userId = 1;
    QDate today = QDate::currentDate();
    // The user's type when his rights are to be checked: a window's action. Empty for the
    // callers that carry their own authority: pelda-admin (the database's owner) and the
    // postings, whose bill right was checked by the bill routine.
    std::optional<int> userType;

    // The logged-in user of this client, rights checked.
    static Context ofCurrentUser();
};

// Refuses ("您没有该功能的使用权限!") when the context's user lacks the right of that
// function (RightId). The routines check before they change anything, so a shortcut or a
// script cannot go around a disabled button.
void requireRight(const QSqlDatabase &db, const Context &context, int rightId);

}
