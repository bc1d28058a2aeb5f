#pragma once

#include "client/data/ledger/exactmoney.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <deque>
#include <optional>
#include <vector>

// The batch ledger of some goods held in memory: postings and rebuilds walk it here and
// write back only the rows they changed. Nothing in this file touches the database.
namespace Ledger {

struct Batch
{
    int detailId = 0;           // > 0: stored row; < 0: made here, not stored yet
    int goodsId = 0;
    int storageId = 0;
    double amount = 0.0;
    double retain = 0.0;
    double price = 0.0;         // an empty price counts as 0
    bool priceNull = false;
    QDate addDate;              // invalid: no date (shortage placeholders)
    int addTime = 0;            // milliseconds into the day, for dates that carry a time
    QVariant stockBillId;       // may be null
    QVariant moveId;            // null unless the batch came from a move
    QString batchNo;
    bool batchNoNull = true;
    // Only written when the row is new.
    QVariant stockDetailId, produceDate, periodOfValidity;

    double storedRetain = 0.0;  // as read, so unchanged rows are not written again
    bool deleted = false;
    qint64 sequence = 0;        // order of creation: stored rows by key, new rows after them
};

// One pair's batches in first-in-first-out order: undated rows first, then by date, then
// by key. Kept sorted as rows are added.
struct PairBatches
{
    std::vector<Batch *> rows;
    qsizetype firstLive = 0;    // rows before it are known to hold 0 (a walk may skip them)
};

class BatchLedger
{
public:
    // A row read from the database.
    Batch &addStored(const Batch &batch);
    // A row made by a posting or rebuild; it is stored by whoever flushes the ledger.
    Batch &addNew(Batch batch);

    PairBatches &pair(int goodsId, int storageId);
    Batch *find(int detailId);
    // The pair's or goods' row with the lowest key that satisfies the test ("its first row").
    Batch *firstOfPair(int goodsId, int storageId);
    template <typename Test> Batch *firstOfGoods(int goodsId, Test test);

    void markDeleted(Batch &batch);
    // Rows that changed, rows made here (in the order made), stored rows removed.
    QList<Batch *> changedRows() const;
    QList<Batch *> newRows() const;
    QList<int> deletedKeys() const;
    // Called after a flush: what is in memory is now what is stored.
    void markStored(const QHash<Batch *, int> &newKeys);

    // Sum of the balances of the pair's live rows, exact.
    double pairBalance(int goodsId, int storageId);
    QList<int> storagesOfGoods(int goodsId) const;
    void touchPair(int goodsId, int storageId) { pair(goodsId, storageId).firstLive = 0; }

private:
    static bool fifoBefore(const Batch *a, const Batch *b);
    void insertSorted(PairBatches &p, Batch *batch);

    std::deque<Batch> m_rows;
    QHash<int, Batch *> m_byKey;
    QHash<QPair<int, int>, PairBatches> m_pairs;
    QHash<int, std::vector<Batch *>> m_byGoods;  // in key order
    int m_nextTempKey = -1;
    qint64 m_nextSequence = qint64(1) << 40;
    QList<int> m_deletedKeys;
};

template <typename Test> Batch *BatchLedger::firstOfGoods(int goodsId, Test test)
{
    auto it = m_byGoods.find(goodsId);
    if (it == m_byGoods.end())
        return nullptr;
    for (Batch *b : *it)
        if (!b->deleted && test(*b))
            return b;
    return nullptr;
}

// A stock-out line as the walks see it.
struct StockOutLine
{
    int detailId = 0;
    double amount = 0.0;
    QString batchNo;            // empty: taken first in, first out
    double storedPrice2 = 0.0;  // StockPrice2 as read
    bool price2Null = true;
};

// The cost of what a walk took: the running average of the walk as an exact fraction
// (value in twelve-place units over quantity in six-place units). It reads as a double;
// stored, it is rounded once to four decimals.
struct Cost
{
    Exact::Int value = 0;
    Exact::Int quantity = 0;
    operator double() const { return quantity == 0 ? 0.0 : double((long double)value / (long double)quantity / 1e6L); }
    double money() const { return Exact::ratio(value, quantity, 4, Exact::Half::AwayFromZero); }
};

// The first-in-first-out walk of a posting: takes `quantity` from the pair's batches that
// hold or owe stock, oldest first; a shortfall goes to the newest of them, or to a new
// undated placeholder when there is none. Returns the cost of what was taken.
Cost takeForPosting(BatchLedger &ledger, int goodsId, int storageId, double quantity);

// The rebuild's walk (ConsumeBatchesFifo): every batch of the pair, spent ones included.
// Returns the cost, or nothing when the pair had no batch and a placeholder was made.
std::optional<Cost> takeForRebuild(BatchLedger &ledger, int goodsId, int storageId, double quantity,
                                     const QDate &today);

// ConsumeBatchByNumber: the goods' first batch carrying the number, in any storage.
// Returns false when no batch carries it.
bool takeByNumber(BatchLedger &ledger, int goodsId, const QString &number, double quantity);

// What a rebuild of one pair re-applies, in the order it applies them.
struct CheckDifference { int batchKey = 0; double difference = 0.0; double price = 0.0; bool priceNull = false; };
struct MoveOut { QVariant stockBillId; double moveAmount = 0.0; int batchKey = 0; bool batchKeyNull = false; };
struct PairDocuments
{
    QList<CheckDifference> checks;
    QList<MoveOut> movesOut;
    QList<StockOutLine> stockOuts;   // by date; lines with a batch number are applied first
};

// RebuildBatchBalances on the ledger in memory. Returns the new StockPrice2 of the lines
// it costed (line key, cost), in the order costed.
QList<QPair<int, Cost>> rebuildPair(BatchLedger &ledger, int goodsId, int storageId,
                                      const PairDocuments &documents, const QDate &today);

// Values below this are stored as 0 where a rebuild says so.
inline constexpr double NegligibleBalance = 0.0001;

}
