#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Logging in and changing one's own password. Routines take the connection; errors throw
// DbError. Passwords reach them already trimmed where the rules say so.
namespace Login {

// The login names of the valid users in the order of their ids. When there is no valid
// user at all, first adds the administrator "Admin" (name "系统管理员", no password).
QStringList prepareLoginNames(const QSqlDatabase &db);

enum class Result { UnknownUser, WrongPassword, LoggedIn };
// Checks the password of the first valid user with exactly that login name. On success
// fills currentUser() (department and company name only when found) and, for a password
// still in the old reversible form, stores it hashed.
Result logIn(const QSqlDatabase &db, const QString &loginName, const QString &password);

enum class Change { UnknownUser, OldPasswordWrong, ConfirmationDiffers, Changed };
// The password dialog: blanks around each entry are dropped before comparing and storing.
Change changePassword(const QSqlDatabase &db, int userId, const QString &oldPassword,
                      const QString &newPassword, const QString &confirmation);

// Stores `password` (as given) hashed for the user; an empty password is stored empty.
void storePassword(const QSqlDatabase &db, int userId, const QString &password);

// The id of the first valid user with exactly that login name, 0 when there is none.
int findValidUser(const QSqlDatabase &db, const QString &loginName);

}
