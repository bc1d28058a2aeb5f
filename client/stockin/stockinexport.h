#pragma once

#include <QList>

class ExportToExcelDialog;
class QWidget;

// Fm_ExportDespositing, "导出": the lines of the listed stock-in bills to a workbook
// "入库清单", the bill's own fields merged over its lines. Returns the wizard unshown
// (null after a database error, which is shown) so a test can drive it.
ExportToExcelDialog *makeStockInExport(QWidget *parent, const QList<int> &billIds);
// Runs the wizard modally over the bills, in the order given.
void exportStockInBills(QWidget *parent, const QList<int> &billIds);
