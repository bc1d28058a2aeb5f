#include "client/data/spreadsheet/sheetimport.h"

#include "client/data/spreadsheet/sheetreader.h"

using namespace Qt::Literals::StringLiterals;

namespace SheetImport {

Field notImported() { return {0, u"None"_s, u"不导入"_s}; }
QList<int> matchTitles(const QStringList &, const QList<Field> &) { return {}; }
QStringList titlesOf(const SheetData &) { return {}; }
QList<MappedRow> mappedRows(const SheetData &, const QList<int> &, const QList<Field> &) { return {}; }
RowError::RowError(int rowNumber, const QString &cause)
    : Refusal(u"第%1行%2，导入出错，没有导入任何记录。"_s.arg(rowNumber).arg(cause)), m_rowNumber(rowNumber), m_cause(cause) {}
QVariant numberOrNull(const MappedRow &, const QString &, const QString &) { return {}; }
QVariant integerOrNull(const MappedRow &, const QString &, const QString &) { return {}; }
QVariant dateOrNull(const MappedRow &, const QString &, const QString &) { return {}; }
QVariant textOrNull(const MappedRow &, const QString &, int) { return {}; }

}
