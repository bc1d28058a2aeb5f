/*
 * Prints stock lists as CSV on standard output. Both commands follow the same path: the arguments
 * fill a filter, the user's right to see prices is looked up and stored in it, and the filter then
 * yields the query whose result StockLists::writeCsv writes out. Bad arguments end a command
 * before the connection is asked for; these and database errors give exit code 1 with a message on
 * standard error.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/stock/stocklists.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// Accepts whole numbers above 0: 12 passes, while 0, -3 and 12a do not. *id is written even on
// failure, so callers must stop when this returns false.
bool positiveId(const QString &text, int *id)
{
    bool ok = false;
    *id = text.toInt(&ok);
    return ok && *id > 0;
}

// The filter boxes of the summary window, by field name or caption.
bool setBox(StockLists::SummaryFilter &filter, const QString &assignment, QString *error)
{
    const qsizetype eq = assignment.indexOf(u'=');
    // indexOf gives -1 without an equals sign and 0 when the name before it is empty; both are
    // refused. Only the first sign splits, so GoodsName=a=b sets goodsName to a=b.
    if (eq <= 0) {
        *error = u"--set takes BOX=VALUE"_s;
        return false;
    }
    const QString box = assignment.left(eq);
    const QString value = assignment.mid(eq + 1);
    if (box == u"GoodsName"_s || box == u"商品名称"_s) {
        filter.goodsName = value;
    } else if (box == u"GoodCode"_s || box == u"商品编码"_s) {
        filter.goodCode = value;
    } else if (box == u"ShowZero"_s || box == u"显示库存为0的记录"_s) {
        if (value != u"1"_s && value != u"0"_s) {
            *error = u"ShowZero takes 1 or 0"_s;
            return false;
        }
        filter.showZero = value == u"1"_s;
    } else {
        *error = u"unknown box "_s + box + u" (GoodsName, GoodCode, ShowZero)"_s;
        return false;
    }
    return true;
}

int stockSummary(AdminContext &context)
{
    StockLists::SummaryFilter filter;
    QStringList args = context.arguments;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // Every option here takes a value, so a lone last word is refused before its name is
        // looked at.
        if (args.isEmpty())
            return fail(option + u" needs a value"_s);
        const QString value = args.takeFirst();
        QString error;
        if (option == u"--storage"_s) {
            if (!positiveId(value, &filter.storageId))
                return fail(u"--storage takes a storage id"_s);
        } else if (option == u"--set"_s) {
            if (!setBox(filter, value, &error))
                return fail(error);
        } else {
            return fail(u"unknown option "_s + option);
        }
    }
    try {
        const QSqlDatabase db = Database::connection();
        // Must come before the query and the columns are built: both depend on withPrices and so
        // agree with each other.
        filter.withPrices = StockLists::mayViewPrices(db, context.userId, StockLists::SummaryRight);
        QTextStream out(stdout);
        StockLists::writeCsv(out, db, StockLists::summaryQuery(filter), StockLists::summaryColumns(filter.withPrices),
                             u"A.GoodsID"_s);
    } catch (const DbError &e) {
        return fail(u"stock-summary failed: "_s + e.message());
    }
    return 0;
}

int stockBatches(AdminContext &context)
{
    StockLists::BatchFilter filter;
    // The size is tested first because first() needs a list that is not empty.
    if (context.arguments.size() != 1 || !positiveId(context.arguments.first(), &filter.goodsId))
        return fail(u"stock-batches takes one goods id"_s);
    try {
        const QSqlDatabase db = Database::connection();
        // Checked against BatchRight, not the right used for the summary, and again before the
        // query is built.
        filter.withPrices = StockLists::mayViewPrices(db, context.userId, StockLists::BatchRight);
        QTextStream out(stdout);
        StockLists::writeCsv(out, db, StockLists::batchQuery(filter), StockLists::batchColumns(filter.withPrices),
                             u"A.DetailID"_s);
    } catch (const DbError &e) {
        return fail(u"stock-batches failed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> stockCommands()
{
    return {
        {u"stock-summary"_s, u"stock-summary [--storage ID] [--set BOX=VALUE ...]   the stock summary as CSV (库存汇总)"_s,
         true, stockSummary},
        {u"stock-batches"_s, u"stock-batches GOODSID      the batches of a goods as CSV (库存明细)"_s, true, stockBatches},
    };
}
