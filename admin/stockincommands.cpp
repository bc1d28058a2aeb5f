/*
 * Creates a stock-in bill from the first worksheet of a workbook. importStockBill collects the
 * options in a NewBill, maps the sheet's columns to the import fields by their titles and passes
 * rows and bill to StockInBills::importStockBill together with the user and day from the context.
 * Each step returns at its first error, so the database is not touched until the options, the file
 * and the goods name column have been checked.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/stockinbills.h"
#include "client/data/spreadsheet/sheetimport.h"
#include "client/data/spreadsheet/sheetreader.h"

#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// import-stock-bill: the stock-in editor's import (same sheet layout: row 1 titles matched to
// the captions 商品名称, 商品编码, 商品规格, 商品型号, 单位, 数量, 单价, 收入仓库, 备注) as a
// new bill, numbered, saved and with --post posted, in one transaction.
namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

constexpr auto Usage = u"usage: import-stock-bill FILE.xlsx --type N --storage ID [--party NAME] [--date D] [--post]";

int importStockBill(AdminContext &context)
{
    QStringList arguments = context.arguments;
    StockInBills::NewBill bill;
    QString file;
    bool typeGiven = false, storageGiven = false;
    while (!arguments.isEmpty()) {
        const QString a = arguments.takeFirst();
        // Moves the next argument into *out, or returns false without touching *out when the list
        // is used up.
        const auto value = [&](QString *out) {
            if (arguments.isEmpty())
                return false;
            *out = arguments.takeFirst();
            return true;
        };
        // Declared inside the loop so that each option starts with an empty v. A --type or
        // --storage without a value then fails in toInt() and cannot pick up the value of an
        // earlier option.
        QString v;
        bool ok = true;
        if (a == u"--post"_s) {
            bill.post = true;
        } else if (a == u"--type"_s) {
            ok = value(&v);
            bill.typeId = v.toInt(&ok);
            // Both tests are needed: x fails as a number, while 7 is a number but out of range.
            ok = ok && bill.typeId >= 1 && bill.typeId <= 6;
            if (!ok)
                return fail(u"--type takes a stock-in type from 1 to 6"_s);
            typeGiven = true;
        } else if (a == u"--storage"_s) {
            ok = value(&v);
            bill.storageId = v.toInt(&ok);
            // Zero and negative numbers are refused except MultipleStorages itself, so 4 passes
            // and 0 does not.
            if (!ok || (bill.storageId <= 0 && bill.storageId != StockInBills::MultipleStorages))
                return fail(u"--storage takes a storage id (or -99 for the sheet's own storages)"_s);
            storageGiven = true;
        } else if (a == u"--party"_s) {
            if (!value(&bill.partyName))
                return fail(u"--party needs a value"_s);
        } else if (a == u"--date"_s) {
            if (!value(&v))
                return fail(u"--date needs a value"_s);
            bill.date = QDate::fromString(v, u"yyyy-MM-dd"_s);
            if (!bill.date.isValid())
                return fail(u"not a date (YYYY-MM-DD): "_s + v);
        } else if (a.startsWith(u"--"_s) || !file.isEmpty()) {
            return fail(QString::fromUtf16(Usage));
        } else {
            file = a;
        }
    }
    // The two flags record that the options were given, so this check does not lean on the
    // starting values in NewBill. Party, date and posting may be left out.
    if (file.isEmpty() || !typeGiven || !storageGiven)
        return fail(QString::fromUtf16(Usage));

    const SheetReadResult read = readFirstWorksheet(file);
    if (!read.ok())
        return fail(file + u": "_s + read.message);
    const QList<SheetImport::Field> &fields = StockInBills::importFields();
    const QList<int> targets = SheetImport::matchTitles(SheetImport::titlesOf(read.sheet), fields);
    // Only the goods name, target 1, is demanded here; other captions may be missing from row 1
    // without ending the command at this point.
    if (!targets.contains(1))
        return fail(file + u": 第一行没有\"商品名称\"列"_s);
    const QList<SheetImport::MappedRow> rows = SheetImport::mappedRows(read.sheet, targets, fields);
    try {
        const Bills::SavedBill saved = StockInBills::importStockBill(Database::connection(),
                                                                     {context.userId, context.today}, rows, bill);
        // Reached only when the import did not throw. This function writes nothing else to
        // standard output, so a calling program can read the id and the number from this line.
        QTextStream(stdout) << saved.id << " " << saved.code << "\n";
    } catch (const DbError &e) {
        return fail(u"import-stock-bill failed, nothing changed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> stockInCommands()
{
    return {
        {u"import-stock-bill"_s,
         u"import-stock-bill FILE.xlsx --type N --storage ID [--party NAME] [--date D] [--post]   a new stock-in bill "
         "from a workbook, printed as \"ID NUMBER\""_s,
         true, importStockBill},
    };
}
