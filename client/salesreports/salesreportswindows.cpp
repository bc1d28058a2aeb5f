#include "client/salesreports/salesreportswindows.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations salesReportWindows()
{
    return {
    };
}
