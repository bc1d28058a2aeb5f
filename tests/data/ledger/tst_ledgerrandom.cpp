/*
 * Drives the ledger actions with a seeded random history and checks the stock they leave against
 * sums taken straight from the posted documents. Each step picks one action and either succeeds or
 * is refused without a trace, after which batch balances are compared with the documents. At the
 * end the pair-by-pair rebuild runs inside a transaction that is rolled back, and the full repair
 * must give the same ledger from that same start. The second test replays the whole first test and
 * then repairs once more, expecting no difference. All steps share one database, which is opened
 * afresh for each seed.
 */
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledger.h"
#include "client/data/ledger/ledgeractions.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace Fx;

namespace {

using Pair = QPair<int, int>;

// Quantities are multiples of 0.5 so every sum is exact whatever its order.
double half(QRandomGenerator &rng, int lowHalves, int highHalves)
{
    // The upper bound of bounded() is exclusive, hence the + 1. Arguments 1 and 16 give 0.5 to
    // 8.0, and -4 and 4 give -2.0 to 2.0.
    return rng.bounded(lowHalves, highHalves + 1) / 2.0;
}

// Returns the first column as ids. Callers pick from the list by random index, so their queries
// need an Order By: without a fixed row order the same seed could choose different documents.
QList<int> keys(const QString &sql)
{
    QList<int> out;
    QSqlQuery q = runBound(db(), sql);
    while (q.next())
        out.append(q.value(0).toInt());
    return out;
}

// Every pair with a batch or a posted document line, by goods then storage.
QList<Pair> pairs()
{
    // Union, unlike Union All, drops duplicates, so each pair is rebuilt once however many
    // documents mention it. A move contributes two pairs, one for its source and one for its
    // destination. Batches are taken without a filter, so emptied ones count too.
    QSqlQuery q = runBound(db(), u"Select GoodsID, StorageID From GoodsStockDetail "
        "Union Select B.GoodsID, B.StorageID From StockBill A, StockDetail B Where A.StockBillID=B.StockBillID And A.IsSent=1 "
        "Union Select B.GoodsID, B.StorageID From ShipmentBill A, ShipmentDetail B Where A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1 "
        "Union Select B.GoodsID, A.SourceStorageID From GoodsMove A, GoodsMoveDetail B Where A.MoveID=B.MoveID And A.IsExec=1 "
        "Union Select B.GoodsID, A.DestStorageID From GoodsMove A, GoodsMoveDetail B Where A.MoveID=B.MoveID And A.IsExec=1 "
        "Union Select B.GoodsID, B.StorageID From StockCheck A, StockCheckDetail B Where A.CheckID=B.CheckID And A.IsUpdate=1 "
        "Union Select GoodsID, StorageID From StockInit Where IsImport=1 Order By 1, 2"_s);
    QList<Pair> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt()});
    return out;
}

// What the posted documents say each pair should hold.
std::map<Pair, double> expectedBalances()
{
    // A pair seen for the first time starts at 0.0 through operator[], and several lines for one
    // pair add up. The sign turns outgoing quantities into deductions.
    std::map<Pair, double> expected;
    const auto add = [&](const QString &sql, double sign) {
        QSqlQuery q = runBound(db(), sql);
        while (q.next())
            expected[{q.value(0).toInt(), q.value(1).toInt()}] += sign * q.value(2).toDouble();
    };
    add(u"Select GoodsID, StorageID, Amount From StockInit Where IsImport=1"_s, 1);
    add(u"Select B.GoodsID, B.StorageID, B.Amount From StockBill A, StockDetail B Where A.StockBillID=B.StockBillID And A.IsSent=1"_s, 1);
    add(u"Select B.GoodsID, B.StorageID, B.Amount From ShipmentBill A, ShipmentDetail B Where A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1"_s, -1);
    // A move is entered twice with opposite signs: moving 3 from storage 1 to storage 2 gives -3
    // on the first and +3 on the second, so the total for the goods does not change.
    add(u"Select B.GoodsID, A.SourceStorageID, B.MoveAmount From GoodsMove A, GoodsMoveDetail B Where A.MoveID=B.MoveID And A.IsExec=1"_s, -1);
    add(u"Select B.GoodsID, A.DestStorageID, B.MoveAmount From GoodsMove A, GoodsMoveDetail B Where A.MoveID=B.MoveID And A.IsExec=1"_s, 1);
    // A count contributes only its difference: 5 on the books and 7 counted adds 2, while 5 and 4
    // takes away 1.
    add(u"Select B.GoodsID, B.StorageID, B.CheckAmount-B.Amount From StockCheck A, StockCheckDetail B Where A.CheckID=B.CheckID And A.IsUpdate=1"_s, 1);
    return expected;
}

