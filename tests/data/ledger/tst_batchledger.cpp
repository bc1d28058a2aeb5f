/*
 * Tests the in-memory batch walk that a rebuild uses, without a database. ledgerOf fills a
 * BatchLedger from lists of numbers, takeForRebuild or rebuildPair changes it, and balances reads
 * the remaining quantities back in the ledger's own order. The expected figures cover both what
 * stays in the batches and the cost returned.
 */
#include "client/data/ledger/batchledger.h"

#include <QTest>

using namespace Ledger;

namespace {
const QDate Today(2026, 3, 1);

// Batches as {amount, retain, price, day}; day < 0 leaves the batch undated. Keys 1, 2, ...
BatchLedger ledgerOf(const QList<QList<double>> &batches)
{
    BatchLedger ledger;
    int key = 0;
    for (const QList<double> &b : batches) {
        Batch row;
        // Keys follow the position in the list, so the third batch has key 3; the check of the
        // deleted keys relies on that.
        row.detailId = ++key;
        row.goodsId = 1;
        row.storageId = 1;
        row.amount = b[0];
        row.retain = b[1];
        row.price = b[2];
        if (b[3] >= 0)
            row.addDate = QDate(2026, 1, 1).addDays(int(b[3]));
        row.stockBillId = 1;
        ledger.addStored(row);
    }
    return ledger;
}

QList<double> balances(BatchLedger &ledger)
{
    QList<Batch *> rows;
    for (Batch *b : ledger.pair(1, 1).rows)
        rows.append(b);
    // Sorted by sequence, so that expected lists follow the order in which batches are taken,
    // undated ones first, instead of key order.
    std::sort(rows.begin(), rows.end(), [](const Batch *a, const Batch *b) { return a->sequence < b->sequence; });
    QList<double> out;
    for (const Batch *b : rows)
        out.append(b->retain);
    return out;
}
} // namespace

class TestBatchLedger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rebuildWalk_data();
    void rebuildWalk();
    void rebuildOrderAndCleanup();
};

void TestBatchLedger::rebuildWalk_data()
{
    QTest::addColumn<QList<QList<double>>>("batches");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<double>("cost");          // -1: no cost written
    // Takes 5 at 10 and 3 at 12: 86 / 8 = 10.75.
    QTest::newRow("spent batches are passed over") << QList<QList<double>>{{5, 0, 99, 1}, {5, 5, 10, 2}, {10, 10, 12, 3}}
                                                   << 8.0 << QList<double>{0, 0, 7} << 10.75;
    // 5 come from the first batch and the missing 3 go to the last. The cost covers what was
    // found, 50 / 5 = 10, so the 12 does not enter.
    QTest::newRow("shortfall goes to the last batch, spent or not") << QList<QList<double>>{{5, 5, 10, 1}, {5, 0, 12, 2}}
                                                                    << 8.0 << QList<double>{0, -3} << 10.0;
    // 5.00005 - 5 leaves 0.00005, under the limit.
    QTest::newRow("a remainder below 0.0001 is stored as 0") << QList<QList<double>>{{5, 5.00005, 10, 1}} << 5.0
                                                             << QList<double>{0} << 10.0;
    // The second batch covers the old shortfall of 3 and the 5 asked for: (-3 * 10 + 8 * 12) / 5 =
    // 13.2.
    QTest::newRow("older shortfall charged at its negative quantity") << QList<QList<double>>{{3, -3, 10, 1}, {10, 10, 12, 2}}
                                                                      << 5.0 << QList<double>{0, 2} << 13.2;
    QTest::newRow("empty pair: placeholder, cost left alone") << QList<QList<double>>{} << 4.0 << QList<double>{-4} << -1.0;
    // Two rows of amount 0 act like no stock: the last one takes the -4 and no cost is returned.
    QTest::newRow("reset placeholders: as good as empty") << QList<QList<double>>{{0, 0, 0, -1}, {0, 0, 0, -1}} << 4.0
                                                          << QList<double>{0, -4} << -1.0;
    // A negative quantity on an empty pair makes no row, yet returns a cost of 0 rather than none.
    QTest::newRow("empty pair, nothing to take") << QList<QList<double>>{} << -2.0 << QList<double>{} << 0.0;
    // The undated -4 is settled first at price 0, so all 10 at 12 are used up: 120 / 6 = 20.
    QTest::newRow("undated rows come first") << QList<QList<double>>{{10, 10, 12, 1}, {0, -4, 0, -1}} << 6.0
                                             << QList<double>{0, 0} << 20.0;
}

void TestBatchLedger::rebuildWalk()
{
    QFETCH(QList<QList<double>>, batches);
    QFETCH(double, quantity);
    QFETCH(QList<double>, after);
    QFETCH(double, cost);
    BatchLedger ledger = ledgerOf(batches);
    const auto k = takeForRebuild(ledger, 1, 1, quantity, Today);
    QCOMPARE(balances(ledger), after);
    QCOMPARE(k.has_value(), cost >= 0);
    if (k)
        QVERIFY(qAbs(*k - cost) < 1e-9);
    // A shortfall on an empty pair creates one row, dated with the day passed in and with bill
    // number 0.
    if (batches.isEmpty() && quantity > 0) {
        const QList<Batch *> made = ledger.newRows();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made[0]->addDate, Today);
        QCOMPARE(made[0]->stockBillId.toInt(), 0);
    }
}

void TestBatchLedger::rebuildOrderAndCleanup()
{
    // Checks before moves before stock-outs; numbered lines before the rest; empty rows go.
    BatchLedger ledger = ledgerOf({{10, 1, 5, 1}, {4, 4, 8, 2}, {0, -2, 0, -1}});
    // Batch N1 lies in storage 2, outside the pair being rebuilt, to show that a numbered line
    // finds its batch elsewhere.
    ledger.addStored([] { Batch b; b.detailId = 9; b.goodsId = 1; b.storageId = 2; b.amount = 6; b.retain = 6;
                          b.batchNo = QStringLiteral("N1"); b.batchNoNull = false; b.stockBillId = 1;
                          b.addDate = QDate(2026, 1, 1); return b; }());
    PairDocuments docs;
    docs.checks = {{1, 3.0, 5.0, false}};                       // 10 + 3
    docs.movesOut = {{QVariant(1), 2.0, 2, false}};             // from the second batch
    docs.stockOuts = {{100, 14.0, {}, 0, true}, {101, 1.0, QStringLiteral("N1"), 0, true}};
    // The balances 1, 4 and -2 given above do not count: the walk starts again from the received
    // 10, 4 and 0.
    const auto costs = rebuildPair(ledger, 1, 1, docs, Today);
    // 13, 2 after check and move; N1 takes 1 from storage 2; 14 takes 13 and 1.
    QCOMPARE(balances(ledger), (QList<double>{0, 1}));        // the placeholder was reset and removed
    QCOMPARE(ledger.find(9)->retain, 5.0);
    QCOMPARE(costs.size(), 1);
    QCOMPARE(costs[0].first, 100);
    QVERIFY(qAbs(costs[0].second - (13 * 5 + 1 * 8) / 14.0) < 1e-9);
    QCOMPARE(ledger.deletedKeys(), QList<int>{3});
}

QTEST_GUILESS_MAIN(TestBatchLedger)
#include "tst_batchledger.moc"
