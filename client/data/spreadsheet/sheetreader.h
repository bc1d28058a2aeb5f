#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace SheetReading {
class CellCollector;
}

// The first worksheet of a workbook as texts: rows from row 1 to the last row holding a
// value, each padded to the last column holding a value, so cell(0, c) is the title row.
// The texts stay UTF-8 in one buffer until a cell is asked for: a million cells cost their
// bytes plus eight bytes each, not a string object each.
class SheetData
{
public:
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Empty outside the used range.
    QString cell(int row, int column) const;
    // Every row as texts, for small sheets and checks.
    QList<QStringList> rows() const;
    // Bytes the sheet holds, buffers included.
    qint64 bytesHeld() const;

private:
    friend class SheetReading::CellCollector;
    struct Span
    {
        quint32 offset = 0;
        quint32 length = 0;
    };
    QByteArray m_text;
    std::vector<Span> m_cells; // row by row, m_rows x m_columns
    int m_rows = 0;
    int m_columns = 0;
};

enum class SheetReadError { None, Missing, Unreadable, Corrupt, PasswordProtected, TooLarge, Cancelled };

struct SheetReadResult
{
    SheetReadError error = SheetReadError::None;
    QString message; // ends in ",无法读取数据"
    SheetData sheet;

    bool ok() const { return error == SheetReadError::None; }
};

// Caps that keep a hostile or runaway file from exhausting memory or time. They fit a real
// sheet of a million cells with room to spare; a small file that inflates to more is refused.
struct SheetReadLimits
{
    qint64 maxInflatedBytes = 256LL * 1024 * 1024; // all parts of an .xlsx package together
    qint64 maxFileBytes = 256LL * 1024 * 1024;
    qint64 maxSharedStrings = 2'000'000;
    qint64 maxTextBytes = 192LL * 1024 * 1024;     // UTF-8 of shared strings and cell texts
    qint64 maxCells = 2'000'000; // cells found, empty ones included; also rows x columns handed back
    int maxRows = 1048576;
    int maxColumns = 16384;
};

// Told how far a read has come, 0 to 100, on the reading thread; returning false stops the
// read with Cancelled.
using SheetReadProgress = std::function<bool(int percent)>;

// Reads .xlsx (Office Open XML) or .xls (BIFF); the kind is told by the file's content, not
// its name. Values become texts: numbers as written without exponent noise, dates as
// yyyy-MM-dd (plus hh:mm:ss when there is a time), booleans as TRUE/FALSE.
SheetReadResult readFirstWorksheet(const QString &fileName, const SheetReadLimits &limits = {},
                                   const SheetReadProgress &progress = {});

QString sheetReadMessage(SheetReadError error);
