#include "client/data/finance/financenotifier.h"

#include "client/data/db/transaction.h"
#include "client/data/ledger/ledgernotifier.h"

FinanceNotifier::FinanceNotifier()
{
    connect(LedgerNotifier::instance(), &LedgerNotifier::stockChanged, this, [this] {
        if (m_pending) {
            m_pending = false;
            Q_EMIT moneyChanged();
        }
    });
}

FinanceNotifier *FinanceNotifier::instance()
{
    static FinanceNotifier notifier;
    return &notifier;
}

void FinanceNotifier::commit(Transaction &tx)
{
    const bool outermost = tx.isOutermost();
    tx.commit();
    FinanceNotifier *notifier = instance();
    if (outermost) {
        notifier->m_pending = false;
        Q_EMIT notifier->moneyChanged();
    } else {
        notifier->m_pending = true;
    }
}
