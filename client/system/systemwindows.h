#pragma once

#include "client/shell/windowfactories.h"

// The windows of the system functions menu, by the command that opens each.
WindowRegistrations systemWindows();
