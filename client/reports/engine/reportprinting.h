#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QSqlDatabase>

#include <memory>

class QWidget;
class ReportRenderer;
struct PrintRequest;

// How a window prints: the default layout stored for its report kind when there is one
// that loads, otherwise its built-in layout; shown first in the print preview.
namespace ReportPrinting {

// `rowsPerPage`, when given, receives the stored default's 打印记录行数 (unchanged otherwise).
ReportLayout layoutForPrint(const QSqlDatabase &db, int typeId, int twoTypeId, const ReportLayout &builtIn,
                            int *rowsPerPage = nullptr);
// The renderer for a request, with the company name filled in when the request has none.
std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, const PrintRequest &request);
// Prepares and shows the preview (modal).
void preview(QWidget *parent, const PrintRequest &request);

}

