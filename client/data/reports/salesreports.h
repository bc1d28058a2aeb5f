#pragma once

#include "client/data/reports/reportdeclaration.h"

// The sales and customer reports: daily, monthly, period summary, detail with cost and
// gain, goods ranking, slow sellers, sales by category, customer ranking and receivables.
namespace Reports {

QList<ReportDeclaration> salesReports();

// A stored discount of 0 or none means full price: such bills are set to 100 before the
// sales reports read them, in a short transaction of its own and only when one exists.
// `onlyCharged`: only bills with something to receive (the summary's rule).
void normaliseRebates(const QSqlDatabase &db, bool onlyCharged);

// The period of the monthly report for year, month and closing day (1 to 28; 0 for the
// last day of the month): [start, end).
QPair<QDate, QDate> closingPeriod(int year, int month, int closingDay);

}
