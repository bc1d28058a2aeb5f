/*
 * Tests the ledger actions against a real database: posting and withdrawing receipts, sales,
 * moves, counts and opening stock, and the rebuilds that work balances and costs out again from
 * the documents. A test writes unposted documents or bare batches with the fixture, runs an
 * action, and reads back balances, totals and costs. Posting and rebuilding are checked apart
 * because they may share out a shortfall or a batch number differently. Refusals and failures are
 * checked by comparing dumps from before and after. Each test and data row starts with an empty
 * schema and two new storages.
 */
#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledger.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/ledger/ledgernotifier.h"
#include "client/data/query/listquery.h"
#include "tests/data/ledger/exactfifo.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Fx;

// Compares with an absolute tolerance of 1e-9 and prints 17 digits, enough to show two doubles
// that differ in the last bit. The arguments appear twice, so they must have no side effects. Like
// the QVERIFY2 inside, it returns from the enclosing function on failure.
#define QCLOSE(actual, expected) \
    QVERIFY2(qAbs(double(actual) - double(expected)) < 1e-9, \
             qPrintable(u"%1 != %2"_s.arg(double(actual), 0, 'g', 17).arg(double(expected), 0, 'g', 17)))

namespace {
const QDate D0(2026, 1, 1);
// A batch as {amount, retain, price, day}; day < 0 leaves it undated.
using BatchValues = QList<double>;
// Day 1 is 2 January 2026, since days count from D0. Batches are stored in call order, so equal
// days are told apart by key.
int addBatch(int goods, int storage, const BatchValues &b)
{
    return batch(goods, storage, b[0], b[1], b[2], b[3] < 0 ? QDate() : D0.addDays(int(b[3])));
}
// The size is checked first, so the loop cannot run past the shorter list. A failure leaves just
// this helper: it is recorded, but the calling test goes on.
void compareList(const QList<double> &actual, const QList<double> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        QCLOSE(actual[i], expected[i]);
}
// Returns the message of the DbError that stopped the action, or an empty string if it went
// through, so comparing with the expected text also fails when nothing was refused. Other
// exceptions pass on to the caller.
template <typename F> QString refusal(F action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}
} // namespace

class TestLedgerPostings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void shipmentTakesOldestFirst_data();
    void shipmentTakesOldestFirst();
    void stockInSetsTotalsFromReceipts_data();
    void stockInSetsTotalsFromReceipts();
    void repostingLeavesOneBatchPerLine();
    void rebuildReappliesDocuments();
    void rebuildHonoursBatchNumbers();
    void goodsMoveAndItsCancellation();
    void repairAfterCancelledMoveChangesNothing();
    void stockCheckCountsAndRebuildKeepsCount();
    void openingStockAndItsCancellation();
    void recomputeStockTotals_data();
    void recomputeStockTotals();
    void orphanBatchesDisappear();
    void secondPostingIsRefused();
    void unsafeWithdrawalsAreRefused();
    void openingStockOfCancellingAmounts();
    void failureMidwayChangesNothing_data();
    void failureMidwayChangesNothing();
    void rebuildWritesEveryChangedRow();
    void dayListFindsLedgerAndBillRows();
    void moneyIsExactDecimal_data();
    void moneyIsExactDecimal();
    void costsMatchExactFirstInFirstOut();

private:
    int m_s1 = 0, m_s2 = 0;
};

// Runs before each data row as well as each test function, so the rows of a table do not build on
// one another.
void TestLedgerPostings::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createSchema();
    m_s1 = storage(u"一号库"_s);
    m_s2 = storage(u"二号库"_s);
}

void TestLedgerPostings::shipmentTakesOldestFirst_data()
{
    QTest::addColumn<QList<BatchValues>>("before");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QList<double>>("after");     // balances in key order, placeholder last
    QTest::addColumn<double>("cost");
    // 5 at 10 and 3 at 12 make 86, and 86 / 8 = 10.75.
    QTest::newRow("spills into the next batch") << QList<BatchValues>{{5, 5, 10, 1}, {10, 10, 12, 2}} << 8.0
                                                << QList<double>{0, 7} << 10.75;
    // The old shortfall is settled from the second batch together with the sale: (-3 * 10 + 8 *
    // 12) / 5 = 13.2, with 10 - 8 = 2 left.
    QTest::newRow("older shortfall charged into the cost") << QList<BatchValues>{{3, -3, 10, 1}, {10, 10, 12, 2}} << 5.0
                                                           << QList<double>{0, 2} << 13.2;
    QTest::newRow("no batch makes a placeholder") << QList<BatchValues>{} << 4.0 << QList<double>{-4} << 0.0;
    // Only 8 of the 10 are there, and the cost is shared over those 8: 86 / 8 = 10.75. The missing
    // 2 stay on the batch last taken from.
    QTest::newRow("runs short on the newest") << QList<BatchValues>{{5, 5, 10, 1}, {3, 3, 12, 2}} << 10.0
                                              << QList<double>{0, -2} << 10.75;
    // Posting leaves the shortfall of 3 on the last batch that had stock. The rebuild's walk
    // differs: in the same situation it puts the shortfall on the last batch even if that is
    // spent.
    QTest::newRow("spent newest batch is not charged") << QList<BatchValues>{{5, 5, 10, 1}, {5, 0, 12, 2}} << 8.0
                                                       << QList<double>{-3, 0} << 10.0;
    // A return of 2 goes to the oldest batch that still has stock, 5 + 2 = 7, and takes that
    // batch's price. The spent batch before it is passed over.
    QTest::newRow("negative line refills the oldest") << QList<BatchValues>{{5, 0, 9, 1}, {5, 5, 10, 2}, {4, 4, 12, 3}}
                                                      << -2.0 << QList<double>{0, 7, 4} << 10.0;
    // 5 at 10 and 1 at 20 make 70, and 70 / 6 is stored with four decimals as 11.6667.
    QTest::newRow("same day by key") << QList<BatchValues>{{5, 5, 10, 1}, {5, 5, 20, 1}} << 6.0
                                     << QList<double>{0, 4} << 11.6667;
    // The expected balances are in key order, but the undated row is taken first although it was
    // stored second. Its -4 at price 0 and the sale of 6 use up all 10 at 12, so the cost is 120 /
    // 6 = 20.
    QTest::newRow("undated placeholder first at price 0") << QList<BatchValues>{{10, 10, 12, 1}, {0, -4, 0, -1}} << 6.0
                                                          << QList<double>{0, 0} << 20.0;
}

