#pragma once

#include "client/shell/windowfactories.h"

// The shipment bills: the list, the editor with rebate and charges, renumbering and prints windows, by the command that opens each.
WindowRegistrations shipmentWindows();
