/*
 * Empties the business data on explicit request. dataInit takes the options it knows out of the
 * argument list, refuses whatever is left, insists on the confirmation and only then turns to
 * DatabaseBackup and DataInit.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/maintenance/databasebackup.h"
#include "client/data/maintenance/datainit.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// Nothing is deleted without --yes; --backup FILE saves a copy first and stops when it
// cannot be made.
int dataInit(AdminContext &context)
{
    QStringList arguments = context.arguments;
    const bool confirmed = arguments.removeAll(u"--yes"_s) > 0;
    QString backupPath;
    const qsizetype backupAt = arguments.indexOf(u"--backup"_s);
    if (backupAt >= 0) {
        // --yes is already out of the list, so data-init --backup --yes ends here instead of
        // taking --yes as the file name.
        if (backupAt + 1 >= arguments.size())
            return fail(u"--backup needs a file"_s);
        backupPath = arguments.at(backupAt + 1);
        arguments.remove(backupAt, 2);
    }
    // Only the first --backup and its file were removed, so a second one is refused here as well.
    if (!arguments.isEmpty())
        return fail(u"data-init takes only --yes and --backup FILE"_s);
    if (!confirmed)
        return fail(u"data-init deletes every document, the stock ledger and the journal; give --yes to go ahead"_s);
    try {
        if (!backupPath.isEmpty())
            DatabaseBackup::save(Database::connection(), Database::settings(), backupPath);
        DataInit::run(Database::connection(), context.userId);
    } catch (const Refusal &refusal) {
        // Handlers are tried in order, so a Refusal gets this wording even if it could also be
        // caught as a DbError.
        return fail(u"data-init refused: "_s + refusal.message());
    } catch (const DbError &e) {
        return fail(u"data-init failed, nothing changed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> systemCommands()
{
    return {
        {u"data-init"_s, u"data-init --yes [--backup FILE]  empty documents, stock and journal (数据初始化), user 1 only"_s,
         true, dataInit},
    };
}
