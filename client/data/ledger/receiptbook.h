#pragma once

#include "client/data/ledger/ledgerio.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QVariant>

// What the pairs of a stock-in posting have received, and their GoodsStock rows: a
// receipt sets the pair's quantity to everything it ever received plus the new line and
// its average cost to the average over all of it.
namespace Ledger {

class ReceiptBook
{
public:
    using Pair = QPair<int, int>;
    // Reads the pairs' received totals and GoodsStock rows, one statement a pair.
    void load(const QSqlDatabase &db, const QList<Pair> &pairs);
    void loadForPair(const QSqlDatabase &db, int goodsId, int storageId) { load(db, {{goodsId, storageId}}); }
    // One received line: updates (or creates) the pair's totals, then counts the line's batch.
    void receive(int goodsId, int storageId, double quantity, const QVariant &price, const QDate &today);
    // The line's batch was stored under this key.
    void stored(int goodsId, int storageId, int detailId);
    void save(const QSqlDatabase &db) const;
    // Keeps the received totals of the pairs, now covering the batches just stored: known
    // here, so nothing is read again.
    void keepReceived(const QSqlDatabase &db) const;

private:
    struct StockRow { double amount = 0.0; QVariant avePrice; QDate addDate; bool isNew = false; bool changed = false; };

    QHash<Pair, Io::PairReceipt> m_received;
    QSet<Pair> m_loaded;
    QHash<Pair, StockRow> m_rows;
};

}
