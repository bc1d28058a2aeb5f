#pragma once

#include "client/data/ledger/ledgerio.h"

#include <QDate>
#include <QHash>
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
    void loadForStockBill(const QSqlDatabase &db, int stockBillId);
    void loadForPair(const QSqlDatabase &db, int goodsId, int storageId);
    // One received line: updates (or creates) the pair's totals, then counts the line's batch.
    void receive(int goodsId, int storageId, double quantity, const QVariant &price, const QDate &today);
    void save(const QSqlDatabase &db) const;
    // Brings the kept received totals of the pairs up to date with the batches just added.
    void keepReceived(const QSqlDatabase &db) const;

private:
    using Pair = QPair<int, int>;
    using Received = Io::Received;
    struct StockRow { double amount = 0.0; QVariant avePrice; QDate addDate; bool isNew = false; bool changed = false; };
    void readRows(QSqlQuery &query);

    QHash<Pair, Received> m_received;
    QHash<Pair, StockRow> m_rows;
};

}
