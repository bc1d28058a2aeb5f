#include "client/shell/pickers/formulapicker.h"

using namespace Qt::Literals::StringLiterals;
