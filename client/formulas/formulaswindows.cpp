#include "client/formulas/formulaswindows.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations formulaWindows()
{
    return {
    };
}
