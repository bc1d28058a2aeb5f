#include "client/data/ledger/batchledger.h"

#include <algorithm>
#include <cmath>

namespace Ledger {

bool BatchLedger::fifoBefore(const Batch *a, const Batch *b)
{
    const bool aDated = a->addDate.isValid();
    const bool bDated = b->addDate.isValid();
    if (aDated != bDated)
        return !aDated;                       // undated rows come first
    if (aDated && a->addDate != b->addDate)
        return a->addDate < b->addDate;
    if (aDated && a->addTime != b->addTime)
        return a->addTime < b->addTime;
    return a->sequence < b->sequence;
}

void BatchLedger::insertSorted(PairBatches &p, Batch *batch)
{
    auto at = std::upper_bound(p.rows.begin(), p.rows.end(), batch, fifoBefore);
    const qsizetype index = at - p.rows.begin();
    p.rows.insert(at, batch);
    if (index <= p.firstLive)
        p.firstLive = index;
}

Batch &BatchLedger::addStored(const Batch &batch)
{
    Batch &row = m_rows.emplace_back(batch);
    row.storedRetain = row.retain;
    row.sequence = row.detailId;
    m_byKey.insert(row.detailId, &row);
    PairBatches &p = pair(row.goodsId, row.storageId);
    // Rows usually arrive in order; appending keeps loading linear.
    if (p.rows.empty() || !fifoBefore(&row, p.rows.back()))
        p.rows.push_back(&row);
    else
        insertSorted(p, &row);
    p.firstLive = 0;
    std::vector<Batch *> &goods = m_byGoods[row.goodsId];
    if (goods.empty() || goods.back()->sequence < row.sequence) {
        goods.push_back(&row);
    } else {
        auto at = std::upper_bound(goods.begin(), goods.end(), &row,
                                   [](const Batch *x, const Batch *y) { return x->sequence < y->sequence; });
        goods.insert(at, &row);
    }
    return row;
}

Batch &BatchLedger::addNew(Batch batch)
{
    batch.detailId = m_nextTempKey--;
    batch.sequence = m_nextSequence++;
    batch.storedRetain = batch.retain;
    Batch &row = m_rows.emplace_back(batch);
    m_byKey.insert(row.detailId, &row);
    insertSorted(pair(row.goodsId, row.storageId), &row);
    m_byGoods[row.goodsId].push_back(&row);
    return row;
}

PairBatches &BatchLedger::pair(int goodsId, int storageId)
{
    return m_pairs[{goodsId, storageId}];
}

Batch *BatchLedger::find(int detailId)
{
    Batch *b = m_byKey.value(detailId, nullptr);
    return b && !b->deleted ? b : nullptr;
}

Batch *BatchLedger::firstOfPair(int goodsId, int storageId)
{
    return firstOfGoods(goodsId, [storageId](const Batch &b) { return b.storageId == storageId; });
}

void BatchLedger::markDeleted(Batch &batch)
{
    batch.deleted = true;
    PairBatches &p = pair(batch.goodsId, batch.storageId);
    auto it = std::find(p.rows.begin(), p.rows.end(), &batch);
    if (it != p.rows.end())
        p.rows.erase(it);
    p.firstLive = 0;
    if (batch.detailId > 0)
        m_deletedKeys.append(batch.detailId);
}

QList<Batch *> BatchLedger::changedRows() const
{
    QList<Batch *> rows;
    for (const Batch &b : m_rows)
        if (b.detailId > 0 && !b.deleted && b.retain != b.storedRetain)
            rows.append(const_cast<Batch *>(&b));
    return rows;
}

QList<Batch *> BatchLedger::newRows() const
{
    QList<Batch *> rows;
    for (const Batch &b : m_rows)
        if (b.detailId < 0 && !b.deleted)
            rows.append(const_cast<Batch *>(&b));
    std::sort(rows.begin(), rows.end(), [](const Batch *a, const Batch *b) { return a->sequence < b->sequence; });
    return rows;
}

QList<int> BatchLedger::deletedKeys() const
{
    return m_deletedKeys;
}

void BatchLedger::markStored(const QHash<Batch *, int> &newKeys)
{
    for (auto it = newKeys.cbegin(); it != newKeys.cend(); ++it) {
        Batch *b = it.key();
        m_byKey.remove(b->detailId);
        b->detailId = it.value();
        m_byKey.insert(b->detailId, b);
    }
    for (Batch &b : m_rows)
        b.storedRetain = b.retain;
    m_deletedKeys.clear();
}

double BatchLedger::pairBalance(int goodsId, int storageId)
{
    Exact::Int sum = 0;
    for (const Batch *b : pair(goodsId, storageId).rows)
        sum += Exact::fromDouble(b->retain);
    return Exact::toDouble(sum);
}

QList<int> BatchLedger::storagesOfGoods(int goodsId) const
{
    QList<int> storages;
    for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it)
        if (it.key().first == goodsId && !it->rows.empty())
            storages.append(it.key().second);
    std::sort(storages.begin(), storages.end());
    return storages;
}

