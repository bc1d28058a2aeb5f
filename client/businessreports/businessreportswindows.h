#pragma once

#include "client/shell/windowfactories.h"

// The purchase, production and claiming reports and the financial analysis windows, by the command that opens each.
WindowRegistrations businessReportWindows();
