/*
 * Reads the global options, finds the command by name, opens the database if the command asks for
 * it, and returns the command's exit code. Options stand before the command name; the words after
 * it go to the command unread. The environment and the system date give defaults that the options
 * replace.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order here is the order of the help text. main runs the first entry whose name matches, so
// names have to be unique across the areas.
QList<AdminCommand> allCommands()
{
    return schemaCommands() + userCommands() + ledgerCommands() + pointsCommands() + moneyCommands() + systemCommands() + stockCommands() + reportCommands() + scriptCommands();
}

// Gives exit code 2, which sets a help request or a missing command apart from the 1 of fail.
int usage(const QList<AdminCommand> &commands)
{
    QTextStream err(stderr);
    err << "usage: pelda-admin [--db CONNSTR] [--user USERID] [--today YYYY-MM-DD] COMMAND [ARGS...]\n"
           "The connection string may also come from the PELDA_DB environment variable.\n"
           "Posting and withdrawing commands take --skip-done to pass over documents already in the wanted state.\n"
           "\ncommands:\n";
    for (const AdminCommand &c : commands)
        err << "  " << c.usage << "\n";
    return 2;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<AdminCommand> commands = allCommands();

    AdminContext context;
    context.connectionString = qEnvironmentVariable("PELDA_DB");
    context.today = QDate::currentDate();
    QStringList args = app.arguments().mid(1);
    // Stops at the first word without "--", which is the command. In "--user 3 post-check 8
    // --skip-done" only --user is read here.
    while (!args.isEmpty() && args.first().startsWith(u"--"_s)) {
        const QString option = args.takeFirst();
        // Tested before a value is asked for, since --help has none.
        if (option == u"--help"_s)
            return usage(commands);
        if (args.isEmpty())
            return fail(option + u" needs a value"_s);
        const QString value = args.takeFirst();
        if (option == u"--db"_s) {
            context.connectionString = value;
        } else if (option == u"--user"_s) {
            bool ok = false;
            context.userId = value.toInt(&ok);
            if (!ok || context.userId <= 0)
                return fail(u"--user takes a positive user id"_s);
        } else if (option == u"--today"_s) {
            context.today = QDate::fromString(value, u"yyyy-MM-dd"_s);
            if (!context.today.isValid())
                return fail(u"--today takes a date as YYYY-MM-DD"_s);
        } else {
            return fail(u"unknown option "_s + option);
        }
    }
    if (args.isEmpty())
        return usage(commands);

    const QString name = args.takeFirst();
    context.arguments = args;
    for (const AdminCommand &command : commands) {
        if (command.name != name)
            continue;
        // A command with needsDatabase false runs without a connection and may open one itself, as
        // report does.
        if (command.needsDatabase) {
            if (context.connectionString.isEmpty())
                return fail(u"no database: give --db CONNSTR or set PELDA_DB"_s);
            QString error;
            const auto missing = command.createsDatabase ? Database::MissingFile::Create : Database::MissingFile::Refuse;
            if (!Database::open(context.connectionString, &error, missing))
                return fail(u"cannot open the database: "_s + error);
        }
        const int code = command.run(context);
        // Reached after a failed command too, and also closes a connection that the command
        // opened.
        Database::close();
        return code;
    }
    return fail(u"unknown command "_s + name);
}
