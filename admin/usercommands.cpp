#include "admin/admincommand.h"

#include "client/data/auth/login.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// Reads one line from standard input; at a terminal the typing is not echoed.
QString readSecretLine(bool *ok)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        QTextStream(stderr) << "new password: " << Qt::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    QString line = in.readLine();
    *ok = !line.isNull();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream(stderr) << "\n";
    }
    return line;
}

int setPassword(AdminContext &context)
{
    if (context.arguments.size() != 1)
        return fail(u"usage: set-password LOGINNAME (the password is read from standard input)"_s);
    const QString loginName = context.arguments.first();
    try {
        const int userId = Login::findValidUser(Database::connection(), loginName);
        if (userId == 0)
            return fail(u"no valid user has the login name "_s + loginName);
        bool ok = false;
        // Blanks around a password are never part of it: the login drops them too.
        const QString password = readSecretLine(&ok).trimmed();
        if (!ok)
            return fail(u"no password on standard input"_s);
        Login::storePassword(Database::connection(), userId, password);
    } catch (const DbError &error) {
        return fail(u"set-password failed: "_s + error.message());
    }
    QTextStream(stdout) << "password set for " << loginName << "\n";
    return 0;
}

} // namespace

QList<AdminCommand> userCommands()
{
    return {
        {u"set-password"_s, u"set-password LOGINNAME   store a new password (read from standard input) for the user"_s,
         true, setPassword},
    };
}
