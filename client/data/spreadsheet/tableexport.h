#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

struct ExportField
{
    QString fieldName;
    QString caption;
};

struct TableExportResult
{
    bool ok = false;
    QString message; // why it failed, in the user's words
};

// The Excel number format of an exported column: the money, price or quantity format with
// the current decimals, else text ("@"). A name containing "balance" is always text.
QString excelFormatForField(const QString &fieldName);

// What an exported cell shows for a value of a text column: dates as yyyy-MM-dd (with the
// time when there is one), numbers without exponent noise.
QString exportCellText(const QVariant &value);

using ExportValueAt = std::function<QVariant(int row, int field)>;
using ExportProgress = std::function<void(int rowsDone)>;

// Writes row 1 with the captions (width 12) and one row per record from row 2, each cell
// formatted by its field. Either the whole workbook is saved under fileName or nothing is.
TableExportResult exportTableToXlsx(const QString &fileName, const QList<ExportField> &fields, int rowCount,
                                    const ExportValueAt &valueAt, const ExportProgress &progress = {});
