#pragma once

#include "client/data/ledger/ledgerio.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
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
    // Takes receipts read elsewhere (with a bill's lines).
    void take(const QHash<Pair, Io::PairReceipt> &receipts);
    // One received line: updates (or creates) the pair's totals, then counts the line's batch.
    void receive(int goodsId, int storageId, double quantity, const QVariant &price, const QDate &today);
    // The GoodsStock rows that changed, and the kept received totals of the pairs that
    // are due (as read: the batches stored now are added by the next read).
    QList<RowChange> changes() const;
    // A pair the book did not read (a line without goods) keeps its totals from the table.
    void keepUnread(const QSqlDatabase &db) const;

private:
    void takeOne(const Pair &pair, Io::PairReceipt receipt);

    struct StockRow { double amount = 0.0; QVariant avePrice; QDate addDate; bool isNew = false; bool changed = false; };

    QHash<Pair, Io::PairReceipt> m_read;
    QHash<Pair, Io::Received> m_received;
    QHash<Pair, StockRow> m_rows;
};

}