void TestLedgerPostings::shipmentTakesOldestFirst()
{
    QFETCH(QList<BatchValues>, before);
    QFETCH(double, quantity);
    QFETCH(QList<double>, after);
    QFETCH(double, cost);
    for (const BatchValues &b : before)
        addBatch(1, m_s1, b);
    // The totals start out at 99, which matches no batch, so the checks below show that posting
    // writes them anew instead of subtracting from them.
    goodsStock(1, m_s1, 99, 1);
    goodsStock(1, m_s2, 99, 1);
    batch(1, m_s2, 3, 3, 1, D0);
    const int bill = shipment({{1, m_s1, quantity}});

    // The spy has to exist before the posting, or the signal would be missed. One posting gives
    // one signal, however many rows it changes.
    QSignalSpy refreshed(LedgerNotifier::instance(), &LedgerNotifier::stockChanged);
    LedgerActions::postShipment(db(), context(), bill);
    QCOMPARE(refreshed.count(), 1);

    compareList(retains(1, m_s1), after);
    QCLOSE(price2(lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, bill)[0]).toDouble(), cost);
    double sum = 0;
    for (double r : after)
        sum += r;
    // The total has to equal the sum of the balances, including a negative one.
    QCLOSE(stockAmount(1, m_s1).toDouble(), sum);
    QCLOSE(stockAmount(1, m_s2).toDouble(), 3.0);    // every storage of the goods is set
    QCLOSE(avePrice(1, m_s1).toDouble(), 1.0);       // the average is not touched
    QCOMPARE(queryScalar(db(), u"Select IsSent From ShipmentBill Where ShipmentBillID=:b"_s, {{u":b"_s, bill}}).toInt(), 1);
    // With no batch to take from, the sale makes its own row: nothing received, no date and a null
    // price, so it cannot be mistaken for a receipt at price 0.
    if (before.isEmpty()) {
        const BatchRow placeholder = batches(1, m_s1).first();
        QCOMPARE(placeholder.amount, 0.0);
        QVERIFY(!placeholder.addDate.isValid());
        QVERIFY(placeholder.price.isNull());
    }
}

void TestLedgerPostings::stockInSetsTotalsFromReceipts_data()
{
    QTest::addColumn<QList<BatchValues>>("before");
    QTest::addColumn<QList<double>>("stockRow");   // {amount, ave} or empty
    QTest::addColumn<QList<BatchValues>>("lines");   // {amount, price}
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("ave");
    // The batch of 10 is already there, yet without a totals row the new row takes just the line's
    // 4 at 7.
    QTest::newRow("pair without totals row takes the line") << QList<BatchValues>{{10, 10, 5, 1}} << QList<double>{}
                                                            << QList<BatchValues>{{4, 7}} << 4.0 << 7.0;
    // 10 at 5 and 10 at 8 make 130, and 130 / 20 = 6.5. The old batch counts with the 10 received,
    // although 2 are left.
    QTest::newRow("counts what was received, not what is left") << QList<BatchValues>{{10, 2, 5, 1}} << QList<double>{2, 5}
                                                                << QList<BatchValues>{{10, 8}} << 20.0 << 6.5;
    // 4 at 10 and 6 at 20 make 160, and 160 / 10 = 16. The second line has to see the batch of the
    // first.
    QTest::newRow("second line counts the first") << QList<BatchValues>{} << QList<double>{}
                                                  << QList<BatchValues>{{4, 10}, {6, 20}} << 10.0 << 16.0;
    // A line of 0 brings no quantity, so the 9 does not replace the stored average of 3.3.
    QTest::newRow("zero line keeps the average") << QList<BatchValues>{} << QList<double>{0, 3.3}
                                                 << QList<BatchValues>{{0, 9}} << 0.0 << 3.3;
}

void TestLedgerPostings::stockInSetsTotalsFromReceipts()
{
    QFETCH(QList<BatchValues>, before);
    QFETCH(QList<double>, stockRow);
    QFETCH(QList<BatchValues>, lines);
    QFETCH(double, amount);
    QFETCH(double, ave);
    for (const BatchValues &b : before)
        addBatch(1, m_s1, b);
    if (!stockRow.isEmpty())
        goodsStock(1, m_s1, stockRow[0], stockRow[1]);
    QList<InLine> in;
    for (const BatchValues &l : lines)
        in.append({1, m_s1, l[0], l[1]});
    const int bill = stockBill(in, -99);
    LedgerActions::postStockBill(db(), context(), bill);

    QCLOSE(stockAmount(1, m_s1).toDouble(), amount);
    QCLOSE(avePrice(1, m_s1).toDouble(), ave);
    const QList<BatchRow> rows = batches(1, m_s1);
    QCOMPARE(rows.size(), before.size() + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Rows come in key order and the earlier batches were stored first, so the new ones start
        // at index before.size().
        const BatchRow &b = rows[before.size() + i];
        QCOMPARE(b.amount, lines[i][0]);
        QCOMPARE(b.retain, lines[i][0]);
        QCLOSE(b.price.toDouble(), lines[i][1]);
        QCOMPARE(b.stockBillId.toInt(), bill);
        QCOMPARE(b.addDate, context().today);
    }
    // Two lines for one pair share one totals row.
    QCOMPARE(count(u"GoodsStock"_s), 1);
}

