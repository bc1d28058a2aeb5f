#include "client/data/spreadsheet/sheetcells_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SheetReading {

bool CellCollector::add(qint64 row, qint64 column, const QString &text)
{
    if (row < 0 || column < 0 || row >= m_limits.maxRows || column >= m_limits.maxColumns)
        return false;
    if (text.isEmpty())
        return true;
    if (m_cells.size() >= m_limits.maxCells)
        return false;
    m_cells.append({int(row), int(column), text});
    m_rows = std::max(m_rows, int(row) + 1);
    m_columns = std::max(m_columns, int(column) + 1);
    return true;
}

bool CellCollector::toSheet(SheetData *sheet) const
{
    if (qint64(m_rows) * m_columns > m_limits.maxCells)
        return false;
    sheet->columnCount = m_columns;
    sheet->rows = QList<QStringList>(m_rows, QStringList(m_columns));
    for (const Cell &cell : m_cells)
        sheet->rows[cell.row][cell.column] = cell.text;
    return true;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return u"0"_s;
    return QString::number(value, 'g', 15);
}

QString serialDateText(double serial, NumberKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // past 9999-12-31
        return numberText(serial);
    // Whole seconds, rounded the way a spreadsheet shows them.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Serial 60 is 1900-02-29, a day that never was; serials after it are one day ahead.
        if (days == 60)
            date = QDate(1900, 2, 28);
        else
            date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    }
    switch (kind) {
    case NumberKind::Date:
        return date.toString(u"yyyy-MM-dd"_s);
    case NumberKind::Time:
        return time.toString(u"hh:mm:ss"_s);
    case NumberKind::DateTime:
        if (time == QTime(0, 0))
            return date.toString(u"yyyy-MM-dd"_s);
        return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"hh:mm:ss"_s);
    case NumberKind::Number:
        break;
    }
    return numberText(serial);
}

NumberKind kindOfFormat(int numFmtId, const QString &formatCode)
{
    switch (numFmtId) {
    case 14: case 15: case 16: case 17:
    case 27: case 28: case 29: case 30: case 31: case 34: case 35: case 36:
    case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58:
        return NumberKind::Date;
    case 18: case 19: case 20: case 21: case 32: case 33: case 45: case 46: case 47:
        return NumberKind::Time;
    case 22:
        return NumberKind::DateTime;
    default:
        break;
    }
    if (formatCode.isEmpty())
        return NumberKind::Number;
    // Only the letters outside quotes, brackets and escapes count: "0.00\"d\"" is no date.
    QString letters;
    bool quoted = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal or padding
        } else if (c == u'[') {
            const qsizetype end = formatCode.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            if (inside == u"h"_s || inside == u"hh"_s || inside == u"mm"_s || inside == u"ss"_s)
                letters += u'h'; // elapsed time
            i = end;
        } else if (c == u';') {
            break; // the positive section decides
        } else {
            letters += c.toLower();
        }
    }
    const bool hasTime = letters.contains(u'h') || letters.contains(u's');
    const bool hasDate = letters.contains(u'd') || letters.contains(u'y')
        || (letters.contains(u'm') && !hasTime);
    if (hasDate && hasTime)
        return NumberKind::DateTime;
    if (hasDate)
        return NumberKind::Date;
    if (hasTime)
        return NumberKind::Time;
    return NumberKind::Number;
}

SheetReadResult failure(SheetReadError error)
{
    SheetReadResult result;
    result.error = error;
    result.message = sheetReadMessage(error);
    return result;
}

}
