/*
 * Maps command keys to factories for the money windows; receivables and payables need their own
 * lambdas because they share one class whose constructor also takes the side.
 */
#include "client/finance/financewindows.h"

#include "client/finance/accountwindow.h"
#include "client/finance/debtwindow.h"
#include "client/finance/journalwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations financeWindows()
{
    return {
        {u"accounts"_s, {WindowKind::Mdi, makeWindow<AccountWindow>}},
        {u"receivables"_s, {WindowKind::Mdi, [](QWidget *parent) { return new DebtWindow(DebtSide::Receivable, parent); }}},
        {u"payables"_s, {WindowKind::Mdi, [](QWidget *parent) { return new DebtWindow(DebtSide::Payable, parent); }}},
        {u"journal"_s, {WindowKind::Mdi, makeWindow<JournalWindow>}},
    };
}
