#include "client/stockin/stockinwindows.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations stockInWindows()
{
    return {
    };
}
