#include "client/stockin/stockinwindows.h"

#include "client/stockin/depositingwindow.h"
#include "client/stockin/stocktypeeditwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations stockInWindows()
{
    return {
        {u"stockIn"_s, {WindowKind::Mdi, makeWindow<DepositingWindow>}},
        {u"stockTypeNames"_s, {WindowKind::Mdi, makeWindow<StockTypeEditWindow>}},
    };
}
