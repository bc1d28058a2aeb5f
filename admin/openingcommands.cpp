/*
 * Imports opening stock rows from a workbook and can post them into stock at once. The path runs
 * from the first worksheet through the titles of row 1, which choose the target fields, to mapped
 * rows that are written in one transaction. File and title problems end the command before that
 * transaction starts.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/openingstockimport.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/spreadsheet/sheetreader.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// "库存导入" without the window: the titles of row 1 pick their targets by caption, as the
// window does before the user changes anything. With --post the new rows are updated into
// stock in the same transaction, so a refused row leaves the import undone too.
int importOpening(AdminContext &context)
{
    QStringList args = context.arguments;
    const bool post = args.removeAll(u"--post"_s) > 0;
    // Goods are matched by code unless --no-code is given, while spec and model count only when
    // asked for. Each flag is removed as it is read, so a single word, the file, must remain.
    OpeningStockImport::GoodsMatch match;
    match.sameCode = args.removeAll(u"--no-code"_s) == 0;
    match.sameSpec = args.removeAll(u"--spec"_s) > 0;
    match.sameModel = args.removeAll(u"--model"_s) > 0;
    if (args.size() != 1 || args.first().startsWith(u"--"_s))
        return fail(u"import-opening takes one workbook file and the options --post, --no-code, --spec, --model"_s);

    const SheetReadResult read = readFirstWorksheet(args.first());
    if (!read.ok())
        return fail(args.first() + u": "_s + read.message);
    const QList<SheetImport::Field> &fields = OpeningStockImport::fields();
    const QList<int> targets = SheetImport::matchTitles(SheetImport::titlesOf(read.sheet), fields);
    // Target 1 is the goods name field. Without that column the import stops here, before a row is
    // mapped.
    if (!targets.contains(1))
        return fail(u"no column of row 1 is titled 商品名称"_s);
    const QList<SheetImport::MappedRow> rows = SheetImport::mappedRows(read.sheet, targets, fields);

    const QSqlDatabase db = Database::connection();
    const LedgerContext ledger{context.userId, context.today};
    QTextStream out(stdout);
    try {
        // Covers import and posting alike. A DbError from either skips the commit below, so
        // neither is kept.
        Transaction tx(db);
        const OpeningStockImport::Result result = OpeningStockImport::importRows(db, context.userId, context.today, rows, match);
        int posted = 0;
        if (post)
            posted = LedgerActions::postOpeningStock(db, ledger, result.initIds);
        // The figures are printed only after the commit, so a line on stdout means that the rows
        // are stored.
        tx.commit();
        out << "imported " << result.initIds.size() << " rows, goods added " << result.goodsAdded << ", units added "
            << result.unitsAdded << ", storages added " << result.storagesAdded;
        if (post)
            out << ", posted " << posted;
        out << "\n";
    } catch (const DbError &e) {
        return fail(u"import-opening failed, nothing imported: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> openingCommands()
{
    return {
        {u"import-opening"_s,
         u"import-opening FILE [--post] [--no-code] [--spec] [--model]   import opening stock from a workbook (库存导入), "
         "--post also updates it into stock (更新)"_s,
         true, importOpening},
    };
}
