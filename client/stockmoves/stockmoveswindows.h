#pragma once

#include "client/shell/windowfactories.h"

// The goods moves, stock checks and opening stock windows, by the command that opens each.
WindowRegistrations stockMoveWindows();
