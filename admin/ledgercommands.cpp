#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/ledger/ledgeractions.h"

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Action = void (*)(const QSqlDatabase &, const LedgerContext &, int);

LedgerContext ledgerContext(const AdminContext &context)
{
    return {context.userId, context.today};
}

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// Parses every id first, so a typo stops the command before anything is posted.
bool parseIds(const QStringList &arguments, QList<int> *ids, QString *error)
{
    if (arguments.isEmpty()) {
        *error = u"give at least one id"_s;
        return false;
    }
    for (const QString &argument : arguments) {
        bool ok = false;
        const int id = argument.toInt(&ok);
        if (!ok || id <= 0) {
            *error = u"not an id: "_s + argument;
            return false;
        }
        ids->append(id);
    }
    return true;
}

// Runs the action on each id in turn, each in its own transaction; stops at the first failure.
int forEachId(AdminContext &context, const QString &what, const std::function<void(int)> &action)
{
    QList<int> ids;
    QString error;
    if (!parseIds(context.arguments, &ids, &error))
        return fail(error);
    for (int id : ids) {
        try {
            action(id);
        } catch (const DbError &e) {
            return fail(what + u" "_s + QString::number(id) + u" failed: "_s + e.message());
        }
    }
    return 0;
}

template <Action action> int runDocument(AdminContext &context, const QString &what)
{
    const LedgerContext ledger = ledgerContext(context);
    return forEachId(context, what, [&](int id) { action(Database::connection(), ledger, id); });
}

int postOpening(AdminContext &context)
{
    const LedgerContext ledger = ledgerContext(context);
    return forEachId(context, u"opening stock"_s, [&](int id) {
        LedgerActions::postOpeningStock(Database::connection(), ledger, {id});
    });
}

int unpostOpening(AdminContext &context)
{
    const LedgerContext ledger = ledgerContext(context);
    return forEachId(context, u"opening stock"_s, [&](int id) {
        LedgerActions::cancelOpeningStock(Database::connection(), ledger, {id});
    });
}

int rebuildAll(AdminContext &context)
{
    if (!context.arguments.isEmpty())
        return fail(u"rebuild-all takes no arguments"_s);
    const bool terminal = isatty(fileno(stderr));
    QTextStream err(stderr);
    try {
        LedgerActions::rebuildAll(Database::connection(), ledgerContext(context), [&](int done, int total) {
            if (terminal && (done == total || done % 50 == 0)) {
                err << "\rrebuilding stock: " << done << "/" << total;
                if (done == total)
                    err << "\n";
                err.flush();
            }
        });
    } catch (const DbError &e) {
        if (terminal)
            err << "\n";
        err.flush();
        return fail(u"rebuild-all failed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> ledgerCommands()
{
    return {
        {u"post-stock-bill"_s, u"post-stock-bill ID...      post stock-in bills into stock (入库)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::postStockBill>(c, u"stock-in bill"_s); }},
        {u"unpost-stock-bill"_s, u"unpost-stock-bill ID...    withdraw posted stock-in bills (取消入库)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::unpostStockBill>(c, u"stock-in bill"_s); }},
        {u"post-shipment"_s, u"post-shipment ID...        post stock-out bills (出库)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::postShipment>(c, u"shipment"_s); }},
        {u"unpost-shipment"_s, u"unpost-shipment ID...      withdraw posted stock-out bills (取消出库)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::unpostShipment>(c, u"shipment"_s); }},
        {u"exec-move"_s, u"exec-move ID...            execute goods moves (执行)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::executeGoodsMove>(c, u"goods move"_s); }},
        {u"cancel-move"_s, u"cancel-move ID...          cancel executed goods moves (取消执行)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::cancelGoodsMove>(c, u"goods move"_s); }},
        {u"post-check"_s, u"post-check ID...           update stock from stock checks (更新库存)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::updateStockCheck>(c, u"stock check"_s); }},
        {u"unpost-check"_s, u"unpost-check ID...         cancel stock check updates (取消更新库存)"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::cancelStockCheck>(c, u"stock check"_s); }},
        {u"post-opening"_s, u"post-opening INITID...     post opening stock rows (更新)"_s, true, postOpening},
        {u"unpost-opening"_s, u"unpost-opening INITID...   cancel opening stock rows (取消更新)"_s, true, unpostOpening},
        {u"rebuild-goods"_s, u"rebuild-goods GOODSID...   rebuild the stock of goods"_s, true,
         [](AdminContext &c) { return runDocument<LedgerActions::rebuildGoods>(c, u"goods"_s); }},
        {u"rebuild-all"_s, u"rebuild-all                rebuild the whole stock ledger"_s, true, rebuildAll},
    };
}
