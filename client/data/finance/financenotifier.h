#pragma once

#include <QObject>

class Transaction;

// Tells the open money windows (accounts, journal, receivables, payables) that money
// changed, so they reload once per action. The routines know no window; windows connect.
class FinanceNotifier : public QObject
{
    Q_OBJECT
public:
    static FinanceNotifier *instance();

    // Commits a money routine's transaction and tells the windows. A routine that ran
    // inside its caller's transaction (a posting) is told when the caller's stock change
    // is announced, which happens only after that commit.
    static void commit(Transaction &tx);

Q_SIGNALS:
    void moneyChanged();

private:
    FinanceNotifier();
    bool m_pending = false;
};
