#pragma once

#include <QObject>

// Tells the open stock windows that stock changed, so they reload. The ledger knows no
// window; windows connect to this.
class LedgerNotifier : public QObject
{
    Q_OBJECT
public:
    static LedgerNotifier *instance();

    // RefreshStockWindows: call after a ledger change has been committed.
    void refreshStockWindows() { Q_EMIT stockChanged(); }

Q_SIGNALS:
    void stockChanged();

private:
    LedgerNotifier() = default;
};
