#include "client/businessreports/businessreportswindows.h"

#include "client/businessreports/fm_balanceanalyse.h"
#include "client/businessreports/fm_balancetypestat.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations businessReportWindows()
{
    return {
        {u"monthlyTrend"_s, {WindowKind::Modal, makeWindow<Fm_BalanceAnalyse>}},
        {u"incomeByCategory"_s, {WindowKind::Modal, [](QWidget *parent) { return new Fm_BalanceTypeStat(1, parent); }}},
        {u"expenseByCategory"_s, {WindowKind::Modal, [](QWidget *parent) { return new Fm_BalanceTypeStat(2, parent); }}},
    };
}
