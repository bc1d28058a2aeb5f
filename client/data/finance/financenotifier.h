#pragma once

#include <QObject>

class Transaction;

// Tells the open money windows (accounts, journal, receivables, payables) and the member
// window that money or points changed, so they reload once per action. The routines
// know no window; windows connect.
class FinanceNotifier : public QObject
{
    Q_OBJECT
public:
    enum class Change { Money, Points };

    static FinanceNotifier *instance();

    // Commits a routine's transaction and tells the windows. A routine that ran inside its
    // caller's transaction (a posting) is announced with the caller's stock change, which
    // is sent only after that commit.
    static void commit(Transaction &tx, Change change = Change::Money);

Q_SIGNALS:
    void moneyChanged();
    void pointsChanged();

private:
    FinanceNotifier();
    void announce(Change change);
    bool m_moneyPending = false;
    bool m_pointsPending = false;
};
