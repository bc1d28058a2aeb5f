#pragma once

#include "client/shell/windowfactories.h"

// The stock windows, by the command that opens each.
WindowRegistrations stockWindows();
