/*
 * Lists this group's windows: eight reports use the generic report window, and the customer
 * ranking is added with a class of its own.
 */
#include "client/salesreports/salesreportswindows.h"

#include "client/salesreports/customertopwindow.h"
#include "client/shell/report/reportwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations salesReportWindows()
{
    // Each window is its report's declaration shown by the report window.
    WindowRegistrations windows = reportWindowRegistrations(
        {u"salesDaily"_s, u"salesMonthly"_s, u"salesSummary"_s, u"salesDetail"_s, u"goodsSalesRanking"_s,
         u"unsalableRanking"_s, u"salesByCategory"_s, u"receivableByCustomer"_s});
    // The generic registration would show this report without its detail command.
    windows.append({u"customerRanking"_s, {WindowKind::Mdi, makeWindow<CustomerTopWindow>}});
    return windows;
}
