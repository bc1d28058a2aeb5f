#pragma once

#include <QObject>

// Tells the open stock and money windows that stock or money changed, so they reload.
// The data module knows no window; windows connect to this.
class LedgerNotifier : public QObject
{
    Q_OBJECT
public:
    static LedgerNotifier *instance();

    // RefreshStockWindows: call after a ledger change has been committed.
    void refreshStockWindows() { Q_EMIT stockChanged(); }
    // After a committed change of payables, receivables, accounts or points.
    void refreshMoneyWindows() { Q_EMIT moneyChanged(); }

Q_SIGNALS:
    void stockChanged();
    void moneyChanged();

private:
    LedgerNotifier() = default;
};