// Sums what remains over all batches of a pair, since one pair can have several batch rows.
std::map<Pair, double> actualBalances()
{
    std::map<Pair, double> actual;
    QSqlQuery q = runBound(db(), u"Select GoodsID, StorageID, RetainAmount From GoodsStockDetail"_s);
    while (q.next())
        actual[{q.value(0).toInt(), q.value(1).toInt()}] += q.value(2).toDouble();
    return actual;
}

// Turns balances into text so that a failed comparison prints the pairs and values that differ.
// The map is ordered by pair, so equal balances give equal text.
QString describe(const std::map<Pair, double> &balances)
{
    QStringList out;
    for (const auto &[pair, value] : balances)
        if (value != 0.0)
            out << u"(%1,%2)=%3"_s.arg(pair.first).arg(pair.second).arg(value);
    return out.join(u' ');
}

// Removes pairs that come to nothing, because one side may hold a pair at 0 where the other has no
// entry. The exact test against 0.0 works because halves add and cancel without rounding.
std::map<Pair, double> nonZero(const std::map<Pair, double> &balances)
{
    std::map<Pair, double> out;
    for (const auto &[pair, value] : balances)
        if (value != 0.0)
            out[pair] = value;
    return out;
}

} // namespace

class TestLedgerRandom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void repairAgreesWithIncrementalWork_data();
    void repairAgreesWithIncrementalWork();
    void secondRepairChangesNothing_data();
    void secondRepairChangesNothing();
};

// Qt Test calls this before every data row, so each seed starts from an empty history and cannot
// be affected by the one before.
void TestLedgerRandom::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createSchema();
}

void TestLedgerRandom::repairAgreesWithIncrementalWork_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {11u, 23u, 37u, 41u, 59u})
        QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
}

