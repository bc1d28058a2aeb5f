/*
 * Runs the admin program as a separate process on the test database and checks its exit code, its
 * error text and the rows it leaves. startAdmin and finish are split so that two processes can
 * overlap, while admin joins them for the plain case. Test data is written through the fixture's
 * connection and results are read back over it, so the assertions see what the child process
 * committed. Each test starts from a fresh schema with two storages.
 */
#include "common/connectionstring.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledger.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Fx;

namespace {

// The caller gets a running process and has to pass it to finish, which waits for it and deletes
// it.
QProcess *startAdmin(const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setProgram(QStringLiteral(PELDA_ADMIN_PATH));
    // The common options come first and the test's arguments after them, so a test can repeat
    // --user with another value, as the withdrawal by user 2 does.
    process->setArguments(QStringList{u"--db"_s, ConnectionString::build(TestDb::current()), u"--user"_s, u"1"_s,
                                      u"--today"_s, u"2026-03-01"_s} + arguments);
    process->start();
    return process;
}

// code is -1 when the process crashed, so a check for a non-zero code also covers a crash.
struct Result { int code; QString error; };

// Error output is read before the process is deleted, and the pointer is dead afterwards. Trimming
// removes the final line break, so a one-line message contains no line break at all.
Result finish(QProcess *process)
{
    process->waitForFinished(120000);
    const Result r{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                   QString::fromUtf8(process->readAllStandardError()).trimmed()};
    delete process;
    return r;
}

Result admin(const QStringList &arguments)
{
    return finish(startAdmin(arguments));
}

QStringList ids(const QList<int> &values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

int isSent(const QString &table, const QString &key, int id)
{
    return queryScalar(db(), u"Select IsSent From "_s + table + u" Where "_s + key + u"=:id"_s, {{u":id"_s, id}}).toInt();
}

} // namespace

class TestLedgerAdmin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void commandsRunInOrderAndStopAtFirstFailure();
    void concurrentPostingsLoseNothing();
    void severalIdsSayWhatWasDone();
    void scriptRunsEachLineAsOneTransaction();

private:
    int m_s1 = 0, m_s2 = 0;
};

// Qt Test calls this before each test function, so no test sees rows from another and the storage
// keys are read anew.
void TestLedgerAdmin::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createSchema();
    m_s1 = storage(u"一号库"_s);
    m_s2 = storage(u"二号库"_s);
}

void TestLedgerAdmin::commandsRunInOrderAndStopAtFirstFailure()
{
    const int bill = stockBill({{1, m_s1, 10, 5}});
    const int first = shipment({{1, m_s1, 2}});
    const int second = shipment({{1, m_s1, 3}});
    Result r = admin({u"post-stock-bill"_s, QString::number(bill)});
    QCOMPARE(r.code, 0);
    QCOMPARE(batches(1, m_s1).first().addDate, QDate(2026, 3, 1));   // --today dates the batch

    // On the command line each id stands for itself: the first sale stays posted, 9999 fails and
    // the second sale is never reached. The balance is therefore 10 - 2 = 8.
    r = admin({u"post-shipment"_s, QString::number(first), u"9999"_s, QString::number(second)});
    QVERIFY(r.code != 0);
    QCOMPARE(r.error.count(u'\n'), 0);
    QVERIFY2(r.error.contains(u"9999"_s) && r.error.contains(u"找不到该出库单"_s), qPrintable(r.error));
    QCOMPARE(isSent(u"ShipmentBill"_s, u"ShipmentBillID"_s, first), 1);
    QCOMPARE(isSent(u"ShipmentBill"_s, u"ShipmentBillID"_s, second), 0);
    QCOMPARE(retains(1, m_s1), (QList<double>{8}));

    r = admin({u"post-shipment"_s, u"x1"_s});
    QVERIFY(r.code != 0);
    QVERIFY(r.error.contains(u"x1"_s));

    // The batch holds 8, of which 3 go to the second storage. Cancelling the move and withdrawing
    // the sale of 2 brings the first storage back to 10.
    const int move = goodsMove(m_s1, m_s2, {{batches(1, m_s1).first().detailId, 3}});
    QCOMPARE(admin({u"exec-move"_s, QString::number(move)}).code, 0);
    QCOMPARE(retains(1, m_s2), (QList<double>{3}));
    QCOMPARE(admin({u"cancel-move"_s, QString::number(move)}).code, 0);
    QCOMPARE(admin({u"unpost-shipment"_s, QString::number(first)}).code, 0);
    QCOMPARE(retains(1, m_s1), (QList<double>{10}));
    const int opening = openingRow(2, m_s2, 4, 1.5);
    QCOMPARE(admin({u"post-opening"_s, QString::number(opening)}).code, 0);
    QCOMPARE(admin({u"rebuild-goods"_s, u"1"_s, u"2"_s}).code, 0);
    QCOMPARE(admin({u"rebuild-all"_s}).code, 0);
    QCOMPARE(retains(2, m_s2), (QList<double>{4}));
    QCOMPARE(admin({u"unpost-opening"_s, QString::number(opening)}).code, 0);
    QVERIFY(batches(2, m_s2).isEmpty());
    // Only user 1 withdraws a stock-in bill, from the command line too.
    r = admin({u"--user"_s, u"2"_s, u"unpost-stock-bill"_s, QString::number(bill)});
    // The refusal has to leave the bill posted, which is checked below before user 1 withdraws it.
    QVERIFY(r.code != 0);
    QVERIFY2(r.error.contains(u"只有系统管理员"_s), qPrintable(r.error));
    QCOMPARE(isSent(u"StockBill"_s, u"StockBillID"_s, bill), 1);
    QCOMPARE(admin({u"unpost-stock-bill"_s, QString::number(bill)}).code, 0);
    r = admin({u"unpost-stock-bill"_s, QString::number(bill)});
    QVERIFY(r.code != 0);
    QVERIFY2(r.error.contains(u"尚未入库"_s), qPrintable(r.error));
}

