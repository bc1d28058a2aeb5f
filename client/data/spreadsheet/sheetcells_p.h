#pragma once

// Pieces shared by the .xlsx and .xls readers; not part of the module's interface.

#include "client/data/spreadsheet/sheetreader.h"

#include <QList>

namespace SheetReading {

// Cells as they are found, kept sparse until the used range is known.
class CellCollector
{
public:
    explicit CellCollector(const SheetReadLimits &limits) : m_limits(limits) { }

    // Row and column from 0. An empty text does not widen the used range. False once a
    // limit is passed; the reader then stops with TooLarge.
    bool add(qint64 row, qint64 column, const QString &text);
    // The dense grid; false when it would pass the cell limit.
    bool toSheet(SheetData *sheet) const;

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    SheetReadLimits m_limits;
    QList<Cell> m_cells;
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

SheetReadResult readXlsx(const QString &fileName, const SheetReadLimits &limits);
SheetReadResult readXls(const QString &fileName, const SheetReadLimits &limits);

}
