/*
 * Exports a table, fetched value by value through a callback, to an .xlsx file. The field name
 * decides each column's number format, and that format decides whether its values go out as real
 * numbers or as text. exportTableToXlsx() checks the sheet limits before it creates a
 * WorkbookWriter, prepares styles and captions, writes the records row by row and finally commits.
 * A return before the commit leaves the writer's destructor to discard the temporary file.
 */
#include "client/data/spreadsheet/tableexport.h"

#include "client/data/format/fieldformat.h"
#include "client/data/spreadsheet/workbookwriter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double CaptionColumnWidth = 12;
const QString TextFormat = u"@"_s;

// Every format but "@" counts as numeric, so a new text-like format would need a case here.
bool isNumberFormat(const QString &format)
{
    return format != TextFormat;
}

// A value bound for a number-formatted cell: a real number when it is one.
bool toNumber(const QVariant &value, double *number)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *number = value.toDouble();
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        *number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        // Text such as " 12.50 " is written as the number 12.5. Empty or other unreadable text
        // returns false, and the caller then ignores the number and writes text.
        return ok;
    }
    default:
        return false;
    }
}

}

QString excelFormatForField(const QString &fieldName)
{
    // Tested before the classification, so it wins even for a name that would otherwise get a
    // money format.
    if (fieldName.contains(u"balance"_s, Qt::CaseInsensitive))
        return TextFormat;
    const FieldClass fieldClass = classifyField(fieldName);
    switch (fieldClass) {
    case FieldClass::Money:
    case FieldClass::Price:
    case FieldClass::Quantity:
        return DecimalExcelFormat(decimalsFor(fieldClass));
    case FieldClass::Charge: // charges carry the grid's price look but are exported as written
    case FieldClass::None:
        break;
    }
    return TextFormat;
}

QString exportCellText(const QVariant &value)
{
    // Must come before the type switch: a null QVariant keeps its type, so a null double would
    // otherwise be exported as "0".
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        // A time of exactly midnight counts as no time, so such a value shows its date alone.
        if (when.time() == QTime(0, 0))
            return when.date().toString(u"yyyy-MM-dd"_s);
        return when.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    }
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3, not
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::QByteArray:
        return QString(); // pictures and other blobs have no cell text
    default:
        return value.toString();
    }
}

TableExportResult exportTableToXlsx(const QString &fileName, const QList<ExportField> &fields, int rowCount,
                                    const ExportValueAt &valueAt, const ExportProgress &progress)
{
    TableExportResult result;
    // The caption row takes one of the 1048576 rows, which leaves room for 1048575 records.
    if (rowCount + 1 > WorkbookWriter::MaxRows) {
        result.message = u"要导出的数据有%1行,超过了Excel工作表的上限(%2行),无法导出。"_s
                             .arg(rowCount)
                             .arg(WorkbookWriter::MaxRows - 1);
        return result;
    }
    if (fields.size() > WorkbookWriter::MaxColumns) {
        result.message = u"要导出的列超过了Excel工作表的上限(%1列),无法导出。"_s.arg(WorkbookWriter::MaxColumns);
        return result;
    }

    WorkbookWriter book(fileName);
    if (!book.isOpen()) {
        result.message = book.errorText();
        return result;
    }

    // Columns with the same format share one style, so the workbook gets one per distinct format
    // instead of one per column.
    QHash<QString, int> styleOfFormat;
    QList<int> styles;
    QList<bool> numeric;
    for (int c = 0; c < fields.size(); ++c) {
        const QString format = excelFormatForField(fields.at(c).fieldName);
        auto found = styleOfFormat.find(format);
        if (found == styleOfFormat.end())
            found = styleOfFormat.insert(format, book.addStyle(format));
        styles.append(found.value());
        numeric.append(isNumberFormat(format));
        book.setColumn(c, CaptionColumnWidth);
        book.writeText(0, c, fields.at(c).caption);
    }

    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant value = valueAt(r, c);
            double number = 0;
            // A null or unreadable value in a numeric column takes the text path but keeps the
            // column's style. A number in a text column does so too, so 7 is stored as the text
            // "7".
            if (numeric.at(c) && !value.isNull() && toNumber(value, &number))
                book.writeNumber(r + 1, c, number, styles.at(c));
            else
                book.writeText(r + 1, c, exportCellText(value), styles.at(c));
        }
        if (progress)
            progress(r + 1);
    }

    // The results of the single writes are not checked above, because the writer remembers the
    // first failure and commit() then returns false.
    result.ok = book.commit();
    if (!result.ok)
        result.message = book.errorText();
    return result;
}
