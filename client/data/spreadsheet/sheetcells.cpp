/*
 * Gathers cell texts within set limits, lays them out as a SheetData grid, and turns stored
 * numbers into display text. CellCollector keeps all text as UTF-8 in one buffer, and a cell holds
 * only a span of it. Shared strings must be added before addShared can refer to them; toSheet
 * comes last, since it moves the buffer out and drops the cells. Apart from the collector,
 * kindOfFormat picks the NumberKind by which serialDateText writes a date, a time or both.
 */
#include "client/data/spreadsheet/sheetcells_p.h"

#include <QDate>
#include <QStringEncoder>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace SheetReading {

bool CellCollector::append(QStringView text, SheetData::Span *span)
{
    // The worst case of UTF-16 to UTF-8 is three bytes a unit; checked before growing.
    const qint64 room = std::min<qint64>(m_limits.maxTextBytes, std::numeric_limits<quint32>::max());
    // Near the limit the true size is measured: with 100 bytes of room, 40 ASCII characters fail
    // the estimate of 120 but fit as 40.
    if (m_text.size() + 3 * text.size() > room) {
        const QByteArray utf8 = text.toUtf8();
        if (m_text.size() + utf8.size() > room)
            return false;
        span->offset = quint32(m_text.size());
        span->length = quint32(utf8.size());
        m_text.append(utf8);
        return true;
    }
    span->offset = quint32(m_text.size());
    const qsizetype before = m_text.size();
    m_text.resize(before + 3 * text.size());
    // Taken after the resize, because growing can move the buffer. The second resize gives back
    // the bytes the encoder did not use.
    char *out = m_text.data() + before;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype written = utf8.appendToBuffer(out, text) - out;
    m_text.resize(before + written);
    span->length = quint32(written);
    return true;
}

bool CellCollector::addSharedString(QStringView text)
{
    if (qint64(m_shared.size()) >= m_limits.maxSharedStrings)
        return false;
    SheetData::Span span;
    if (!append(text, &span))
        return false;
    // Empty strings are kept too, because addShared finds a string by its position.
    m_shared.push_back(span);
    return true;
}

bool CellCollector::place(qint64 row, qint64 column, SheetData::Span span)
{
    m_cells.push_back({int(row), int(column), span});
    // The size follows the furthest stored cell: one at row 4, column 2 makes at least 5 rows and
    // 3 columns.
    m_rows = std::max(m_rows, int(row) + 1);
    m_columns = std::max(m_columns, int(column) + 1);
    return true;
}

bool CellCollector::add(qint64 row, qint64 column, QStringView text)
{
    if (row < 0 || column < 0 || row >= m_limits.maxRows || column >= m_limits.maxColumns)
        return false;
    // Empty cells count towards the limit but are not stored and do not enlarge the sheet.
    if (++m_seen > m_limits.maxCells)
        return false;
    if (text.isEmpty())
        return true;
    SheetData::Span span;
    return append(text, &span) && place(row, column, span);
}

bool CellCollector::addShared(qint64 row, qint64 column, qsizetype index)
{
    if (row < 0 || column < 0 || row >= m_limits.maxRows || column >= m_limits.maxColumns)
        return false;
    if (++m_seen > m_limits.maxCells)
        return false;
    // Cells with the same shared string use the same span, so repeated text takes no further room
    // in m_text.
    const SheetData::Span span = m_shared.at(size_t(index));
    return span.length == 0 || place(row, column, span);
}

bool CellCollector::toSheet(SheetData *sheet)
{
    // The grid has a slot for each position, filled or not: two cells at (0, 0) and (9999, 99)
    // need 1,000,000 slots, so the area is checked as well as the cell count.
    if (qint64(m_rows) * m_columns > m_limits.maxCells)
        return false;
    const auto before = [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // Files write their cells in order; a stable sort keeps the last of a repeated cell last.
    if (!std::is_sorted(m_cells.begin(), m_cells.end(), before))
        std::stable_sort(m_cells.begin(), m_cells.end(), before);
    *sheet = SheetData();
    sheet->m_rows = m_rows;
    sheet->m_columns = m_columns;
    sheet->m_cells.assign(size_t(m_rows) * size_t(m_columns), SheetData::Span());
    // Slots run row by row: with 5 columns, (2, 3) is slot 13. A later cell overwrites an earlier
    // one at the same position, and untouched slots keep an empty span.
    for (const Cell &cell : m_cells)
        sheet->m_cells[size_t(cell.row) * size_t(m_columns) + size_t(cell.column)] = cell.span;
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<Cell>().swap(m_cells);
    m_text.squeeze();
    sheet->m_text = std::move(m_text);
    m_text = QByteArray();
    return true;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return u"0"_s;
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 reads 0.3.
    return QString::number(value, 'g', 15);
}

QString serialDateText(double serial, NumberKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // past 9999-12-31
        return numberText(serial);
    // Whole seconds, rounded the way a spreadsheet shows them.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    // Split after rounding, so a time just short of midnight carries over: 1.999999 becomes 172800
    // seconds, which is day 2 at 00:00:00.
    qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    QDate date;
    // Serial 1 is 1904-01-02 here and 1900-01-01 below, where 59 gives 1900-02-28 and 61 gives
    // 1900-03-01.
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
    // A listed id settles the kind whatever the code says; other ids are judged by the letters of
    // their code.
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
            // Colours and conditions add no letter, so the "d" of [Red] is not taken for a day.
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
    // "m" can be month or minute, so it counts as a date only without hours or seconds: "h:mm" is
    // a time, "m" alone a date.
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
