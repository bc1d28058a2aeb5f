#pragma once

#include "client/data/reports/reportdeclaration.h"

// The purchase, production and claiming reports, the payables and the financial analysis.
namespace Reports {

QList<ReportDeclaration> businessReports();

}
