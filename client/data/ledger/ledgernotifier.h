#pragma once

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

// What a committed ledger action touched, so a large stock list can read again only the
// rows of those goods. The goods are either named, or selected by a statement over the
// document (":id"), read by the window after the commit so the posting pays nothing for
// it. Neither: anything may have changed.
struct StockChange
{
    QList<int> goodsIds;
    QString goodsSql;
    int documentId = 0;

    bool isEverything() const { return goodsIds.isEmpty() && goodsSql.isEmpty(); }
};

// Tells the open stock and money windows that stock or money changed, so they reload.
// The data module knows no window; windows connect to this.
class LedgerNotifier : public QObject
{
    Q_OBJECT
public:
    static LedgerNotifier *instance();

    // RefreshStockWindows: call after a ledger change has been committed.
    void refreshStockWindows(const StockChange &change = {});
    // After a committed change of payables, receivables, accounts or points.
    void refreshMoneyWindows() { Q_EMIT moneyChanged(); }

    // While stockChanged() is delivered: what the action touched.
    const StockChange &currentChange() const { return m_change; }
    // The goods of a change; empty for "everything". Throws DbError.
    static QList<int> goodsOf(const QSqlDatabase &db, const StockChange &change);

Q_SIGNALS:
    void stockChanged();
    void moneyChanged();

private:
    LedgerNotifier() = default;
    StockChange m_change;
};
