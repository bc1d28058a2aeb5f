/*
 * Works out in memory what a stock-in does to its pairs and returns the result as a list of
 * writes. Pairs are read first through load or take, then receive runs once per line, and changes
 * comes last. Running totals grow in m_received, while m_read stays as it was read, since the kept
 * totals may only cover batches already stored.
 */
#include "client/data/ledger/receiptbook.h"

#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgerio.h"

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

void ReceiptBook::load(const QSqlDatabase &db, const QList<Pair> &pairs)
{
    for (const Pair &pair : pairs)
        if (!m_read.contains(pair))
            takeOne(pair, Io::loadPairReceipt(db, pair.first, pair.second));
}

void ReceiptBook::take(const QHash<Pair, Io::PairReceipt> &receipts)
{
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
        if (!m_read.contains(it.key()))
            takeOne(it.key(), it.value());
}

void ReceiptBook::takeOne(const Pair &pair, Io::PairReceipt receipt)
{
    // The pair's first row is the one that counts.
    if (!receipt.stockRows.isEmpty() && !m_rows.contains(pair))
        m_rows.insert(pair, {receipt.stockRows.first().amount, receipt.stockRows.first().avePrice, {}, false, false});
    receipt.stockRows.clear();
    m_received.insert(pair, receipt.received);
    m_read.insert(pair, receipt);
}

void ReceiptBook::receive(int goodsId, int storageId, double quantity, const QVariant &price, const QDate &today)
{
    const Pair pair{goodsId, storageId};
    // A pair that was not read starts here from zero, and this entry is how keepUnread finds it
    // later.
    Io::Received &received = m_received[pair];
    // Average of what the pair received; an empty sum has no average (taken as 0), so
    // the received part of the new average is its value sum, or nothing.
    const Exact::Int c = received.quantity;
    const Exact::Int cd = (c != 0 && received.hasValue) ? received.value : 0;
    const Exact::Int a = Exact::fromDouble(quantity);
    const double money = Exact::money(Io::number(price));
    const Exact::Int b = Exact::fromDouble(money);

    auto row = m_rows.find(pair);
    // A new row shows just this line's quantity and price, whatever was received before. A second
    // line for the same pair takes the other branch, and the row still ends as one insert because
    // isNew stays set.
    if (row == m_rows.end()) {
        m_rows.insert(pair, {quantity, money, today, true, true});
    } else {
        row->amount = Exact::toDouble(a + c);
        const Exact::Int total = a + c;
        // Received 10 at 2, then 5 at 5: (25 + 20) / 15 gives an average of 3. When the total is
        // within 0.001 of zero, the old average stays and the division is avoided, but the amount
        // is still set.
        if ((total < 0 ? -total : total) > 1000)     // more than 0.001
            row->avePrice = Exact::ratio(a * b + cd, total, 4, Exact::Half::AwayFromZero);
        row->changed = true;
    }
    // Counted only after the average is computed, or the line would enter it twice. A line without
    // a price adds quantity but no value.
    if (a != 0) {
        received.quantity += a;
        if (!price.isNull()) {
            received.value += a * b;
            received.hasValue = true;
        }
    }
}

QList<RowChange> ReceiptBook::changes() const
{
    QList<RowChange> changes;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!it->changed)
            continue;
        const QVariant ave = it->avePrice.isNull() ? QVariant(QMetaType(QMetaType::Double)) : it->avePrice;
        if (it->isNew)
            changes.append({u"Insert Into GoodsStock (Amount, AvePrice, GoodsID, StorageID, AddDate) Values (?, ?, ?, ?, ?)"_s,
                            {it->amount, ave, it.key().first, it.key().second, Io::dateValue(it->addDate)}});
        else
            changes.append({u"Update GoodsStock Set Amount=?, AvePrice=? Where GoodsID=? And StorageID=?"_s,
                            {it->amount, ave, it.key().first, it.key().second}});
    }
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it)
        if (const auto keep = Io::keepReceived(it.key().first, it.key().second, it.value()))
            changes.append(*keep);
    return changes;
}

void ReceiptBook::keepUnread(const QSqlDatabase &db) const
{
    // Called for its side effect of updating the kept row; the result is dropped. It runs after
    // the posting's inserts so that the new batches are included.
    for (auto it = m_received.cbegin(); it != m_received.cend(); ++it)
        if (!m_read.contains(it.key()))
            Io::receivedOfPair(db, it.key().first, it.key().second);
}

}
