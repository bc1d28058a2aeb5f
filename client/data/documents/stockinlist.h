#pragma once

#include "client/data/spreadsheet/tableexport.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What the stock-in list reads and writes besides posting: its statements, the rows of its
// export and the data of its bill print. No widgets: tests and pelda-admin call it too.
namespace StockInList {

// The list's base statement, ending "Where 2>1"; the party name is the department's for
// production and return-of-issue bills, the contact's otherwise (as CustomerName).
extern const QString BillStatement;
// The lines of one bill, by ":key".
extern const QString LineStatement;
// The party filter of the list (":party").
extern const QString PartyCondition;

// Types 3 and 4 name a department, the others a contact.
bool isDepartmentType(int stockTypeId);
// "供货商", "客户名称", "生产部门", "领用部门", "对方单位".
QString partyLabel(int stockTypeId);

// The export "入库清单": one row per line of every bill, bills in the order given. The
// bill-level fields are merged over a bill's lines.
QList<ExportField> exportFields();
QStringList mergedFields();
struct ExportRows
{
    QList<QVariantMap> rows;   // keyed by the export's field names
    QList<int> lineCounts;     // per bill, in order: how many rows it has
};
// All lines of all the bills in one joined query. Bills without lines give no rows.
ExportRows readExportRows(const QSqlDatabase &db, const QList<int> &billIds);
// Writes the workbook: row 1 the captions, then the rows; `merged` fields are written once
// per bill over its lines, merged and centred vertically. Whole file or nothing.
TableExportResult writeBillExport(const QString &fileName, const QList<ExportField> &fields,
                                  const QStringList &merged, const ExportRows &rows,
                                  const ExportProgress &progress = {});

// Fm_StockTypeEdit: a new name for a stock-in type (the ids are fixed). An empty name is
// refused.
void renameStockType(const QSqlDatabase &db, int stockTypeId, const QString &name);

// The print of one bill ("入库单打印").
struct BillPrint
{
    QVariantMap header;        // the list's columns, the party name, TotalBalance (suppliers only)
    QStringList lineFields;
    QList<QList<QVariant>> lines; // padded with blank rows to printRowCount when a template says so
    std::optional<QByteArray> storedLayout; // the default template of the type, when one is stored
    int printRowCount = 0;
};
QStringList printLineFields();
// Throws Refusal when the bill does not exist.
BillPrint readBillPrint(const QSqlDatabase &db, int billId);
// Adds blank rows until there are `rowCount` (nothing when there are as many or more).
void padLines(QList<QList<QVariant>> *lines, int fieldCount, int rowCount);

}