void TestLedgerPostings::repostingLeavesOneBatchPerLine()
{
    const int bill = stockBill({{1, m_s1, 5, 10}, {1, m_s2, 3, 10}, {2, m_s1, 0, 4}}, -99);
    // The sale is posted between the two postings of the receipt, so withdrawing the receipt takes
    // away stock that is already sold.
    const int sale = shipment({{1, m_s1, 2}});
    LedgerActions::postStockBill(db(), context(QDate(2026, 3, 1)), bill);
    LedgerActions::postShipment(db(), context(), sale);
    LedgerActions::unpostStockBill(db(), context(), bill);
    QCOMPARE(retains(1, m_s1), (QList<double>{-2}));       // the sale runs short meanwhile
    QCOMPARE(queryScalar(db(), u"Select IsCancelImport From StockBill"_s).toInt(), 1);
    LedgerActions::postStockBill(db(), context(QDate(2026, 3, 9)), bill);

    // One batch per line, dated the last posting; the sale is allocated again.
    QCOMPARE(count(u"GoodsStockDetail"_s), 2);               // the zero line's batch was removed
    const QList<BatchRow> first = batches(1, m_s1);
    QCOMPARE(first.size(), 1);
    QCOMPARE(first[0].addDate, QDate(2026, 3, 9));
    // The second posting receives 5, and the sale of 2 is taken from it again.
    QCOMPARE(first[0].retain, 3.0);
    QCOMPARE(batches(1, m_s2).size(), 1);
    QCOMPARE(queryScalar(db(), u"Select IsCancelImport From StockBill"_s).toInt(), 0);
    QCOMPARE(queryScalar(db(), u"Select IsSent From StockBill"_s).toInt(), 1);
}

void TestLedgerPostings::rebuildReappliesDocuments()
{
    const int a = batch(1, m_s1, 5, 5, 10, D0.addDays(1));
    batch(1, m_s1, 5, 5, 12, D0.addDays(2));
    const int first = shipment({{1, m_s1, 4}}, QDate(2026, 3, 1));
    const int second = shipment({{1, m_s1, 4}}, QDate(2026, 3, 2));
    const int third = shipment({{1, m_s1, 1}}, QDate(2026, 3, 2));
    // Posted out of date order on purpose: second takes 4 at 10, first takes 1 at 10 and 3 at 12,
    // and third takes 1 at 12.
    LedgerActions::postShipment(db(), context(), second);
    LedgerActions::postShipment(db(), context(), first);
    LedgerActions::postShipment(db(), context(), third);
    QCOMPARE(retains(1, m_s1), (QList<double>{0, 1}));

    // Withdrawing the earliest sale gives its quantity back to the oldest batch first;
    // the others are taken again by date, then bill.
    LedgerActions::unpostShipment(db(), context(), first);
    QCOMPARE(retains(1, m_s1), (QList<double>{0, 5}));
    QCLOSE(price2(lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, second)[0]).toDouble(), 10.0);
    // This line had cost 12 when posted. With the first sale gone, it and the second sale fit into
    // the batch of 5 at 10.
    QCLOSE(price2(lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, third)[0]).toDouble(), 10.0);

    // A count of 7 against 5 on a batch that received 5: 7 before the stock-outs.
    const int check = stockCheck(m_s1, {{a, 7}});
    // The count line copied the balance of the batch, which is 0 by now. Setting it to 5 makes the
    // count a difference of +2 instead of +7.
    runBound(db(), u"Update StockCheckDetail Set Amount=5"_s);
    LedgerActions::updateStockCheck(db(), context(), check);
    Ledger::RebuildBatchBalances(db(), context(), 1, m_s1);
    QCOMPARE(retains(1, m_s1), (QList<double>{2, 5}));      // 5 + 2 − 4 − 1

    // A pair with no batch at all still shows a posted count, on a row of its own.
    const int lone = batch(7, m_s2, 4, 4, 6, D0);
    // Counted 9 against a balance of 4, a difference of +5. The batch is then deleted, so the
    // rebuild has just the count line to work from.
    const int count7 = stockCheck(m_s2, {{lone, 9}});
    LedgerActions::updateStockCheck(db(), context(), count7);
    runBound(db(), u"Delete From GoodsStockDetail Where DetailID=:d"_s, {{u":d"_s, lone}});
    Ledger::RebuildBatchBalances(db(), context(QDate(2026, 4, 1)), 7, m_s2);
    const QList<BatchRow> made = batches(7, m_s2);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].amount, 0.0);
    QCOMPARE(made[0].retain, 5.0);
    // The price of 6 survives through the count line, which copied it from the batch before that
    // was deleted.
    QCLOSE(made[0].price.toDouble(), 6.0);
    QCOMPARE(made[0].stockBillId.toInt(), 0);
    QCOMPARE(made[0].addDate, QDate(2026, 4, 1));
    Ledger::RebuildBatchBalances(db(), context(QDate(2026, 4, 2)), 7, m_s2);
    QCOMPARE(retains(7, m_s2), (QList<double>{5}));         // not counted twice
}

