/*
 * Runs a script of admin commands from a file or standard input. runScript reads it line by line,
 * parseLine turns a line into a command name and an AdminContext derived from the one the script
 * was started with, and the command found under that name runs inside a Transaction. Each command
 * line ends in a code, and a code other than 0 counts as a failure. Messages go to standard error
 * through fail().
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/transaction.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns 1 so that it can serve as an exit code; where runScript drops the result, code already
// holds a failing value.
int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// One line of a script as a command and its context: --user and --today may follow the
// command name and hold for that line only.
bool parseLine(const QString &line, const AdminContext &base, QString *name, AdminContext *context, QString *error)
{
    QStringList words = QProcess::splitCommand(line);
    *name = words.takeFirst();
    *context = base;
    // The copy of base still holds the arguments of run itself, such as the script's file name,
    // which must not reach the command.
    context->arguments.clear();
    // The two options may stand anywhere after the name: set-password --user 3 clerk gives the one
    // argument clerk and userId 3, with today left as in base.
    while (!words.isEmpty()) {
        const QString word = words.takeFirst();
        if (word != u"--user"_s && word != u"--today"_s) {
            context->arguments << word;
            continue;
        }
        if (words.isEmpty()) {
            *error = word + u" needs a value"_s;
            return false;
        }
        const QString value = words.takeFirst();
        if (word == u"--user"_s) {
            bool ok = false;
            context->userId = value.toInt(&ok);
            if (!ok || context->userId <= 0) {
                *error = u"--user takes a positive user id"_s;
                return false;
            }
        } else {
            context->today = QDate::fromString(value, u"yyyy-MM-dd"_s);
            if (!context->today.isValid()) {
                *error = u"--today takes a date as YYYY-MM-DD"_s;
                return false;
            }
        }
    }
    return true;
}

// Runs one command per line in this process and its one connection, each line in a
// transaction of its own; stops at the first line that fails unless --keep-going.
int runScript(AdminContext &context)
{
    QStringList arguments = context.arguments;
    const bool keepGoing = arguments.removeAll(u"--keep-going"_s) > 0;
    if (arguments.size() != 1)
        return fail(u"run takes one file, or - for standard input"_s);
    QFile file;
    const bool opened = arguments.first() == u"-"_s ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)
                                                   : (file.setFileName(arguments.first()), file.open(QIODevice::ReadOnly | QIODevice::Text));
    if (!opened)
        return fail(u"cannot read "_s + arguments.first() + u": "_s + file.errorString());

    // Names are looked up in these lists, so a command that is to work in scripts must be in one
    // of them.
    const QList<AdminCommand> commands = schemaCommands() + userCommands() + ledgerCommands() + pointsCommands();
    const QSqlDatabase db = Database::connection();
    QTextStream in(&file);
    int lineNumber = 0, failures = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before blank lines and # lines are skipped, so the number in a message matches
        // the line in the file.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = u"line "_s + QString::number(lineNumber);
        QString name, error;
        AdminContext lineContext;
        // Stays 1 unless a command runs and returns something else, so a bad option or an unknown
        // name counts as a failure too.
        int code = 1;
        if (!parseLine(line, context, &name, &lineContext, &error)) {
            fail(where + u": "_s + error);
        } else {
            const auto command = std::find_if(commands.cbegin(), commands.cend(),
                                              [&name](const AdminCommand &c) { return c.name == name; });
            if (command == commands.cend() || !command->needsDatabase) {
                fail(where + u": "_s + (command == commands.cend() ? u"unknown command "_s : u"not allowed in a script: "_s) + name);
            } else {
                try {
                    Transaction tx(db);
                    code = command->run(lineContext);
                    // Only code 0 reaches commit(). On another code, or when a DbError is thrown,
                    // tx goes out of scope uncommitted before the failure is reported.
                    if (code == 0)
                        tx.commit();
                } catch (const DbError &e) {
                    code = fail(e.message());
                }
                if (code != 0)
                    fail(where + u" failed and changed nothing: "_s + line);
            }
        }
        if (code != 0) {
            ++failures;
            if (!keepGoing)
                return 1;
        }
    }
    if (failures > 0)
        return fail(QString::number(failures) + u" line(s) failed"_s);
    return 0;
}

} // namespace

QList<AdminCommand> scriptCommands()
{
    return {
        {u"run"_s, u"run FILE|- [--keep-going]   one command per line, each line its own transaction"_s, true, runScript},
    };
}
