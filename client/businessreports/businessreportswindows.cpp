#include "client/businessreports/businessreportswindows.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations businessReportWindows()
{
    return {
    };
}
