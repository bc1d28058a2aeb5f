#pragma once

#include "client/shell/windowfactories.h"

// The windows of the shell itself, by the command that opens each.
WindowRegistrations shellWindows();
