/*
 * Turns command-line ids into ledger postings, withdrawals and rebuilds. The table at the end
 * binds each command name to a ledger routine, mostly as a template argument of runPosting or
 * runDocument; both hand a lambda to forEachId, which parses the ids and calls the routine once
 * per id. Opening stock goes another way: runOpening gives the whole id list to one call. A
 * DbError thrown below is caught here and becomes one stderr line and exit code 1. The connection
 * must be open before a command here runs.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/billlistactions.h"
#include "client/data/documents/posteddocument.h"
#include "client/data/documents/shipmentbills.h"
#include "client/data/ledger/ledgeractions.h"

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Action = void (*)(const QSqlDatabase &, const LedgerContext &, int);

// The list's rule holds here too: only user 1 withdraws a stock-in bill.
void unpostStockBillChecked(const QSqlDatabase &db, const LedgerContext &context, int id)
{
    // Having the Action signature lets this wrapper stand as a template argument of runPosting, in
    // the place of LedgerActions::unpostStockBill itself.
    BillListActions::unpost(db, context, LedgerActions::unpostStockBill, id);
}

LedgerContext ledgerContext(const AdminContext &context)
{
    // Filled by position, so the user id and the date must keep the order of LedgerContext's
    // members.
    return {context.userId, context.today};
}

// Gives back the exit code 1, so a caller can report and leave in one return statement.
int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// Takes --skip-done out of the arguments; says whether it was there.
bool takeSkipDone(AdminContext &context)
{
    // Every occurrence goes, wherever it stands among the ids. This has to happen before parseIds,
    // which would refuse the flag as "not an id".
    return context.arguments.removeAll(u"--skip-done"_s) > 0;
}

// Parses every id first, so a typo stops the command before anything is posted.
bool parseIds(const QStringList &arguments, QList<int> *ids, QString *error)
{
    // A command without ids is an error, so a script whose id list came out empty does not pass as
    // a success.
    if (arguments.isEmpty()) {
        *error = u"give at least one id"_s;
        return false;
    }
    for (const QString &argument : arguments) {
        bool ok = false;
        const int id = argument.toInt(&ok);
        // toInt clears ok for text and for numbers beyond int; the second test refuses "0" and
        // "-3", which do parse.
        if (!ok || id <= 0) {
            *error = u"not an id: "_s + argument;
            return false;
        }
        // Ids are kept in the order given, repeats included, so "7 7" runs the action twice. On an
        // error the list may already hold the ids before the bad one; callers drop it.
        ids->append(id);
    }
    return true;
}

QString idList(const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out << QString::number(id);
    return out.join(u", "_s);
}

// Runs the action on each id in turn, each in its own transaction; stops at the first
// failure and says which ids were done before it. With --skip-done, ids whose document is
// already in the wanted state (isDone) are passed over.
int forEachId(AdminContext &context, const QString &what, const std::function<void(int)> &action,
              const std::function<bool(int)> &isDone = {})
{
    const bool skipDone = takeSkipDone(context);
    // An empty std::function tests as false. runDocument passes no isDone, so rebuild-goods
    // refuses the flag instead of ignoring it.
    if (skipDone && !isDone)
        return fail(u"--skip-done does not apply to this command"_s);
    QList<int> ids;
    QString error;
    if (!parseIds(context.arguments, &ids, &error))
        return fail(error);
    // Inside a script line the line is one transaction: nothing of it is kept on failure.
    const bool ownTransactions = !Transaction::isActive(Database::connection());
    // Holds only ids the action ran on; those passed over by --skip-done are not in it and so not
    // named in a failure message.
    QList<int> done;
    for (int id : ids) {
        try {
            // Asked just before each action, not once for the whole list, so the answer takes in
            // what earlier ids of the same run changed.
            if (skipDone && isDone(id))
                continue;
            action(id);
            done.append(id);
        } catch (const DbError &e) {
            // With ids 4 5 6 and a failure on 6, the message ends in "(done: 4, 5)"; if 4 fails,
            // it ends in "(none done before it)". A single id gets no such ending, and neither
            // does a run inside an outer transaction, where the earlier ids are not kept.
            QString message = what + u" "_s + QString::number(id) + u" failed: "_s + e.message();
            if (ids.size() > 1 && ownTransactions)
                message += done.isEmpty() ? u" (none done before it)"_s : u" (done: "_s + idList(done) + u")"_s;
            return fail(message);
        }
    }
    return 0;
}

// The routine is fixed at compile time, so each instance fits behind a captureless lambda in the
// command table.
template <Action action> int runDocument(AdminContext &context, const QString &what)
{
    const LedgerContext ledger = ledgerContext(context);
    return forEachId(context, what, [&](int id) { action(Database::connection(), ledger, id); });
}

// A posting (wanted = posted) or withdrawal (wanted = not posted) of a document kind.
template <Action action> int runPosting(AdminContext &context, const QString &what, const PostedDocument &doc, bool wanted)
{
    const LedgerContext ledger = ledgerContext(context);
    // The state check compares with wanted: a posting passes over ids already posted, a withdrawal
    // ids not posted. Both lambdas capture by reference, which holds because forEachId calls them
    // before it returns.
    return forEachId(context, what, [&](int id) { action(Database::connection(), ledger, id); },
                     [&](int id) { return isPosted(Database::connection(), doc, id) == wanted; });
}

// Opening rows are one selection in one transaction, as the window updates them: a
// refused row leaves every row as it was. Rows already in the wanted state are passed
// over (--skip-done is accepted and changes nothing).
int runOpening(AdminContext &context, bool post)
{
    // The answer is dropped on purpose; the call only keeps the flag away from parseIds.
    takeSkipDone(context);
    QList<int> ids;
    QString error;
    if (!parseIds(context.arguments, &ids, &error))
        return fail(error);
    const LedgerContext ledger = ledgerContext(context);
    try {
        if (post)
            LedgerActions::postOpeningStock(Database::connection(), ledger, ids);
        else
            LedgerActions::cancelOpeningStock(Database::connection(), ledger, ids);
    } catch (const DbError &e) {
        // Names the whole selection, since the one call fails for all the rows together.
        return fail(u"opening stock "_s + idList(ids) + u" failed, nothing changed: "_s + e.message());
    }
    return 0;
}

int rebuildAll(AdminContext &context)
{
    if (!context.arguments.isEmpty())
        return fail(u"rebuild-all takes no arguments"_s);
    // Progress is drawn only on a terminal, so a redirected stderr holds no carriage returns.
    const bool terminal = isatty(fileno(stderr));
    QTextStream err(stderr);
    try {
        LedgerActions::rebuildAll(Database::connection(), ledgerContext(context), [&](int done, int total) {
            // Writes at multiples of 50 and at the end: a total of 120 shows 50, 100 and 120. The
            // carriage return puts each count over the last one, and the newline comes only with
            // the final count.
            if (terminal && (done == total || done % 50 == 0)) {
                err << "\rrebuilding stock: " << done << "/" << total;
                if (done == total)
                    err << "\n";
                err.flush();
            }
        });
    } catch (const DbError &e) {
        // Ends the unfinished progress line so the error starts on its own. The flush must come
        // before fail, which writes to stderr through another stream and would otherwise overtake
        // the text buffered here.
        if (terminal)
            err << "\n";
        err.flush();
        return fail(u"rebuild-all failed: "_s + e.message());
    }
    return 0;
}

} // namespace

// The fields are name, usage, needsDatabase and run; createsDatabase keeps its default, false. The
// last argument of runPosting must match the routine: true for one that posts, false for one that
// withdraws, or --skip-done would pass over the wrong ids.
QList<AdminCommand> ledgerCommands()
{
    return {
        {u"post-stock-bill"_s, u"post-stock-bill ID...      post stock-in bills into stock (入库)"_s, true,
         [](AdminContext &c) { return runPosting<LedgerActions::postStockBill>(c, u"stock-in bill"_s, PostedDocuments::StockBill, true); }},
        {u"unpost-stock-bill"_s, u"unpost-stock-bill ID...    withdraw posted stock-in bills (取消入库)"_s, true,
         [](AdminContext &c) { return runPosting<unpostStockBillChecked>(c, u"stock-in bill"_s, PostedDocuments::StockBill, false); }},
        {u"post-shipment"_s, u"post-shipment ID...        post stock-out bills (出库)"_s, true,
         [](AdminContext &c) { return runPosting<ShipmentBills::postBill>(c, u"shipment"_s, PostedDocuments::Shipment, true); }},
        {u"unpost-shipment"_s, u"unpost-shipment ID...      withdraw posted stock-out bills (取消出库)"_s, true,
         [](AdminContext &c) { return runPosting<ShipmentBills::unpostBill>(c, u"shipment"_s, PostedDocuments::Shipment, false); }},
        {u"exec-move"_s, u"exec-move ID...            execute goods moves (执行)"_s, true,
         [](AdminContext &c) { return runPosting<LedgerActions::executeGoodsMove>(c, u"goods move"_s, PostedDocuments::GoodsMove, true); }},
        {u"cancel-move"_s, u"cancel-move ID...          cancel executed goods moves (取消执行)"_s, true,
         [](AdminContext &c) { return runPosting<LedgerActions::cancelGoodsMove>(c, u"goods move"_s, PostedDocuments::GoodsMove, false); }},
        {u"post-check"_s, u"post-check ID...           update stock from stock checks (更新库存)"_s, true,
         [](AdminContext &c) { return runPosting<LedgerActions::updateStockCheck>(c, u"stock check"_s, PostedDocuments::StockCheck, true); }},
        {u"unpost-check"_s, u"unpost-check ID...         cancel stock check updates (取消更新库存)"_s, true,
         [](AdminContext &c) { return runPosting<LedgerActions::cancelStockCheck>(c, u"stock check"_s, PostedDocuments::StockCheck, false); }},
        {u"post-opening"_s, u"post-opening INITID...     post opening stock rows as one selection (更新)"_s, true,
         [](AdminContext &c) { return runOpening(c, true); }},
        {u"unpost-opening"_s, u"unpost-opening INITID...   cancel opening stock rows as one selection (取消更新)"_s, true,
         [](AdminContext &c) { return runOpening(c, false); }},
        {u"rebuild-goods"_s, u"rebuild-goods GOODSID...   rebuild the stock of goods"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::rebuildGoods>(c, u"goods"_s); }},
        {u"rebuild-all"_s, u"rebuild-all                rebuild the whole stock ledger"_s, true, rebuildAll},
    };
}
