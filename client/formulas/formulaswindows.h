#pragma once

#include "client/shell/windowfactories.h"

// The production formulas and the material requirement windows, by the command that opens each.
WindowRegistrations formulaWindows();
