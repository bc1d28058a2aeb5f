#pragma once

#include "client/shell/windowfactories.h"

// The money windows by command key: 帐户管理, 应收管理, 应付管理, 收支管理.
WindowRegistrations financeWindows();
