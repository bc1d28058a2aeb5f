#pragma once

#include "client/shell/windowfactories.h"

// The stock-in bills: the list, the editor, its line dialog, import, export and print windows, by the command that opens each.
WindowRegistrations stockInWindows();
