#include "client/formulas/formulaswindows.h"

#include "client/formulas/fm_formulalistview.h"
#include "client/formulas/formulawindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations formulaWindows()
{
    return {
        {u"formulas"_s, {WindowKind::Mdi, makeWindow<FormulaWindow>}},
        // "查看配方" of the stock-in list: the formulas with their material requirement, read-only.
        {u"formulaView"_s, {WindowKind::Modal, makeWindow<Fm_FormulaListView>}},
    };
}
