#pragma once

#include "client/data/finance/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The cash journal summed for the analysis windows, through the declared reports
// Fm_BalanceAnalyse and Fm_BalanceTypeStat: income and expense per month, and the entries
// of one month per category. Only categories marked for statistics (IsStat = 1) count;
// Type 1 is income, anything else expense.
namespace BusinessReports {

struct MonthTotals
{
    int year = 0;
    int month = 0;
    QString title; // "2009年2月"
    Money income;
    Money payOut;
    Money balance; // income − expense
};

// One row per month from the first of (fromYear, fromMonth) up to the last day of
// (toYear, toMonth), in order, months without entries included with zeros. An end before
// the start gives no rows.
QList<MonthTotals> monthlyIncomeAndExpense(const QSqlDatabase &db, int fromYear, int fromMonth, int toYear, int toMonth);
// "2008年11月至2009年02月收支分析图".
QString trendChartTitle(int fromYear, int fromMonth, int toYear, int toMonth);

struct CategoryTotal
{
    QString typeName;
    Money money;
    QString percent; // "     75.00%": ten wide, two decimals; empty when the month's total is not positive
};

// The entries of one month of one kind (1 income, 2 expense) summed per category name, in
// the order the categories first appear in the month.
QList<CategoryTotal> categoryTotals(const QSqlDatabase &db, int year, int month, int type);
// "分类汇总情况(收入)" or "分类汇总情况(支出)".
QString categoryChartTitle(int type);

}