void TestLedgerPostings::rebuildHonoursBatchNumbers()
{
    batch(1, m_s1, 10, 10, 10, D0.addDays(1));
    const int numbered = batch(1, m_s2, 10, 10, 30, D0.addDays(2), QVariant(), u"L1"_s);
    // The lines all name the first storage. L1 belongs to a batch in the second storage, ZZ
    // matches no batch, and the last line has no number.
    const int sale = shipment({{1, m_s1, 3, u"L1"_s}, {1, m_s1, 2, u"ZZ"_s}, {1, m_s1, 1}});
    LedgerActions::postShipment(db(), context(), sale);
    // 3 + 2 + 1 = 6 are taken from the 10 in the first storage.
    QCOMPARE(retains(1, m_s1), (QList<double>{4}));          // posting ignores batch numbers
    const QList<int> lines = lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, sale);
    // 77 is a figure no batch here could give, so finding it after the rebuild proves the cost was
    // left alone.
    runBound(db(), u"Update ShipmentDetail Set StockPrice2=77 Where DetailID=:d"_s, {{u":d"_s, lines[0]}});

    Ledger::RebuildBatchBalances(db(), context(), 1, m_s1);
    QCOMPARE(retains(1, m_s1), (QList<double>{7}));          // "ZZ" (no such batch) and the plain line
    QCOMPARE(retains(1, m_s2), (QList<double>{7}));          // "L1" took from its batch, in another storage
    QCLOSE(price2(lines[0]).toDouble(), 77.0);                // a numbered line keeps its cost
    QCLOSE(price2(lines[1]).toDouble(), 10.0);
    Q_UNUSED(numbered);

    // A placeholder left by a posting goes once stock arrives and the pair is rebuilt.
    const int short4 = shipment({{2, m_s1, 4}});
    // Nothing of goods 2 is in stock, so the sale makes a placeholder at -4. The rebuild later
    // takes the 4 from the receipt: 10 - 4 = 6, at a cost of 5.
    LedgerActions::postShipment(db(), context(), short4);
    QCOMPARE(retains(2, m_s1), (QList<double>{-4}));
    const int bill = stockBill({{2, m_s1, 10, 5}});
    LedgerActions::postStockBill(db(), context(), bill);
    Ledger::RebuildBatchBalances(db(), context(), 2, m_s1);
    QCOMPARE(retains(2, m_s1), (QList<double>{6}));
    QCLOSE(price2(lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, short4)[0]).toDouble(), 5.0);
}

void TestLedgerPostings::goodsMoveAndItsCancellation()
{
    const QDate d(2025, 12, 3);
    // Just a header without lines, to give the batch a real bill key that the copy must carry
    // over.
    const int origin = stockBill({});
    const int source = batch(1, m_s1, 10, 10, 5, d, origin);
    batch(1, m_s2, 1, 1, 9, QDate(2025, 12, 1));
    const int move = goodsMove(m_s1, m_s2, {{source, 4}});
    LedgerActions::executeGoodsMove(db(), context(), move);

    QCOMPARE(retains(1, m_s1), (QList<double>{6}));
    // The copy has the highest key, so it comes last, although the storage already held a batch.
    // It keeps the price, date and bill of its source and points back to it through subDetailId.
    const BatchRow copy = batches(1, m_s2).last();
    QCOMPARE(copy.amount, 4.0);
    QCOMPARE(copy.retain, 4.0);
    QCLOSE(copy.price.toDouble(), 5.0);
    QCOMPARE(copy.addDate, d);
    QCOMPARE(copy.subDetailId.toInt(), source);
    QCOMPARE(copy.stockBillId.toInt(), origin);

    const int sale = shipment({{1, m_s1, 3}});
    LedgerActions::postShipment(db(), context(), sale);
    QCOMPARE(retains(1, m_s1), (QList<double>{3}));
    // A second execution is refused; otherwise another 4 would leave the source.
    QVERIFY(refusal([&] { LedgerActions::executeGoodsMove(db(), context(), move); }).contains(u"已经执行"_s));

    LedgerActions::cancelGoodsMove(db(), context(), move);
    // Cancelling does not just return the 4: the sale of 3 made since then still counts.
    QCOMPARE(retains(1, m_s1), (QList<double>{7}));          // 10 less the sale
    QCOMPARE(batches(1, m_s2).size(), 1);
    QCOMPARE(queryScalar(db(), u"Select IsExec From GoodsMove"_s).toInt(), 0);
}

// The moved stock was sold, then the move cancelled: the destination is left with nothing
// to cost the sale from. The cancellation's repair leaves the sale's cost alone, and later
// full repairs must agree with it rather than turn it into 0.
void TestLedgerPostings::repairAfterCancelledMoveChangesNothing()
{
    const int bill = stockBill({{1, m_s1, 5, 6}});
    LedgerActions::postStockBill(db(), context(), bill);
    // Moves the whole receipt, so the later sale in the second storage can draw on nothing but the
    // moved copy.
    const int move = goodsMove(m_s1, m_s2, {{batches(1, m_s1).first().detailId, 5}});
    LedgerActions::executeGoodsMove(db(), context(), move);
    const int sale = shipment({{1, m_s2, 3}});
    LedgerActions::postShipment(db(), context(), sale);
    const int line = lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, sale).first();
    QCLOSE(price2(line).toDouble(), 6.0);

    LedgerActions::cancelGoodsMove(db(), context(), move);
    // The copy is gone, but the sale of 3 is still posted, so its quantity has to stand somewhere.
    QCOMPARE(retains(1, m_s2), (QList<double>{-3}));         // the shortfall's placeholder
    QCLOSE(price2(line).toDouble(), 6.0);
    const QString cancelled = dumpLedger();
    LedgerActions::rebuildAll(db(), context());
    QCOMPARE(dumpLedger(), cancelled);
    // The second run shows that a repair also leaves the result of a repair unchanged.
    LedgerActions::rebuildAll(db(), context());
    QCOMPARE(dumpLedger(), cancelled);
}

