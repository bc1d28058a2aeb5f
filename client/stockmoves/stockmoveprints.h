#pragma once

#include "client/data/reporting/reportlayout.h"

class QWidget;

// "调拨单打印" (Fm_GoodsMovePrint) and "盘点单打印" (Fm_StockCheckPrint): one bill through the
// report engine into the preview. A move prints with the default layout stored for report
// kind 4 when there is one (padded to its rows per page), else the built-in one; a check
// always prints its built-in layout.
namespace StockMovePrints {

ReportLayout goodsMoveLayout();
ReportLayout stockCheckLayout();

void printGoodsMove(QWidget *parent, int moveId);
void printStockCheck(QWidget *parent, int checkId);

}
