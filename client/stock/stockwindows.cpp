/*
 * Ties three command names to their Mdi window classes; note that stockDetail opens the batch list
 * StockBatchWindow, not StockDetailDialog.
 */
#include "client/stock/stockwindows.h"

#include "client/stock/goodsstockwindow.h"
#include "client/stock/stockbatchwindow.h"
#include "client/stock/stockforewarnwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations stockWindows()
{
    return {
        {u"stockSummary"_s, {WindowKind::Mdi, makeWindow<GoodsStockWindow>}},
        {u"stockDetail"_s, {WindowKind::Mdi, makeWindow<StockBatchWindow>}},
        {u"stockWarning"_s, {WindowKind::Mdi, makeWindow<StockForeWarnWindow>}},
    };
}
