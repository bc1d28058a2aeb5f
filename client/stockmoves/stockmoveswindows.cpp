/*
 * Ties the commands goodsMove, stockCheck and stockInit to factories for their windows; all three
 * are registered as Mdi, whereas the system windows are registered as Modal.
 */
#include "client/stockmoves/stockmoveswindows.h"

#include "client/stockmoves/goodsmovelistwindow.h"
#include "client/stockmoves/openingstockwindow.h"
#include "client/stockmoves/stockchecklistwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations stockMoveWindows()
{
    return {
        {u"goodsMove"_s, {WindowKind::Mdi, makeWindow<GoodsMoveListWindow>}},
        {u"stockCheck"_s, {WindowKind::Mdi, makeWindow<StockCheckListWindow>}},
        {u"stockInit"_s, {WindowKind::Mdi, makeWindow<OpeningStockWindow>}},
    };
}
