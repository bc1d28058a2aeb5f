#pragma once

#include "client/shell/windowfactories.h"

// The member windows, by the command that opens each.
WindowRegistrations memberWindows();
