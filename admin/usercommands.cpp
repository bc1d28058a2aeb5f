#include "admin/admincommand.h"

#include "client/data/auth/login.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"

#include <QStringDecoder>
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

// Reads one line of bytes from standard input; at a terminal the typing is not echoed.
// The bytes are kept as they came, so that text in another encoding can be told apart
// from UTF-8 instead of being turned into replacement characters.
QByteArray readSecretLine(bool *ok)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    const bool quiet = terminal && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        QTextStream(stderr) << "new password: " << Qt::flush;
        termios noEcho = saved;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    QByteArray line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.append(char(c));
    *ok = c == '\n' || !line.isEmpty();
    if (line.endsWith('\r'))
        line.chop(1);
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream(stderr) << "\n";
    }
    return line;
}

int setPassword(AdminContext &context)
{
    QStringList arguments = context.arguments;
    // Removing a password is said on purpose, never by an empty line.
    const bool empty = arguments.removeAll(u"--empty"_s) > 0;
    if (arguments.size() != 1 || arguments.first().startsWith(u"--"_s))
        return fail(u"usage: set-password [--empty] LOGINNAME (the password is read from standard input; "
                    "--empty removes it)"_s);
    const QString loginName = arguments.first();
    try {
        const int userId = Login::findValidUser(Database::connection(), loginName);
        if (userId == 0)
            return fail(u"no valid user has the login name "_s + loginName);
        QString password;
        if (!empty) {
            bool ok = false;
            const QByteArray bytes = readSecretLine(&ok);
            if (!ok)
                return fail(u"no password on standard input"_s);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(bytes);
            if (utf8.hasError() || decoded.contains(QChar(0)))
                return fail(u"the password is not valid UTF-8 text: nothing changed (set the terminal to UTF-8)"_s);
            // Blanks around a password are never part of it: the login drops them too.
            password = decoded.trimmed();
            if (password.isEmpty())
                return fail(u"the password is empty: nothing changed (to remove the password, use set-password --empty "_s
                            + loginName + u')');
        }
        Login::storePassword(Database::connection(), userId, password);
    } catch (const DbError &error) {
        return fail(u"set-password failed: "_s + error.message());
    }
    QTextStream(stdout) << (empty ? "password removed for " : "password set for ") << loginName << "\n";
    return 0;
}

} // namespace

QList<AdminCommand> userCommands()
{
    return {
        {u"set-password"_s,
         u"set-password [--empty] LOGINNAME   store a new password (read from standard input) for the user; "
         "--empty removes it"_s,
         true, setPassword},
    };
}
