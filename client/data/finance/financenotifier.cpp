/*
 * Sends the money and points signals after a commit: at once for an outermost transaction,
 * otherwise through a pending flag that the next stock change turns into a signal.
 */
#include "client/data/finance/financenotifier.h"

#include "client/data/db/transaction.h"
#include "client/data/ledger/ledgernotifier.h"

#include <utility>

FinanceNotifier::FinanceNotifier()
{
    connect(LedgerNotifier::instance(), &LedgerNotifier::stockChanged, this, [this] {
        // The flag is cleared before emitting, so a stock change raised by a receiver does not
        // announce it twice.
        if (std::exchange(m_moneyPending, false))
            Q_EMIT moneyChanged();
        if (std::exchange(m_pointsPending, false))
            Q_EMIT pointsChanged();
    });
}

FinanceNotifier *FinanceNotifier::instance()
{
    static FinanceNotifier notifier;
    return &notifier;
}

void FinanceNotifier::announce(Change change)
{
    if (change == Change::Money) {
        m_moneyPending = false;
        Q_EMIT moneyChanged();
    } else {
        m_pointsPending = false;
        Q_EMIT pointsChanged();
    }
}

void FinanceNotifier::commit(Transaction &tx, Change change)
{
    // Asked while the transaction is still open, before commit ends it.
    const bool outermost = tx.isOutermost();
    tx.commit();
    FinanceNotifier *notifier = instance();
    if (outermost)
        notifier->announce(change);
    else if (change == Change::Money)
        notifier->m_moneyPending = true;
    else
        notifier->m_pointsPending = true;
}