void TestLedgerPostings::stockCheckCountsAndRebuildKeepsCount()
{
    // 10 received and 5 left, with no sale that explains the other 5; this is why the rebuild
    // below ends higher than the count.
    const int b = batch(1, m_s1, 10, 5, 4, D0);
    goodsStock(1, m_s1, 5, 4);
    const int check = stockCheck(-99, {{b, 7}});
    LedgerActions::updateStockCheck(db(), context(), check);
    // Updating the check sets the balance to the counted 7, a difference of +2 against the 5
    // recorded.
    QCOMPARE(retains(1, m_s1), (QList<double>{7}));
    QCOMPARE(stockAmount(1, m_s1).toDouble(), 7.0);

    // The header says "several storages": the rebuild finds the count by its line.
    Ledger::RebuildStockForGoods(db(), context(), 1);
    QCOMPARE(retains(1, m_s1), (QList<double>{12}));         // received 10, counted +2
    LedgerActions::cancelStockCheck(db(), context(), check);
    // With the count withdrawn, the received 10 is all the documents show.
    QCOMPARE(retains(1, m_s1), (QList<double>{10}));
}

void TestLedgerPostings::openingStockAndItsCancellation()
{
    const int row = openingRow(1, m_s1, 20, 3.5);
    const int other = openingRow(2, m_s1, 5, 1);
    // The return value counts the rows posted by this call, so the repeated row gives 0 instead of
    // an error.
    QCOMPARE(LedgerActions::postOpeningStock(db(), context(), {row, other}), 2);
    QCOMPARE(LedgerActions::postOpeningStock(db(), context(), {row}), 0);  // already posted: skipped
    QCOMPARE(stockAmount(1, m_s1).toDouble(), 20.0);
    QCLOSE(avePrice(1, m_s1).toDouble(), 3.5);
    const QList<BatchRow> rows = batches(1, m_s1);
    QCOMPARE(rows.size(), 1);
    // A batch from opening stock carries the negated key of its opening row in the bill column, so
    // it cannot be confused with a receipt of the same number.
    QCOMPARE(rows[0].stockBillId.toInt(), -row);
    QCOMPARE(rows[0].retain, 20.0);

    QCOMPARE(LedgerActions::cancelOpeningStock(db(), context(), {row}), 1);
    QVERIFY(batches(1, m_s1).isEmpty());
    QCOMPARE(stockAmount(1, m_s1).toDouble(), 0.0);
    QCOMPARE(avePrice(1, m_s1).toDouble(), 0.0);
    // Cancelling one row leaves the other one, posted in the same call, in place.
    QCOMPARE(retains(2, m_s1), (QList<double>{5}));

    // A sale that took from a cancelled opening row is booked again by the goods' rebuild,
    // though its pair has no batch left; a pair with batches but no totals row gets one.
    const int third = openingRow(3, m_s1, 5, 2);
    LedgerActions::postOpeningStock(db(), context(), {third});
    LedgerActions::postShipment(db(), context(), shipment({{3, m_s1, 2}}));
    LedgerActions::cancelOpeningStock(db(), context(), {third});
    QVERIFY(batches(3, m_s1).isEmpty());
    // The sale of 2 is still posted, so the total goes to -2 even though no batch is left to show
    // it.
    QCOMPARE(stockAmount(3, m_s1).toDouble(), -2.0);
    // A batch in the second storage with neither a totals row nor an opening row behind it.
    batch(3, m_s2, 4, 4, 1, D0);
    LedgerActions::rebuildGoods(db(), context(), 3);
    QCOMPARE(retains(3, m_s1), (QList<double>{-2}));
    QVERIFY(stockAmount(3, m_s2).isValid());        // made, then set from the documents: none
    QCOMPARE(stockAmount(3, m_s2).toDouble(), 0.0);
}

void TestLedgerPostings::recomputeStockTotals_data()
{
    QTest::addColumn<QList<BatchValues>>("opening");   // {amount, price}
    QTest::addColumn<QList<BatchValues>>("received");
    QTest::addColumn<double>("sold");                 // at a sale price of 99
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("ave");
    // 10 at 2 and 10 at 4 make 60, and 60 / 20 = 3.
    QTest::newRow("opening and receipt") << QList<BatchValues>{{10, 2}} << QList<BatchValues>{{10, 4}} << 0.0 << 20.0 << 3.0;
    // The average is kept to three decimals here. 0.0625 lies halfway between 0.062 and 0.063 and
    // goes to the even last digit; 0.1875 below goes up to 0.188 by the same rule.
    QTest::newRow("halves go to even, down") << QList<BatchValues>{} << QList<BatchValues>{{1, 0.0625}} << 0.0 << 1.0 << 0.062;
    QTest::newRow("halves go to even, up") << QList<BatchValues>{} << QList<BatchValues>{{1, 0.1875}} << 0.0 << 1.0 << 0.188;
    // 100 received less 5 at their cost of 4 leaves 80 for 15, about 5.333. Taking the sale price
    // of 99 instead would make the value negative.
    QTest::newRow("stock-outs leave at their cost") << QList<BatchValues>{} << QList<BatchValues>{{10, 4}, {10, 6}} << 5.0
                                                    << 15.0 << (40 + 60 - 5 * 4) / 15.0;
    // With an amount of 0 there is nothing to divide by, and the average is 0.
    QTest::newRow("nothing left, no average") << QList<BatchValues>{} << QList<BatchValues>{{10, 4}} << 10.0 << 0.0 << 0.0;
}

void TestLedgerPostings::recomputeStockTotals()
{
    QFETCH(QList<BatchValues>, opening);
    QFETCH(QList<BatchValues>, received);
    QFETCH(double, sold);
    QFETCH(double, amount);
    QFETCH(double, ave);
    for (const BatchValues &o : opening)
        LedgerActions::postOpeningStock(db(), context(), {openingRow(1, m_s1, o[0], o[1])});
    for (const BatchValues &r : received)
        LedgerActions::postStockBill(db(), context(), stockBill({{1, m_s1, r[0], r[1]}}));
    if (sold != 0)
        LedgerActions::postShipment(db(), context(), shipment({{1, m_s1, sold}}));
    Ledger::RecomputeStockTotals(db(), 1, m_s1);
    QCLOSE(stockAmount(1, m_s1).toDouble(), amount);
    // Rounds the expected average to three decimals in the same way, half to even, which is what
    // nearbyint does in the default rounding mode.
    QCLOSE(avePrice(1, m_s1).toDouble(), std::nearbyint(ave * 1000) / 1000);
}