namespace {

using Exact::fromDouble;
using Exact::toDouble;

// The running average of a walk: adds `taken` at `price` to the `sofar` taken before. When
// the quantity taken so far comes to 0 the average stays as it was, and the next step
// starts afresh from what it takes.
void average(Cost &k, Exact::Int sofar, Exact::Int taken, double price)
{
    if (sofar + taken == 0)
        return;
    k.value = taken * fromDouble(price) + (sofar == 0 ? 0 : k.value);
    k.quantity = sofar + taken;
}

// Skips leading rows that hold 0; they stay at 0 through any walk.
qsizetype skipSpent(PairBatches &p)
{
    while (p.firstLive < qsizetype(p.rows.size()) && p.rows[p.firstLive]->retain == 0.0)
        ++p.firstLive;
    return p.firstLive;
}

// A remainder too small to count is stored as 0 where a rebuild says so.
Exact::Int negligibleAsZero(Exact::Int left)
{
    return (left < 0 ? -left : left) < Exact::Int(NegligibleBalance * 1e6) ? 0 : left;
}

} // namespace

Cost takeForPosting(BatchLedger &ledger, int goodsId, int storageId, double quantity)
{
    PairBatches &p = ledger.pair(goodsId, storageId);
    // The newest batch that holds or owes stock before the walk takes the shortfall.
    qsizetype newest = -1;
    for (qsizetype i = qsizetype(p.rows.size()) - 1; i >= 0; --i)
        if (p.rows[i]->retain != 0.0) {
            newest = i;
            break;
        }
    Exact::Int r = fromDouble(quantity), t = 0;
    Cost k;
    for (qsizetype i = skipSpent(p); i < qsizetype(p.rows.size()); ++i) {
        Batch &b = *p.rows[i];
        const Exact::Int e = fromDouble(b.retain);
        if (e == 0)
            continue;
        if (e >= r) {
            b.retain = toDouble(e - r);
            average(k, t, r, b.price);
            r = 0;
            break;
        }
        b.retain = 0.0;
        average(k, t, e, b.price);
        t += e;
        r -= e;
    }
    if (r > 0) {
        if (newest >= 0) {
            p.rows[newest]->retain = toDouble(fromDouble(p.rows[newest]->retain) - r);
            p.firstLive = std::min(p.firstLive, newest);
        } else {
            Batch placeholder;
            placeholder.goodsId = goodsId;
            placeholder.storageId = storageId;
            placeholder.amount = 0.0;
            placeholder.retain = -toDouble(r);
            placeholder.priceNull = true;
            ledger.addNew(placeholder);
        }
    }
    return k;
}

std::optional<Cost> takeForRebuild(BatchLedger &ledger, int goodsId, int storageId, double quantity,
                                   const QDate &today)
{
    PairBatches &p = ledger.pair(goodsId, storageId);
    // Rows that received and hold nothing (placeholders a repair has reset) make the pair as
    // good as empty: the shortfall goes to the last of them and the cost is left alone, as
    // the repair that made the placeholder did, so a second repair writes what the first did.
    // Placeholders are undated and come first, so the look stops at once in a stocked pair.
    if (quantity > 0.0 && !p.rows.empty()
        && std::all_of(p.rows.cbegin(), p.rows.cend(), [](const Batch *b) { return b->amount == 0.0 && b->retain == 0.0; })) {
        p.rows.back()->retain = toDouble(-fromDouble(quantity));
        p.firstLive = std::min(p.firstLive, qsizetype(p.rows.size()) - 1);
        return std::nullopt;
    }
    if (quantity > 0.0 && p.rows.empty()) {
        Batch placeholder;
        placeholder.goodsId = goodsId;
        placeholder.storageId = storageId;
        placeholder.amount = 0.0;
        placeholder.retain = -quantity;
        placeholder.priceNull = true;
        placeholder.addDate = today;
        placeholder.stockBillId = 0;
        ledger.addNew(placeholder);
        return std::nullopt;
    }
    Exact::Int r = fromDouble(quantity), t = 0;
    Cost k;
    for (qsizetype i = skipSpent(p); i < qsizetype(p.rows.size()); ++i) {
        Batch &b = *p.rows[i];
        const Exact::Int e = fromDouble(b.retain);
        if (e == 0)
            continue;                          // a spent batch changes nothing
        if (e >= r) {
            b.retain = toDouble(negligibleAsZero(e - r));
            average(k, t, r, b.price);
            r = 0;
            break;
        }
        b.retain = 0.0;
        average(k, t, e, b.price);
        t += e;
        r -= e;
    }
    if (r > 0 && !p.rows.empty()) {
        p.rows.back()->retain = toDouble(fromDouble(p.rows.back()->retain) - r);
        p.firstLive = std::min(p.firstLive, qsizetype(p.rows.size()) - 1);
    }
    return k;
}

