/*
 * Turns the first worksheet of a workbook into a shipment bill. importShipment settles the
 * command-line options, reads the sheet, matches its titles to the import fields and only then
 * hands the mapped rows to ShipmentBills::importShipment, so a wrong option or an unreadable file
 * ends the command before the database connection is asked for. Success prints one line on
 * standard output, while errors go to standard error with exit code 1.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/shipmentbills.h"
#include "client/data/spreadsheet/sheetimport.h"
#include "client/data/spreadsheet/sheetreader.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

// import-shipment: a new shipment bill from a workbook (row 1 titles matched to the captions
// 商品名称, 商品编码, 商品规格, 商品型号, 单位, 数量, 单价, 出货仓库, 备注), numbered, saved and
// with --post posted, in one transaction.
namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

constexpr auto Usage = u"usage: import-shipment FILE.xlsx --type N [--party NAME] [--date D] [--post]";

int importShipment(AdminContext &context)
{
    QStringList arguments = context.arguments;
    ShipmentBills::NewBill bill;
    QString file;
    bool typeGiven = false;
    while (!arguments.isEmpty()) {
        const QString a = arguments.takeFirst();
        // Takes the following argument as an option's value; with none left it returns false and
        // leaves *out as it was.
        const auto value = [&](QString *out) {
            if (arguments.isEmpty())
                return false;
            *out = arguments.takeFirst();
            return true;
        };
        QString v;
        if (a == u"--post"_s) {
            bill.post = true;
        } else if (a == u"--type"_s) {
            bool ok = value(&v);
            // toInt() overwrites ok, but a missing --type value is still caught: v is then empty,
            // which is no number.
            bill.type = v.toInt(&ok);
            if (!ok || !ShipmentBills::isValidType(bill.type))
                return fail(u"--type takes a shipment type from 1 to 5"_s);
            typeGiven = true;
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
            // Reached by an unknown option and by a second free word: with a.xlsx b.xlsx the first
            // is kept in file and the second ends the command.
            return fail(QString::fromUtf16(Usage));
        } else {
            file = a;
        }
    }
    if (file.isEmpty() || !typeGiven)
        return fail(QString::fromUtf16(Usage));

    const SheetReadResult read = readFirstWorksheet(file);
    if (!read.ok())
        return fail(file + u": "_s + read.message);
    const QList<SheetImport::Field> &fields = ShipmentBills::importFields();
    const QList<int> targets = SheetImport::matchTitles(SheetImport::titlesOf(read.sheet), fields);
    // Target 1 stands for the goods name, the one column demanded here; a sheet that lacks others
    // goes on to mappedRows().
    if (!targets.contains(1))
        return fail(file + u": 第一行没有\"商品名称\"列"_s);
    const QList<SheetImport::MappedRow> rows = SheetImport::mappedRows(read.sheet, targets, fields);
    try {
        const ShipmentBills::SavedBill saved = ShipmentBills::importShipment(
            Database::connection(), Finance::Context{context.userId, context.today, {}}, rows, bill);
        QTextStream(stdout) << saved.id << " " << saved.code << "\n";
    } catch (const DbError &e) {
        return fail(u"import-shipment failed, nothing changed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> shipmentCommands()
{
    return {
        {u"import-shipment"_s,
         u"import-shipment FILE.xlsx --type N [--party NAME] [--date D] [--post]   a new shipment bill from a workbook, "
         "printed as \"ID NUMBER\""_s,
         true, importShipment},
    };
}
