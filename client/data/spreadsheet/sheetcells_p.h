#pragma once

// Pieces shared by the .xlsx and .xls readers; not part of the module's interface.

#include "client/data/spreadsheet/sheetreader.h"

#include <QList>

namespace SheetReading {

// Cells as they are found, kept sparse until the used range is known. Every text goes
// into one UTF-8 buffer; shared strings come first and the cells that use one point at it.
class CellCollector
{
public:
    explicit CellCollector(const SheetReadLimits &limits) : m_limits(limits) { }

    // False once a limit is passed; the reader then stops with TooLarge.
    bool addSharedString(QStringView text);
    qsizetype sharedStringCount() const { return qsizetype(m_shared.size()); }

    // Row and column from 0. Every cell counts against the cell limit, an empty one too,
    // but an empty text does not widen the used range. False once a limit is passed.
    bool add(qint64 row, qint64 column, QStringView text);
    // A cell holding shared string `index`, which must exist.
    bool addShared(qint64 row, qint64 column, qsizetype index);
    // Moves the cells into a dense sheet; false when it would pass the cell limit.
    bool toSheet(SheetData *sheet);

private:
    struct Cell
    {
        int row;
        int column;
        SheetData::Span span;
    };
    bool place(qint64 row, qint64 column, SheetData::Span span);
    bool append(QStringView text, SheetData::Span *span);

    SheetReadLimits m_limits;
    QByteArray m_text;
    std::vector<SheetData::Span> m_shared;
    std::vector<Cell> m_cells;
    qint64 m_seen = 0;
    int m_rows = 0;
    int m_columns = 0;
};

enum class NumberKind { Number, Date, Time, DateTime };

// Text of a plain number as a spreadsheet shows it in General format (15 significant digits).
QString numberText(double value);
// Text of a spreadsheet serial date, 1900 or 1904 system, by the kind of its format.
QString serialDateText(double serial, NumberKind kind, bool date1904);
// Date, time or plain number, told by an Excel number format.
NumberKind kindOfFormat(int numFmtId, const QString &formatCode);

SheetReadResult failure(SheetReadError error);

SheetReadResult readXlsx(const QString &fileName, const SheetReadLimits &limits, const SheetReadProgress &progress);
SheetReadResult readXls(const QString &fileName, const SheetReadLimits &limits, const SheetReadProgress &progress);

}
