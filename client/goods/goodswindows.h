#pragma once

#include "client/shell/windowfactories.h"

// The goods catalogue's windows by command key: "goods" opens "商品管理".
WindowRegistrations goodsWindows();
