#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The first worksheet of a workbook as texts: rows from row 1 to the last row holding a
// value, each padded to the last column holding a value, so cell(0, c) is the title row.
struct SheetData
{
    QList<QStringList> rows;
    int columnCount = 0;

    int rowCount() const { return int(rows.size()); }
    // Empty outside the used range.
    QString cell(int row, int column) const
    {
        return row >= 0 && row < rows.size() ? rows.at(row).value(column) : QString();
    }
};

enum class SheetReadError { None, Missing, Unreadable, Corrupt, PasswordProtected, TooLarge };

struct SheetReadResult
{
    SheetReadError error = SheetReadError::None;
    QString message; // ends in ",无法读取数据"
    SheetData sheet;

    bool ok() const { return error == SheetReadError::None; }
};

// Caps that keep a hostile or runaway file from exhausting memory.
struct SheetReadLimits
{
    qint64 maxInflatedBytes = 256LL * 1024 * 1024; // per part of an .xlsx package
    qint64 maxFileBytes = 512LL * 1024 * 1024;
    qint64 maxCells = 5'000'000;                   // rows x columns handed back
    int maxRows = 1048576;
    int maxColumns = 16384;
};

// Reads .xlsx (Office Open XML) or .xls (BIFF); the kind is told by the file's content, not
// its name. Values become texts: numbers as written without exponent noise, dates as
// yyyy-MM-dd (plus hh:mm:ss when there is a time), booleans as TRUE/FALSE.
SheetReadResult readFirstWorksheet(const QString &fileName, const SheetReadLimits &limits = {});

QString sheetReadMessage(SheetReadError error);
