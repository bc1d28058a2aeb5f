#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QSqlDatabase>

#include <memory>

class QWidget;
class ReportRenderer;

// "调拨单打印" (Fm_GoodsMovePrint) and "盘点单打印" (Fm_StockCheckPrint): one bill through the
// report engine into the preview. A move prints with the default layout stored for report
// kind 4 when there is one (padded to its rows per page), else the built-in one; a check
// always prints its built-in layout.
namespace StockMovePrints {

ReportLayout goodsMoveLayout();
ReportLayout stockCheckLayout();

// The bill laid out for the preview, a printer or PDF. Throws DbError.
std::shared_ptr<ReportRenderer> goodsMoveReport(const QSqlDatabase &db, int moveId, QString *unreadable = nullptr);
std::shared_ptr<ReportRenderer> stockCheckReport(const QSqlDatabase &db, int checkId);

void printGoodsMove(QWidget *parent, int moveId);
void printStockCheck(QWidget *parent, int checkId);

}
