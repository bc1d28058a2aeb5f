#pragma once

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/batchledger.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QVariant>

#include <optional>

// Reading the ledger and the posted documents into memory, and writing back what changed.
// Internal to the ledger routines.
namespace Ledger::Io {

using Pair = QPair<int, int>;   // goods, storage

// Which rows a load reads: everything, one goods, or one goods in one storage.
struct Scope
{
    enum Kind { All, Goods, Pair } kind = All;
    int goodsId = 0;
    int storageId = 0;
    static Scope all() { return {}; }
    static Scope goods(int g) { return {Goods, g, 0}; }
    static Scope pair(int g, int s) { return {Pair, g, s}; }
};

// Batches of the goods in scope, all storages (a pair's rebuild may reach another storage).
void loadBatches(const QSqlDatabase &db, BatchLedger &ledger, Scope scope);
// A shipment's lines, in order, with the batches of their goods that hold or owe stock (every
// storage) and the amounts the goods' GoodsStock rows show, by storage: what posting it
// needs, in one statement through the index of the open rows. Read with the goods locked.
struct ShipmentLine { int detailId; int goodsId; int storageId; double amount; };
struct ShipmentStock
{
    QList<ShipmentLine> lines;
    QHash<int, QHash<int, QList<double>>> stockRows;   // goods -> storage -> amounts shown
};
ShipmentStock loadShipmentWithOpenBatches(const QSqlDatabase &db, BatchLedger &ledger, int shipmentBillId);

// What a pair has received: the quantity and value of its batches that received something.
struct Received
{
    Exact::Int quantity = 0;    // six-place units
    Exact::Int value = 0;       // twelve-place units
    bool hasValue = false;      // some batch had a price
};
// Read from the pair's kept totals, brought up to date with the batches added since (and
// summed afresh when the totals were dropped); the kept row is then updated.
Received receivedOfPair(const QSqlDatabase &db, int goodsId, int storageId);

struct StockRow { double amount = 0.0; QVariant avePrice; };
// What a receipt needs of a pair, in one statement: the kept received totals brought up
// to date with the batches added since, and the pair's GoodsStock rows.
struct PairReceipt
{
    Received received;
    bool kept = false;          // the pair has a kept totals row
    int lastKept = 0;           // the last batch that row covers
    int newest = 0;             // the newest batch counted in `received`
    int added = 0;              // batches read beyond the kept row
    QList<StockRow> stockRows;
};
PairReceipt loadPairReceipt(const QSqlDatabase &db, int goodsId, int storageId);
// A stock-in bill's lines, in order, with the receipt of every pair they name (goods and
// storage given), in one statement, and whether the bill has batches of its own already
// (`stale`: then they are to be deleted and the receipts read again). Read with the goods locked.
struct StockBillLine
{
    int detailId = 0; int goodsId = 0; int storageId = 0; bool goodsNull = false; double amount = 0.0;
    QVariant price, produced, validUntil;
};
struct StockBillReceipts
{
    QList<StockBillLine> lines;
    QHash<QPair<int, int>, PairReceipt> receipts;
    bool stale = false;
};
StockBillReceipts loadStockBillWithReceipts(const QSqlDatabase &db, int stockBillId);
// The write that keeps the pair's received totals as read (up to receipt.newest), once
// enough batches were read beyond the kept row; the batches stored after it are added by
// the next read.
std::optional<RowChange> keepReceived(int goodsId, int storageId, const PairReceipt &receipt);
// The inserts of new batch rows, which get their keys in the order listed.
QList<RowChange> batchInserts(const QList<const Batch *> &batches);
// What a posting writes of the batch ledger: changed balances and new rows.
QList<RowChange> postingChanges(const QSqlDatabase &db, BatchLedger &ledger);
// Writes new rows, changed balances and removals, in one pass of prepared statements.
void flushBatches(const QSqlDatabase &db, BatchLedger &ledger);

QHash<Pair, PairDocuments> loadDocuments(const QSqlDatabase &db, Scope scope);
// Writes the costs that differ from what the lines hold.
QList<RowChange> costChanges(const QSqlDatabase &db, const QList<QPair<int, Cost>> &costs,
                             const QHash<int, QVariant> &storedCosts);
void writeCosts(const QSqlDatabase &db, const QList<QPair<int, Cost>> &costs,
                const QHash<int, QVariant> &storedCosts);
QHash<int, QVariant> storedCosts(const QHash<Pair, PairDocuments> &documents);

// The six quantity and price sums of RecomputeStockTotals, exact (quantities in six-place
// units, values in twelve-place units).
struct TotalsInput
{
    Exact::Int quantity[6] = {};
    Exact::Int value[6] = {};
    bool hasValue[6] = {};
};
QHash<Pair, TotalsInput> loadTotalsInput(const QSqlDatabase &db, Scope scope);
// Amount and AvePrice from the sums (the recomputation's arithmetic).
QPair<double, double> computeTotals(const TotalsInput &input);

QHash<Pair, StockRow> loadStockRows(const QSqlDatabase &db, Scope scope);
// Sets the pair's GoodsStock rows; writes nothing when there is none.
void writeTotals(const QSqlDatabase &db, Pair pair, double amount, double avePrice);

// Pairs a repair visits: those with batch rows, and those with posted document lines.
QList<Pair> pairsToRepair(const QSqlDatabase &db, Scope scope);

// Both back ends read numbers and dates the same way.
double number(const QVariant &value);
QDateTime dateTime(const QVariant &value);
// A stored date and time as a day and milliseconds into it, without time-zone lookups.
void dateParts(const QVariant &value, QDate *date, int *msecs);
QVariant dateValue(const QDate &date);
QVariant moneyValue(double value);

}
