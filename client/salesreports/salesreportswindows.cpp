#include "client/salesreports/salesreportswindows.h"

#include "client/shell/report/reportwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations salesReportWindows()
{
    // Each window is its report's declaration shown by the report window.
    return reportWindowRegistrations({u"salesDaily"_s, u"salesMonthly"_s, u"salesSummary"_s, u"salesDetail"_s,
                                      u"goodsSalesRanking"_s, u"unsalableRanking"_s, u"salesByCategory"_s,
                                      u"customerRanking"_s, u"receivableByCustomer"_s});
}
