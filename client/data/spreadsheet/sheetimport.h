#pragma once

#include "client/data/db/refusal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SheetData;

// The steps every workbook import shares: a target list, the title row matched to it, the
// sheet turned into mapped rows that remember their row number, and per-row conversions whose
// failure names the row. The import routine then writes the rows in one transaction.
namespace SheetImport {

// A field an import can fill: its number (0 = "不导入"), internal name and caption.
struct Field
{
    int number = 0;
    QString fieldName;
    QString caption;
};

// The first target of every import map.
Field notImported();

// The target each title picks by itself: the field whose caption equals the title, else 0.
QList<int> matchTitles(const QStringList &titles, const QList<Field> &fields);
// Row 1 of the sheet (its titles).
QStringList titlesOf(const SheetData &sheet);

// One sheet row: its number as the spreadsheet shows it (the title row is 1) and
// field name -> cell text for each mapped column (trimmed). A field mapped twice takes the
// last column.
struct MappedRow
{
    int rowNumber = 0;
    QVariantMap values;

    QString text(const QString &fieldName) const { return values.value(fieldName).toString(); }
    bool has(const QString &fieldName) const { return values.contains(fieldName); }
};
// Sheet rows 2.. with `targetPerColumn[c]` naming the field number of column c (0 or past
// the list: not imported). Rows whose mapped cells are all empty are left out.
QList<MappedRow> mappedRows(const SheetData &sheet, const QList<int> &targetPerColumn, const QList<Field> &fields);

// A row that cannot be imported: "第<row>行<cause>，导入出错，没有导入任何记录。"
class RowError : public Refusal
{
public:
    RowError(int rowNumber, const QString &cause);
    int rowNumber() const { return m_rowNumber; }
    QString cause() const { return m_cause; }

private:
    int m_rowNumber;
    QString m_cause;
};

// Conversions of a cell text; an empty cell gives a null QVariant. A number that does not
// read throws RowError naming the row and the caption ("的参考进价不是数字").
QVariant numberOrNull(const MappedRow &row, const QString &fieldName, const QString &caption);
QVariant integerOrNull(const MappedRow &row, const QString &fieldName, const QString &caption);
// yyyy-MM-dd (a time may follow); anything else throws RowError.
QVariant dateOrNull(const MappedRow &row, const QString &fieldName, const QString &caption);
// The text cut to `width` characters; null when empty.
QVariant textOrNull(const MappedRow &row, const QString &fieldName, int width);

}
