/*
 * Turns the text cells of a worksheet into typed values for a record import. titlesOf() gives the
 * title row, matchTitles() proposes a field number for each title, and mappedRows() combines the
 * sheet with the chosen numbers into rows keyed by field name. The conversion functions then read
 * one field of such a row, returning a typed null for an empty cell. A cell they cannot convert
 * ends in a RowError carrying the row number taken from the sheet.
 */
#include "client/data/spreadsheet/sheetimport.h"

#include "client/data/spreadsheet/sheetreader.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace SheetImport {

Field notImported()
{
    return {0, u"None"_s, u"不导入"_s};
}

QList<int> matchTitles(const QStringList &titles, const QList<Field> &fields)
{
    QList<int> matched;
    for (const QString &title : titles) {
        int number = 0;
        // Only the title is trimmed, so a caption must match it exactly, case included. A blank
        // title stays at 0 even if a field has a blank caption.
        const QString wanted = title.trimmed();
        for (const Field &field : fields)
            if (field.number != 0 && !wanted.isEmpty() && field.caption == wanted) {
                number = field.number;
                break;
            }
        matched << number;
    }
    return matched;
}

QStringList titlesOf(const SheetData &sheet)
{
    QStringList titles;
    if (sheet.rowCount() > 0)
        for (int c = 0; c < sheet.columnCount(); ++c)
            titles << sheet.cell(0, c);
    return titles;
}

QList<MappedRow> mappedRows(const SheetData &sheet, const QList<int> &targetPerColumn, const QList<Field> &fields)
{
    // Column -> field name, for the mapped columns only.
    QList<QPair<int, QString>> columns;
    for (int c = 0; c < sheet.columnCount() && c < targetPerColumn.size(); ++c) {
        const int target = targetPerColumn.at(c);
        if (target == 0)
            continue;
        for (const Field &field : fields)
            if (field.number == target) {
                columns.append({c, field.fieldName});
                break;
            }
    }
    QList<MappedRow> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // Index 1 is the first row below the titles and is numbered 2, as the spreadsheet shows
        // it.
        MappedRow row{r + 1, {}};
        bool any = false;
        for (const auto &[column, fieldName] : std::as_const(columns)) {
            const QString text = sheet.cell(r, column).trimmed();
            any = any || !text.isEmpty();
            // Empty texts are stored too, so has() tells whether the field is mapped, not whether
            // the cell is filled.
            row.values.insert(fieldName, text);
        }
        if (any)
            rows.append(std::move(row));
    }
    return rows;
}

// The cause is filled in last, so a percent sign followed by a digit in a cell's text is not taken
// for a placeholder.
RowError::RowError(int rowNumber, const QString &cause)
    : Refusal(u"第%1行%2，导入出错，没有导入任何记录。"_s.arg(rowNumber).arg(cause))
    , m_rowNumber(rowNumber)
    , m_cause(cause)
{
}

namespace {
[[noreturn]] void notA(const MappedRow &row, const QString &caption, const QString &text, const QString &what)
{
    throw RowError(row.rowNumber, u"的"_s + caption + u"“"_s + text + u"”"_s + what);
}
} // namespace

QVariant numberOrNull(const MappedRow &row, const QString &fieldName, const QString &caption)
{
    const QString text = row.text(fieldName).trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !qIsFinite(value))
        notA(row, caption, text, u"不是数字"_s);
    return value;
}

QVariant integerOrNull(const MappedRow &row, const QString &fieldName, const QString &caption)
{
    const QString text = row.text(fieldName).trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    bool ok = false;
    // Read as a double first, so "12.0" gives 12, while "12.5" differs from its whole part and is
    // refused.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || value != double(qint64(value)) || value < -2147483648.0 || value > 2147483647.0)
        notA(row, caption, text, u"不是整数"_s);
    return int(value);
}

QVariant dateOrNull(const MappedRow &row, const QString &fieldName, const QString &caption)
{
    const QString text = row.text(fieldName).trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<QDate>());
    const QDate date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    if (!date.isValid())
        notA(row, caption, text, u"不是日期"_s);
    // Anything after the ten date characters must complete the full pattern: "2024-03-05 14:30:00"
    // gives a QDateTime, but "2024-03-05 14:30" is refused for its missing seconds.
    if (text.size() > 10) {
        const QDateTime dateTime = QDateTime::fromString(text, u"yyyy-MM-dd hh:mm:ss"_s);
        if (!dateTime.isValid())
            notA(row, caption, text, u"不是日期"_s);
        return dateTime;
    }
    return date;
}

QVariant textOrNull(const MappedRow &row, const QString &fieldName, int width)
{
    const QString text = row.text(fieldName).trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return text.left(width);
}

}