void TestLedgerPostings::orphanBatchesDisappear()
{
    const int bill = stockBill({{1, m_s1, 5, 10}});
    LedgerActions::postStockBill(db(), context(), bill);
    const int opening = openingRow(3, m_s2, 2, 1);
    LedgerActions::postOpeningStock(db(), context(), {opening});
    // Bill number 0 marks a row that belongs to no document. The receipt's batch has a positive
    // number and the opening row's a negative one, and both lose their document below.
    const int placeholder = batch(4, m_s1, 0, -1, 0, QDate(), 0);
    runBound(db(), u"Delete From StockBill"_s);
    runBound(db(), u"Delete From StockInit"_s);
    // The clean-up reaches beyond the pair that is passed in: goods 9 has no rows at all, yet the
    // orphans of goods 1 and 3 go.
    Ledger::RecomputeStockTotals(db(), 9, m_s2);              // any pair
    QCOMPARE(count(u"GoodsStockDetail"_s), 1);
    QCOMPARE(batches(4, m_s1).first().detailId, placeholder);
}

void TestLedgerPostings::secondPostingIsRefused()
{
    const int bill = stockBill({{1, m_s1, 5, 10}});
    const int sale = shipment({{1, m_s1, 2}});
    // A check without lines is enough, since its IsUpdate flag alone decides about the second
    // update.
    const int check = stockCheck(m_s1, {});
    LedgerActions::postStockBill(db(), context(), bill);
    LedgerActions::postShipment(db(), context(), sale);
    LedgerActions::updateStockCheck(db(), context(), check);
    const QString before = dumpLedger();
    QCOMPARE(refusal([&] { LedgerActions::postStockBill(db(), context(), bill); }), u"该入库单已经入库,不能重复入库!"_s);
    QCOMPARE(refusal([&] { LedgerActions::postShipment(db(), context(), sale); }), u"该出库单已经出库,不能重复出库!"_s);
    QCOMPARE(refusal([&] { LedgerActions::updateStockCheck(db(), context(), check); }),
             u"该盘点单已经更新库存,不能重复更新!"_s);
    QCOMPARE(refusal([&] { LedgerActions::postStockBill(db(), context(), 999); }), u"找不到该入库单!"_s);
    // One comparison covers all four refusals: none of them may have written anything.
    QCOMPARE(dumpLedger(), before);

    LedgerActions::unpostShipment(db(), context(), sale);
    QCOMPARE(refusal([&] { LedgerActions::unpostShipment(db(), context(), sale); }), u"该出库单尚未出库,不能取消出库!"_s);
    LedgerActions::unpostStockBill(db(), context(), bill);
    QCOMPARE(refusal([&] { LedgerActions::unpostStockBill(db(), context(), bill); }), u"该入库单尚未入库,不能取消入库!"_s);
    const int move = goodsMove(m_s1, m_s2, {});
    QCOMPARE(refusal([&] { LedgerActions::cancelGoodsMove(db(), context(), move); }), u"该调拨单尚未执行,不能取消执行!"_s);
}

void TestLedgerPostings::unsafeWithdrawalsAreRefused()
{
    // A move whose batch is gone and whose source has nothing of the goods stores nothing.
    const int gone = batch(5, m_s1, 3, 3, 1, D0);
    // The move is written while the batch still exists, so its line names goods 5 and not the
    // fixture's default goods. The batch is deleted afterwards.
    const int move = goodsMove(m_s1, m_s2, {{gone, 2}});
    runBound(db(), u"Delete From GoodsStockDetail"_s);
    const QString before = dumpLedger();
    QVERIFY(refusal([&] { LedgerActions::executeGoodsMove(db(), context(), move); }).contains(u"不能执行调拨"_s));
    QCOMPARE(dumpLedger(), before);

    // Withdrawing the receipt a posted move took from would lose the moved stock.
    const int bill = stockBill({{1, m_s1, 5, 10}});
    LedgerActions::postStockBill(db(), context(), bill);
    // 2 of the 5 received go to the second storage. The opening stock below is treated the same
    // way, because it is withdrawn by another function.
    const int moved = goodsMove(m_s1, m_s2, {{batches(1, m_s1).first().detailId, 2}});
    LedgerActions::executeGoodsMove(db(), context(), moved);
    const int opening = openingRow(2, m_s1, 4, 1);
    LedgerActions::postOpeningStock(db(), context(), {opening});
    const int movedOpening = goodsMove(m_s1, m_s2, {{batches(2, m_s1).first().detailId, 1}});
    LedgerActions::executeGoodsMove(db(), context(), movedOpening);
    const QString posted = dumpLedger();
    QCOMPARE(refusal([&] { LedgerActions::unpostStockBill(db(), context(), bill); }),
             u"该单据的库存已被调拨单调出,请先取消执行相关的调拨单!"_s);
    QCOMPARE(refusal([&] { LedgerActions::cancelOpeningStock(db(), context(), {opening}); }),
             u"该单据的库存已被调拨单调出,请先取消执行相关的调拨单!"_s);
    QCOMPARE(dumpLedger(), posted);
    // Once the move is cancelled the stock is back in its batch, and the same withdrawal goes
    // through.
    LedgerActions::cancelGoodsMove(db(), context(), moved);
    LedgerActions::unpostStockBill(db(), context(), bill);
    QVERIFY(batches(1, m_s1).isEmpty());
}