void TestLedgerAdmin::concurrentPostingsLoseNothing()
{
    // Three receipts of 30 and two clients each posting 20 sales of 1.5 on the same goods
    // and storage, plus one sale both try to post.
    for (double price : {4.0, 5.0, 6.0})
        QCOMPARE(admin({u"post-stock-bill"_s, QString::number(stockBill({{1, m_s1, 30, price}}))}).code, 0);
    // Gives the goods a totals row in a second storage too, so a posting has more than one row of
    // the goods to set.
    goodsStock(1, m_s2, 0, 0);
    QList<int> odd, even;
    // 40 sales with lines of 1 and 0.5 are dealt out in turn, 20 to each list, for 60 in all.
    for (int i = 0; i < 40; ++i)
        (i % 2 ? odd : even).append(shipment({{1, m_s1, 1}, {1, m_s1, 0.5}}));
    const int shared = shipment({{1, m_s1, 2}});

    // Both processes are started before either is waited for; calling admin twice would run them
    // one after the other and test nothing concurrent.
    QProcess *a = startAdmin(QStringList{u"post-shipment"_s} + ids(odd));
    QProcess *b = startAdmin(QStringList{u"post-shipment"_s} + ids(even));
    const Result ra = finish(a), rb = finish(b);
    QVERIFY2(ra.code == 0, qPrintable(ra.error));
    QVERIFY2(rb.code == 0, qPrintable(rb.error));

    // The same bill from both at once: posted once, refused once.
    QProcess *c = startAdmin({u"post-shipment"_s, QString::number(shared)});
    QProcess *d = startAdmin({u"post-shipment"_s, QString::number(shared)});
    const Result rc = finish(c), rd = finish(d);
    // Which process wins is open, so the check counts successes and then looks for the refusal in
    // the error of the loser.
    QCOMPARE((rc.code == 0) + (rd.code == 0), 1);
    QVERIFY2((rc.code == 0 ? rd : rc).error.contains(u"不能重复出库"_s), qPrintable(rc.error + rd.error));

    // What a serial run gives: 62 taken oldest first.
    QCOMPARE(retains(1, m_s1), (QList<double>{0, 0, 28}));
    // 90 received less 60 and the shared sale of 2 leaves 28, all in the third receipt. A lost
    // update would leave more.
    QCOMPARE(stockAmount(1, m_s1).toDouble(), 28.0);
    // 40 sales plus the shared one, which counts once.
    QCOMPARE(queryScalar(db(), u"Select Count(*) From ShipmentBill Where IsSent=1"_s).toInt(), 41);
    // The rebuild works from the documents, so an equal result shows that the balances kept by the
    // concurrent postings agree with the bills.
    Ledger::RebuildBatchBalances(db(), context(), 1, m_s1);
    QCOMPARE(retains(1, m_s1), (QList<double>{0, 0, 28}));
}

