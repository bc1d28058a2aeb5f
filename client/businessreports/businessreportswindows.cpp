/*
 * Builds the table that links command names to the windows they open. The plain reports need only
 * their names, which reportWindowRegistrations turns into entries; the chart dialogs are appended
 * with factories of their own. The caller receives the whole list and registers it.
 */
#include "client/businessreports/businessreportswindows.h"

#include "client/businessreports/fm_balanceanalyse.h"
#include "client/businessreports/fm_balancetypestat.h"
#include "client/shell/report/reportwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations businessReportWindows()
{
    // The list reports are their declarations shown by the report window; the two journal
    // analyses are dialogs with a chart, over declarations of their own.
    WindowRegistrations windows = reportWindowRegistrations(
        {u"purchaseSummary"_s, u"purchaseDetail"_s, u"providerRanking"_s, u"productionSummary"_s,
         u"productionDetail"_s, u"claimDaily"_s, u"claimMonthly"_s, u"claimSummary"_s, u"claimDetail"_s,
         u"claimRankingByGoods"_s, u"claimRankingByDept"_s, u"payableByProvider"_s, u"financialAnalysis"_s});
    windows << QPair<QString, WindowFactory>{u"monthlyTrend"_s, {WindowKind::Modal, makeWindow<Fm_BalanceAnalyse>}}
            << QPair<QString, WindowFactory>{u"incomeByCategory"_s,
                                             {WindowKind::Modal, [](QWidget *parent) {
                                                  // Income and expense share one dialog class. The
                                                  // number only preselects the kind, and the user can
                                                  // still switch it in the dialog's box.
                                                  return new Fm_BalanceTypeStat(1, parent);
                                              }}}
            << QPair<QString, WindowFactory>{u"expenseByCategory"_s,
                                             {WindowKind::Modal, [](QWidget *parent) {
                                                  // Any number but 1 would select expense too.
                                                  return new Fm_BalanceTypeStat(2, parent);
                                              }}};
    return windows;
}
