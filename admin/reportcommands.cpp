/*
 * Writes a named report as CSV on stdout, or lists the reports. The report's declaration supplies
 * the filter boxes and their starting values, the options then overwrite single boxes, and the CSV
 * is written once no required value is missing. The command opens the connection itself, and only
 * after the name is known to be good, so --list and a mistyped name need no database.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/reports/reportdeclaration.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// report NAME [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--set BOX=VALUE ...] | report --list
int report(AdminContext &context)
{
    QStringList args = context.arguments;
    QTextStream out(stdout);
    // Matches only when --list is the sole argument, and returns before a connection string is
    // asked for.
    if (args == QStringList{u"--list"_s}) {
        Reports::writeList(out);
        return 0;
    }
    if (args.isEmpty() || args.first().startsWith(u"--"_s))
        return fail(u"report takes a report name (report --list names them)"_s);
    const Reports::ReportDeclaration *declaration = Reports::findReport(args.takeFirst());
    // The name has already been taken out of args, so the message reads it from the untouched
    // context.
    if (!declaration)
        return fail(u"unknown report "_s + context.arguments.first() + u" (report --list names them)"_s);

    // main skips its own check and opening because this command has needsDatabase false. main
    // still closes the connection after the command returns.
    if (context.connectionString.isEmpty())
        return fail(u"no database: give --db CONNSTR or set PELDA_DB"_s);
    QString error;
    if (!Database::open(context.connectionString, &error, Database::MissingFile::Refuse))
        return fail(u"cannot open the database: "_s + error);
    try {
        const QSqlDatabase db = Database::connection();
        // The boxes start as the window opens them on the day pelda-admin runs for.
        Reports::ReportValues values = Reports::initialValues(*declaration, db, context.today);
        while (!args.isEmpty()) {
            const QString option = args.takeFirst();
            if (args.isEmpty())
                return fail(option + u" needs a value"_s);
            const QString value = args.takeFirst();
            const Reports::ReportFilter *box = nullptr;
            QString assignment;
            if (option == u"--from"_s || option == u"--to"_s) {
                // --from and --to are short forms that find the box by its role; the value then
                // goes through the same setValue as --set.
                box = option == u"--from"_s ? Reports::fromFilter(*declaration) : Reports::toFilter(*declaration);
                if (!box)
                    return fail(declaration->name + u" has no date range for "_s + option);
                if (!Reports::setValue(*declaration, values, box->caption, value, &error))
                    return fail(error);
            } else if (option == u"--set"_s) {
                const qsizetype eq = value.indexOf(u'=');
                // Refuses both a missing "=" (-1) and an empty box name (0). Only the first "="
                // splits, so "A=b=c" sets box A to "b=c", and "A=" passes an empty value.
                if (eq <= 0)
                    return fail(u"--set takes BOX=VALUE"_s);
                if (!Reports::setValue(*declaration, values, value.left(eq), value.mid(eq + 1), &error))
                    return fail(error);
            } else {
                return fail(u"unknown option "_s + option);
            }
        }
        // Checked after the whole loop, since a later option may still fill a required box.
        const QString missing = Reports::missingValue(*declaration, values);
        if (!missing.isEmpty())
            return fail(missing);
        Reports::writeCsv(out, db, *declaration, values);
    } catch (const DbError &e) {
        return fail(u"report failed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> reportCommands()
{
    return {
        {u"report"_s,
         u"report NAME [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--set BOX=VALUE ...] | report --list   a report as CSV"_s,
         false, report},
    };
}
