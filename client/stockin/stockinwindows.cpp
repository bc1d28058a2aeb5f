/*
 * Ties two command names to the factories of their MDI windows and, as a side effect of building
 * that table, hands the bill print to the editor.
 */
#include "client/stockin/stockinwindows.h"

#include "client/shell/editor/billeditor.h"
#include "client/stockin/depositingwindow.h"
#include "client/stockin/stockbillprint.h"
#include "client/stockin/stocktypeeditwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations stockInWindows()
{
    // The editor's "打印(&P)" prints through the list's bill print.
    BillEditor::registerPrint(BillKinds::StockIn, PrintStockBill);
    return {
        {u"stockIn"_s, {WindowKind::Mdi, makeWindow<DepositingWindow>}},
        {u"stockTypeNames"_s, {WindowKind::Mdi, makeWindow<StockTypeEditWindow>}},
    };
}
