#pragma once

#include "client/shell/windowfactories.h"

// The master-data windows, by the command that opens each.
WindowRegistrations masterDataWindows();
