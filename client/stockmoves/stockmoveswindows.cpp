#include "client/stockmoves/stockmoveswindows.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations stockMoveWindows()
{
    return {
    };
}