void TestLedgerPostings::openingStockOfCancellingAmounts()
{
    // Received amounts that add up to exactly 0 have no average; posting still works.
    batch(1, m_s1, 5, 5, 2, D0, -100);
    batch(1, m_s1, -5, -5, 3, D0, -101);
    goodsStock(1, m_s1, 0, 0);
    LedgerActions::postOpeningStock(db(), context(), {openingRow(1, m_s1, 4, 2.5)});
    QCOMPARE(stockAmount(1, m_s1).toDouble(), 4.0);
    // The old pair is worth 5 * 2 - 5 * 3 = -5. Were it counted, the average would be (-5 + 10) /
    // 4 = 1.25; the expected 2.5 is the price of the new row alone.
    QCLOSE(avePrice(1, m_s1).toDouble(), 2.5);
}

void TestLedgerPostings::failureMidwayChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("stock-in") << u"stock-in"_s;
    QTest::newRow("shipment") << u"shipment"_s;
    QTest::newRow("opening stock") << u"opening"_s;
    QTest::newRow("withdrawal and rebuild") << u"unpost"_s;
    QTest::newRow("full repair") << u"repair"_s;
}

void TestLedgerPostings::failureMidwayChangesNothing()
{
    QFETCH(QString, action);
    const int bill = stockBill({{1, m_s1, 5, 10}, {2, m_s1, 5, 10}});
    LedgerActions::postStockBill(db(), context(), bill);
    // Goods 999 stands between two goods that have stock, so work on goods 1 is already done when
    // the failure comes and has to be undone.
    const int sale = shipment({{1, m_s1, 2}, {999, m_s1, 1}, {2, m_s1, 1}});
    const int goodSale = shipment({{1, m_s1, 1}});
    LedgerActions::postShipment(db(), context(), goodSale);
    // Again the failing line is neither first nor last; the lines around it touch existing and new
    // pairs.
    const int bad = stockBill({{1, m_s1, 4, 11}, {2, m_s2, 1, 3}, {999, m_s1, 1, 1}, {1, m_s2, 1, 1}});
    const int opening = openingRow(999, m_s2, 3, 1);
    const int first = openingRow(1, m_s2, 3, 1);
    if (action == u"unpost"_s || action == u"repair"_s) {
        // Another posted stock-out of goods 999 that the rebuild must book on a new placeholder.
        const int other = shipment({{999, m_s1, 1}});
        // The flag is set directly, so the two sales count as posted without having taken any
        // stock. Goods 999 has no batch, so a rebuild has to insert a row for it and runs into the
        // trigger.
        runBound(db(), u"Update ShipmentBill Set IsSent=1 Where ShipmentBillID In (:a, :b)"_s,
                 {{u":a"_s, sale}, {u":b"_s, other}});
    }
    // Comes after the setup, and the dump comes after it, so the comparison covers just what the
    // failing action did.
    failOnBatchOfGoods(999);
    const QString before = dumpLedger();
    QString message;
    if (action == u"stock-in"_s)
        message = refusal([&] { LedgerActions::postStockBill(db(), context(), bad); });
    else if (action == u"shipment"_s)
        message = refusal([&] { LedgerActions::postShipment(db(), context(), sale); });
    else if (action == u"opening"_s)
        message = refusal([&] { LedgerActions::postOpeningStock(db(), context(), {first, opening}); });
    else if (action == u"unpost"_s)
        message = refusal([&] { LedgerActions::unpostShipment(db(), context(), sale); });
    else
        message = refusal([&] { LedgerActions::rebuildAll(db(), context()); });
    // Checks that the trigger stopped the action; an earlier refusal would also leave the tables
    // unchanged and prove nothing.
    QVERIFY2(message.contains(u"injected failure"_s), qPrintable(message));
    QCOMPARE(dumpLedger(), before);
    // The connection is usable afterwards and the next action succeeds.
    LedgerActions::unpostShipment(db(), context(), goodSale);
}

void TestLedgerPostings::rebuildWritesEveryChangedRow()
{
    // More changed rows than one write statement carries.
    {
        // One transaction around the 1100 inserts avoids a commit for each of them.
        Transaction tx(db());
        for (int i = 0; i < 1100; ++i)
            batch(1, m_s1, 1, 1, 1 + i % 3, D0.addDays(i));
        tx.commit();
    }
    LedgerActions::postShipment(db(), context(), shipment({{1, m_s1, 1050}}));
    // Puts a wrong balance on each of the 1100 rows, so the rebuild has to write them all: 1050
    // become 0 and 50 become 1. A write that stopped after its first statement would leave rows at
    // 7.
    runBound(db(), u"Update GoodsStockDetail Set RetainAmount=7"_s);
    Ledger::RebuildBatchBalances(db(), context(), 1, m_s1);
    const QList<double> after = retains(1, m_s1);
    QCOMPARE(after.count(0.0), 1050);
    QCOMPARE(after.mid(1050), QList<double>(50, 1.0));
    // Prices run 1, 2, 3 in turn, so the 1050 oldest batches hold 350 rounds of 6, which is 2100,
    // or 2 apiece. There is a single sale line, so the highest key is the right one.
    QCLOSE(price2(queryScalar(db(), u"Select Max(DetailID) From ShipmentDetail"_s).toInt()).toDouble(), 2100.0 / 1050);
}