bool takeByNumber(BatchLedger &ledger, int goodsId, const QString &number, double quantity)
{
    Batch *b = ledger.firstOfGoods(goodsId, [&number](const Batch &row) {
        return !row.batchNoNull && row.batchNo == number;
    });
    if (!b)
        return false;
    b->retain = toDouble(negligibleAsZero(fromDouble(b->retain) - fromDouble(quantity)));
    ledger.touchPair(b->goodsId, b->storageId);
    return true;
}

QList<QPair<int, Cost>> rebuildPair(BatchLedger &ledger, int goodsId, int storageId,
                                      const PairDocuments &documents, const QDate &today)
{
    // 1. Every batch starts again from what it received.
    for (Batch *b : ledger.pair(goodsId, storageId).rows)
        b->retain = b->amount;
    ledger.touchPair(goodsId, storageId);

    // 2. Counted differences, before anything that left: a count is counted minus book.
    for (const CheckDifference &check : documents.checks) {
        Batch *b = ledger.find(check.batchKey);
        if (!b || b->goodsId != goodsId || b->storageId != storageId)
            b = ledger.firstOfPair(goodsId, storageId);
        if (b) {
            b->retain = toDouble(fromDouble(b->retain) + fromDouble(check.difference));
        } else {
            // No batch at all: the count still has to show, so it gets a row of its own
            // that receives nothing (a reset must not count the difference twice).
            Batch row;
            row.goodsId = goodsId;
            row.storageId = storageId;
            row.amount = 0.0;
            row.retain = check.difference;
            row.price = check.price;
            row.priceNull = check.priceNull;
            row.stockBillId = 0;
            row.addDate = today;
            ledger.addNew(row);
        }
    }
    ledger.touchPair(goodsId, storageId);

    // 3. Moves out of the storage take from their source batch, wherever it now is.
    for (const MoveOut &move : documents.movesOut) {
        Batch *b = move.batchKeyNull ? nullptr : ledger.find(move.batchKey);
        if (b && b->goodsId != goodsId)
            b = nullptr;
        if (!b && !move.stockBillId.isNull()) {
            const int bill = move.stockBillId.toInt();
            b = ledger.firstOfGoods(goodsId, [bill](const Batch &row) {
                return row.moveId.isNull() && !row.stockBillId.isNull() && row.stockBillId.toInt() == bill;
            });
        }
        if (!b)
            b = ledger.firstOfPair(goodsId, storageId);
        if (b) {
            b->retain = toDouble(fromDouble(b->retain) - fromDouble(move.moveAmount));
            ledger.touchPair(b->goodsId, b->storageId);
        }
    }

    QList<QPair<int, Cost>> costs;
    // 4. Lines that name a batch; a number no batch carries is taken oldest-first.
    for (const StockOutLine &line : documents.stockOuts) {
        if (line.batchNo.isEmpty())
            continue;
        if (takeByNumber(ledger, goodsId, line.batchNo, line.amount))
            continue;
        if (const auto k = takeForRebuild(ledger, goodsId, storageId, line.amount, today))
            costs.append({line.detailId, *k});
    }
    // 5. All other stock-outs, oldest bill first.
    for (const StockOutLine &line : documents.stockOuts) {
        if (!line.batchNo.isEmpty())
            continue;
        if (const auto k = takeForRebuild(ledger, goodsId, storageId, line.amount, today))
            costs.append({line.detailId, *k});
    }

    // 6. Rows that neither received nor hold anything go.
    const std::vector<Batch *> rows = ledger.pair(goodsId, storageId).rows;
    for (Batch *b : rows)
        if (b->amount == 0.0 && b->retain == 0.0)
            ledger.markDeleted(*b);
    return costs;
}

}
