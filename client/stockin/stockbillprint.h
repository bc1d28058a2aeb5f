#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QSqlDatabase>

#include <memory>

class QWidget;
class ReportRenderer;

// Fm_DepostingBillPrint, "入库单打印": the print of one stock-in bill with the default
// template stored for its type (report kind 1, sub-kind = the type), padded with blank
// rows to the template's 打印记录行数, or the built-in bill layout when none is stored.
namespace StockBillPrint {

// The built-in layout for a bill of the type (title, header labels, the lines, totals).
ReportLayout builtInLayout(int stockTypeId, const QString &typeName);
// The renderer of the bill's print; throws DbError (Refusal when the bill is missing).
// `unreadable` receives the name of a stored template that does not load (the built-in
// layout is used then).
std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, int billId, QString *unreadable = nullptr);

}

// Shows the print preview of the bill (the list's and the editor's "打印(&P)"); database
// errors are shown to the user.
void PrintStockBill(QWidget *parent, int billId);