// The ledger dates its batches with the client's day, a bill carries the time it was saved;
// a list of one day must find both, and nothing of the days around it.
void TestLedgerPostings::dayListFindsLedgerAndBillRows()
{
    const QDate day(2026, 12, 14);
    // The outer two bills lie directly at the edges: the last millisecond of the day before and
    // midnight of the day after.
    const QList<QPair<QDateTime, QString>> bills = {
        {QDateTime(day.addDays(-1), QTime(23, 59, 59, 999)), u"before"_s},
        {QDateTime(day, QTime(14, 30)), u"that day"_s},
        {QDateTime(day.addDays(1), QTime(0, 0)), u"after"_s},
    };
    for (const auto &[saved, name] : bills) {
        const int bill = stockBill({{1, m_s1, 5, 10}}, -99);
        // The builder sets its own code and date, so both are overwritten here. The name in the
        // code lets the query result say which bill it found.
        runBound(db(), u"Update StockBill Set StockBillCode = :name, StockDate = :d Where StockBillID = :id"_s,
                 {{u":name"_s, name}, {u":d"_s, DbDate::value(saved)}, {u":id"_s, bill}});
        // Posts on the day of the bill, so each bill has a batch dated the same day but without
        // its time.
        LedgerActions::postStockBill(db(), context(saved.date()), bill);
    }

    // Puts both kinds of date into one column D. The condition 2>1 always holds, so the date
    // limits added below decide alone which rows come back.
    ListQuery query(uR"(Select T.What From (Select 'bill ' || StockBillCode As What, StockDate As D From StockBill
                                            Union All
                                            Select 'batch ' || B.StockBillCode, G.AddDate From GoodsStockDetail G
                                              Join StockBill B On B.StockBillID = G.StockBillID) T Where 2>1)"_s);
    query.whereDateFrom(u"T.D"_s, u":from"_s, day);
    query.whereDateTo(u"T.D"_s, u":to"_s, day);
    QStringList found;
    QSqlQuery rows = query.run(db(), u"T.What"_s);
    while (rows.next())
        found << rows.value(0).toString();
    // Sorted by text, so the batch comes before the bill.
    QCOMPARE(found, (QStringList{u"batch that day"_s, u"bill that day"_s}));
}

void TestLedgerPostings::moneyIsExactDecimal_data()
{
    // Exact halves that binary floating point rounds the wrong way.
    QTest::addColumn<QList<QList<double>>>("receipts");   // {quantity, price}
    QTest::addColumn<double>("sold");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("average");                // AvePrice after the receipts
    // Equal quantities at 1.0001 and 1.0002 average 1.00015, which has to become 1.0002 in the
    // totals row and in the cost of the sale.
    QTest::newRow("receipt average and sale cost end in a half")
        << QList<QList<double>>{{0.1, 1.0001}, {0.1, 1.0002}} << 0.2 << 1.0002 << 1.0002;
    // The sale takes 0.1 from each batch, again 1.00015. The receipt average is no half here:
    // 5.10101 / 5.1 is about 1.000198.
    QTest::newRow("sale across two batches ends in a half")
        << QList<QList<double>>{{0.1, 1.0001}, {5, 1.0002}} << 0.2 << 1.0002 << 1.0002;
    // The sale costs (2.0003 + 10.0008) / 2 = 6.00055, stored as 6.0006. The average is 50.20403 /
    // 5.1, about 9.8439.
    QTest::newRow("larger prices") << QList<QList<double>>{{0.1, 2.0003}, {5, 10.0008}} << 0.2 << 6.0006 << 9.8439;
}

void TestLedgerPostings::moneyIsExactDecimal()
{
    QFETCH(QList<QList<double>>, receipts);
    QFETCH(double, sold);
    QFETCH(double, cost);
    QFETCH(double, average);
    for (const QList<double> &r : receipts)
        LedgerActions::postStockBill(db(), context(), stockBill({{1, m_s1, r[0], r[1]}}));
    // Compared directly instead of with QCLOSE; an error of one in the fourth decimal is what this
    // test looks for.
    QCOMPARE(avePrice(1, m_s1).toDouble(), average);
    const int bill = shipment({{1, m_s1, sold}});
    LedgerActions::postShipment(db(), context(), bill);
    const int line = lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, bill).first();
    QCOMPARE(price2(line).toDouble(), cost);
    // The rebuild's walk costs the same.
    runBound(db(), u"Update ShipmentDetail Set StockPrice2=Null"_s);
    // The stored cost was cleared just before, so the figure checked next can only come from the
    // rebuild.
    Ledger::RebuildBatchBalances(db(), context(), 1, m_s1);
    QCOMPARE(price2(line).toDouble(), cost);
}

void TestLedgerPostings::costsMatchExactFirstInFirstOut()
{
    const std::vector<ExactFifo::Move> moves = ExactFifo::interleaved(150);
    QList<int> lines;
    for (const ExactFifo::Move &m : moves) {
        // Moves hold whole numbers, tenths for quantities and ten-thousandths for prices: 15 is a
        // quantity of 1.5 and 12345 a price of 1.2345. The expected costs thus come from integers
        // and not from doubles.
        const double quantity = double(m.quantityTenths) / 10.0;
        if (m.in) {
            LedgerActions::postStockBill(db(), context(), stockBill({{1, m_s1, quantity, double(m.priceE4) / 10000.0}}));
        } else {
            const int bill = shipment({{1, m_s1, quantity}});
            LedgerActions::postShipment(db(), context(), bill);
            // Sale lines are collected in the order of the moves, so index i here matches the cost
            // at index i of the expected list.
            lines.append(lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, bill).first());
        }
    }
    const std::vector<std::int64_t> expected = ExactFifo::saleCosts(moves);
    const auto compare = [&] {
        // The stored cost is scaled by 10000 and rounded to a whole number, so the comparison is
        // exact to the fourth decimal.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(std::llround(price2(lines[i]).toDouble() * 10000.0), expected[std::size_t(i)]);
    };
    compare();
    // The sales all carry the same date, so the rebuild takes them by bill, which is the order
    // they were posted in, and has to reach the same costs.
    LedgerActions::rebuildAll(db(), context());
    compare();
}

QTEST_GUILESS_MAIN(TestLedgerPostings)
#include "tst_ledgerpostings.moc"