void TestLedgerRandom::repairAgreesWithIncrementalWork()
{
    QFETCH(quint32, seed);
    // The whole history follows from the seed, so a failing row can be run again. Adding, removing
    // or reordering a draw changes everything that comes after it.
    QRandomGenerator rng(seed);
    const QList<int> storages{storage(u"甲"_s), storage(u"乙"_s), storage(u"丙"_s)};
    const auto anyStorage = [&] { return storages[rng.bounded(int(storages.size()))]; };
    const auto anyGoods = [&] { return 1 + rng.bounded(3); };
    QDate today(2026, 5, 1);
    bool balancesFollowDocuments = true;   // an opening-stock cancellation only recomputes totals
    int refused = 0;

    for (int step = 0; step < 60; ++step) {
        // The date stays or moves on by one day, so documents are never dated before those of
        // earlier steps.
        today = today.addDays(rng.bounded(2));
        const LedgerContext ctx = context(today);
        // Taken before the action, so that the catch block can show a refused action changed
        // nothing.
        const QString before = dumpLedger();
        try {
            switch (rng.bounded(12)) {
            case 0: case 1: {   // receive
                QList<InLine> lines;
                // The count is drawn once, giving 1 to 3 lines. Goods and storage may repeat
                // within a bill, and a quantity of 0 is possible here, unlike in sales.
                for (int i = rng.bounded(1, 4); i > 0; --i)
                    lines.append({anyGoods(), anyStorage(), half(rng, 0, 20), double(rng.bounded(1, 21))});
                LedgerActions::postStockBill(db(), ctx, stockBill(lines));
                break;
            }
            case 2: case 3: {   // sell
                QList<OutLine> lines;
                for (int i = rng.bounded(1, 4); i > 0; --i)
                    lines.append({anyGoods(), anyStorage(), half(rng, 1, 16)});
                LedgerActions::postShipment(db(), ctx, shipment(lines, today));
                break;
            }
            case 4: {           // withdraw or post again a receipt
                // The query does not filter on IsSent, so the list holds bills in both states; the
                // state of the chosen one decides the direction below. With an empty list the
                // break leaves the switch, and the step still goes through the balance check.
                const QList<int> posted = keys(u"Select StockBillID From StockBill Order By 1"_s);
                if (posted.isEmpty())
                    break;
                const int bill = posted[rng.bounded(int(posted.size()))];
                if (queryScalar(db(), u"Select IsSent From StockBill Where StockBillID=:b"_s, {{u":b"_s, bill}}).toInt() == 1)
                    LedgerActions::unpostStockBill(db(), ctx, bill);
                else
                    LedgerActions::postStockBill(db(), ctx, bill);
                break;
            }
            case 5: {           // withdraw or post again a sale
                const QList<int> bills = keys(u"Select ShipmentBillID From ShipmentBill Order By 1"_s);
                if (bills.isEmpty())
                    break;
                const int bill = bills[rng.bounded(int(bills.size()))];
                if (queryScalar(db(), u"Select IsSent From ShipmentBill Where ShipmentBillID=:b"_s, {{u":b"_s, bill}}).toInt() == 1)
                    LedgerActions::unpostShipment(db(), ctx, bill);
                else
                    LedgerActions::postShipment(db(), ctx, bill);
                break;
            }
            case 6: case 7: {   // move part of a received batch
                const QList<int> sources = keys(u"Select DetailID From GoodsStockDetail Where RetainAmount>0 And "
                                                "SubDetailID Is Null And StockBillID<>0 Order By 1"_s);
                if (sources.isEmpty())
                    break;
                const int source = sources[rng.bounded(int(sources.size()))];
                const int from = queryScalar(db(), u"Select StorageID From GoodsStockDetail Where DetailID=:d"_s,
                                             {{u":d"_s, source}}).toInt();
                // A move needs two different storages. When the draw hits the source, the next one
                // in the list is used, wrapping from the last to the first.
                int to = anyStorage();
                if (to == from)
                    to = storages[(storages.indexOf(from) + 1) % storages.size()];
                const double retain = queryScalar(db(), u"Select RetainAmount From GoodsStockDetail Where DetailID=:d"_s,
                                                  {{u":d"_s, source}}).toDouble();
                // Moves the whole units of the batch, but at least 0.5: 3.5 left moves 3 and
                // leaves 0.5, while 0.5 left floors to 0 and so moves 0.5. As the batch has
                // something left in halves, this never exceeds what it holds.
                LedgerActions::executeGoodsMove(db(), ctx, goodsMove(from, to, {{source, std::max(0.5, std::floor(retain))}}));
                break;
            }
            case 8: {           // cancel a move
                const QList<int> moves = keys(u"Select MoveID From GoodsMove Where IsExec=1 Order By 1"_s);
                if (!moves.isEmpty())
                    LedgerActions::cancelGoodsMove(db(), ctx, moves[rng.bounded(int(moves.size()))]);
                break;
            }
            case 9: {           // count a batch, or cancel a count
                const QList<int> checks = keys(u"Select CheckID From StockCheck Where IsUpdate=1 Order By 1"_s);
                // Once there are counts to cancel, about one draw in three cancels one; otherwise
                // a new count is made.
                if (!checks.isEmpty() && rng.bounded(3) == 0) {
                    LedgerActions::cancelStockCheck(db(), ctx, checks[rng.bounded(int(checks.size()))]);
                    break;
                }
                const QList<int> counted = keys(u"Select DetailID From GoodsStockDetail Where Amount<>0 Order By 1"_s);
                if (counted.isEmpty())
                    break;
                const int b = counted[rng.bounded(int(counted.size()))];
                const double retain = queryScalar(db(), u"Select RetainAmount From GoodsStockDetail Where DetailID=:d"_s,
                                                  {{u":d"_s, b}}).toDouble();
                // The counted quantity lies up to 2 above or below the remainder and is held at 0:
                // with 1 left and a draw of -2 the count is 0, not -1.
                LedgerActions::updateStockCheck(db(), ctx, stockCheck(-99, {{b, std::max(0.0, retain + half(rng, -4, 4))}}));
                break;
            }
            case 10: {          // opening stock
                LedgerActions::postOpeningStock(db(), ctx, {openingRow(anyGoods(), anyStorage(), half(rng, 1, 20), 3)});
                break;
            }
            case 11: {          // cancel opening stock
                const QList<int> rows = keys(u"Select InitID From StockInit Where IsImport=1 Order By 1"_s);
                if (rows.isEmpty())
                    break;
                // The flag goes down only when the call reports a positive result, and it stays
                // down for the rest of the history, since later steps build on balances that no
                // longer match the documents.
                if (LedgerActions::cancelOpeningStock(db(), ctx, {rows[rng.bounded(int(rows.size()))]}) > 0)
                    balancesFollowDocuments = false;
                break;
            }
            }
        } catch (const DbError &e) {
            // A refusal (a receipt or opening row a move took from) leaves everything as it was.
            ++refused;
            // Only refusals that mention a move document are expected. A DbError with another
            // message fails the test instead of being counted.
            QVERIFY2(e.message().contains(u"调拨单"_s), qPrintable(e.message()));
            QCOMPARE(dumpLedger(), before);
        }
        // Checking after every step, refused ones included, makes a failure point to the first
        // action that broke the balances.
        if (balancesFollowDocuments)
            QCOMPARE(describe(nonZero(actualBalances())), describe(nonZero(expectedBalances())));
    }

    // The pair-by-pair routines and the full repair give the same ledger from the same start.
    const LedgerContext ctx = context(today.addDays(1));
    QString pairByPair;
    {
        // Holds the pair-by-pair result only long enough to dump it. The dump must come before the
        // rollback, and the rollback before rebuildAll, or the full repair would start from an
        // already repaired ledger and the comparison would prove little.
        Transaction tx(db());
        for (const Pair &p : pairs()) {
            Ledger::RecomputeStockTotals(db(), p.first, p.second);
            Ledger::RebuildBatchBalances(db(), ctx, p.first, p.second);
        }
        pairByPair = dumpLedger(false);
        tx.rollback();
    }
    LedgerActions::rebuildAll(db(), ctx);
    QCOMPARE(dumpLedger(false), pairByPair);

    // After the repair every pair holds what its posted documents say, and its totals agree.
    QCOMPARE(describe(nonZero(actualBalances())), describe(nonZero(expectedBalances())));
    QSqlQuery totals = runBound(db(), u"Select GoodsID, StorageID, Amount From GoodsStock"_s);
    const auto actual = actualBalances();
    while (totals.next()) {
        const Pair p{totals.value(0).toInt(), totals.value(1).toInt()};
        // A totals row whose pair has no batch must hold 0.
        const auto it = actual.find(p);
        QCOMPARE(totals.value(2).toDouble(), it == actual.end() ? 0.0 : it->second);
    }
    qInfo("seed %u: %d refused, %d batches", seed, refused, count(u"GoodsStockDetail"_s));
}

void TestLedgerRandom::secondRepairChangesNothing_data()
{
    // Reuses the seed column and rows, which the QFETCH in the shared body needs when this test
    // calls it.
    repairAgreesWithIncrementalWork_data();
}

void TestLedgerRandom::secondRepairChangesNothing()
{
    repairAgreesWithIncrementalWork();      // a random history, ending in a full repair
    // A failed check in the called function returns only from that function, so without this test
    // the code would go on with an unfinished history.
    if (QTest::currentTestFailed())
        return;
    const QString once = dumpLedger();
    // This date is later than any the history can reach: 60 steps of at most one day from 1 May
    // end by 30 June. The repeated repair must therefore give the same dump although its context
    // has another date.
    LedgerActions::rebuildAll(db(), context(QDate(2026, 12, 31)));
    QCOMPARE(dumpLedger(), once);
}

// Runs on a QCoreApplication, so no display is needed. The moc include is required because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestLedgerRandom)
#include "tst_ledgerrandom.moc"