void TestLedgerAdmin::severalIdsSayWhatWasDone()
{
    const int first = stockBill({{1, m_s1, 10, 5}});
    const int second = stockBill({{1, m_s1, 4, 6}});
    Result r = admin({u"post-stock-bill"_s, QString::number(first), u"999"_s, QString::number(second)});
    QVERIFY(r.code != 0);
    // The message names the id that failed and the ids finished before it, so the user knows where
    // to go on.
    QVERIFY2(r.error.contains(u"999"_s) && r.error.contains(u"done: %1)"_s.arg(first)), qPrintable(r.error));
    // A re-run passes over what is done instead of stopping at it.
    r = admin({u"post-stock-bill"_s, QString::number(first), QString::number(second)});
    QVERIFY2(r.code != 0 && r.error.contains(u"已经入库"_s), qPrintable(r.error));
    // With --skip-done the first bill is passed over and the second posted, giving one batch of 10
    // and one of 4.
    r = admin({u"post-stock-bill"_s, u"--skip-done"_s, QString::number(first), QString::number(second)});
    QVERIFY2(r.code == 0, qPrintable(r.error));
    QCOMPARE(isSent(u"StockBill"_s, u"StockBillID"_s, second), 1);
    QCOMPARE(retains(1, m_s1), (QList<double>{10, 4}));

    // Opening rows are one selection: a refused row leaves the others unposted.
    const int opening = openingRow(2, m_s2, 4, 1.5);
    // Unlike the bills above, the valid row comes first and is still left unposted when 9999 is
    // refused.
    r = admin({u"post-opening"_s, QString::number(opening), u"9999"_s});
    QVERIFY2(r.code != 0 && r.error.contains(u"找不到该期初库存记录"_s), qPrintable(r.error));
    QCOMPARE(queryScalar(db(), u"Select IsImport From StockInit Where InitID=:i"_s, {{u":i"_s, opening}}).toInt(), 0);
    QVERIFY(batches(2, m_s2).isEmpty());
    // The same id given twice is posted once: the balance is 4, not 8.
    QCOMPARE(admin({u"post-opening"_s, QString::number(opening), QString::number(opening)}).code, 0);
    QCOMPARE(retains(2, m_s2), (QList<double>{4}));
}

void TestLedgerAdmin::scriptRunsEachLineAsOneTransaction()
{
    const int bill = stockBill({{1, m_s1, 10, 5}});
    const int sale = shipment({{1, m_s1, 2}});
    const int later = shipment({{1, m_s1, 3}});
    QTemporaryFile script;
    QVERIFY(script.open());
    script.write(u"# a comment\npost-stock-bill %1 --today 2026-03-05\n\npost-shipment %2 9999\npost-shipment %3\n"_s
                     .arg(bill).arg(sale).arg(later).toUtf8());
    // Closing writes the buffered text out before the child reads it; the file itself stays until
    // script goes out of scope.
    script.close();
    Result r = admin({u"run"_s, script.fileName()});
    QVERIFY(r.code != 0);
    QVERIFY2(r.error.contains(u"line 4"_s) && r.error.contains(u"找不到该出库单"_s), qPrintable(r.error));
    QCOMPARE(batches(1, m_s1).first().addDate, QDate(2026, 3, 5));
    // The failed line is undone whole, and nothing after it ran.
    QCOMPARE(isSent(u"ShipmentBill"_s, u"ShipmentBillID"_s, sale), 0);
    QCOMPARE(isSent(u"ShipmentBill"_s, u"ShipmentBillID"_s, later), 0);

    // From standard input, going on past failures.
    QProcess *process = startAdmin({u"run"_s, u"-"_s, u"--keep-going"_s});
    process->write(u"post-shipment 9999\npost-shipment %1\nno-such-command\npost-shipment %2\n"_s.arg(sale).arg(later).toUtf8());
    // Marks the end of the input; without it the child would go on waiting for further lines.
    process->closeWriteChannel();
    r = finish(process);
    QVERIFY(r.code != 0);
    QVERIFY2(r.error.contains(u"line 1"_s) && r.error.contains(u"line 3"_s) && r.error.contains(u"2 line(s) failed"_s),
             qPrintable(r.error));
    QCOMPARE(isSent(u"ShipmentBill"_s, u"ShipmentBillID"_s, sale), 1);
    QCOMPARE(isSent(u"ShipmentBill"_s, u"ShipmentBillID"_s, later), 1);
    QCOMPARE(retains(1, m_s1), (QList<double>{5}));
}

QTEST_GUILESS_MAIN(TestLedgerAdmin)
#include "tst_ledgeradmin.moc"
