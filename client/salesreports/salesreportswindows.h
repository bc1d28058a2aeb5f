#pragma once

#include "client/shell/windowfactories.h"

// The sales and customer reports windows, by the command that opens each.
WindowRegistrations salesReportWindows();
