#pragma once

#include <QSqlDatabase>

// Whether the current user may use a function: the administrator always, anyone else when
// one of his roles has a RoleRight row for it. Errors throw DbError.
bool HasRight(int rightId);
bool HasRight(const QSqlDatabase &db, int userId, int userType, int rightId);

// Whether the current user may see cost prices in the window of that right: some role of
// his grants the right with ViewPriceRight set.
bool HasViewPriceRight(int rightId);
bool HasViewPriceRight(const QSqlDatabase &db, int userId, int userType, int rightId);
