/*
 * Publishes a change by holding it in the one shared notifier while stockChanged() runs, and
 * resolves a change into a sorted goods list without duplicates.
 */
#include "client/data/ledger/ledgernotifier.h"

#include "client/data/db/sqlrun.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

LedgerNotifier *LedgerNotifier::instance()
{
    static LedgerNotifier notifier;
    return &notifier;
}

void LedgerNotifier::refreshStockWindows(const StockChange &change)
{
    // Slots connected directly can read the change here; a queued slot runs after the reset below
    // and sees an empty change, which means everything.
    m_change = change;
    Q_EMIT stockChanged();
    m_change = {};
}

QList<int> LedgerNotifier::goodsOf(const QSqlDatabase &db, const StockChange &change)
{
    QList<int> goods = change.goodsIds;
    if (!change.goodsSql.isEmpty()) {
        QSqlQuery q = runForward(db, change.goodsSql, {{u":id"_s, change.documentId}});
        while (q.next())
            if (!q.isNull(0))
                goods.append(q.value(0).toInt());
    }
    std::sort(goods.begin(), goods.end());
    goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
    return goods;
}
