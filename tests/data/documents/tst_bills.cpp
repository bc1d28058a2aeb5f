/*
 * Checks the saving of stock bills against a database opened afresh for each test: how numbers are
 * given out, how lines are kept or written, and which writes are refused. A bill is saved through
 * Bills::insertBill and its lines are worked on through BillLineModel, whose contents are compared
 * with what the tables hold. After startNew the model keeps its lines in memory until storedLines
 * hands them to insertBill; after load its changes reach the stored bill at once. Refused writes
 * throw, except through setData, which answers with its result and a signal.
 */
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/documents/billstore.h"
#include "client/data/query/picklist.h"
#include "client/data/schema/schema.h"
#include "tests/support/testdb.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The left join keeps a line in the result even when its goods row is missing. Ordering by
// DetailID ties row numbers to the order of insertion, which the tests rely on when they address
// row 0 or 1.
const auto LineStatement = uR"(Select A.DetailID, A.GoodsID, A.Amount, A.UnitPrice, B.GoodsName
    From StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID) Where A.StockBillID=:bill Order By A.DetailID)"_s;
// The date part 20261214 of the expected numbers comes from this day, so the two must change
// together.
const QDate Day(2026, 12, 14);
}

// Qt Test runs init and cleanup around each test and each data row, so no test sees bills or
// numbers left by another.
class TestBills : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { Database::close(); }
    void sequenceOfCode_data();
    void sequenceOfCode();
    void numbersRunPerPrefix();
    void addModeKeepsLinesUntilSaved();
    void editModeWritesEachLine();
    void postedBillRefusesEveryWrite();
    void unknownColumnIsRefused();
    void concurrentSavesGetDifferentNumbers();
    void pickListStartsBlank();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // With id 0 nothing is bound, so a statement that contains :id needs a real key. The first
    // value of the result is returned as an int, which is why the tests also read a single Amount
    // through it.
    int count(const QString &sql, int id = 0)
    {
        return queryScalar(db(), sql, id ? QVariantMap{{u":id"_s, id}} : QVariantMap()).toInt();
    }
    // The highest key is that of the row just inserted, as long as keys ascend and no other client
    // adds goods in between.
    int goods(const QString &name)
    {
        runBound(db(), u"Insert Into GoodsInfo (GoodsName, IsValid) Values (:n, 1)"_s, {{u":n"_s, name}});
        return queryScalar(db(), u"Select Max(GoodsID) From GoodsInfo"_s).toInt();
    }
    QVariantMap header() const
    {
        return {{u"StockTypeID"_s, 1}, {u"StockDate"_s, Day}, {u"StorageID"_s, 1}};
    }
};

void TestBills::init()
{
    QString error;
    // QVERIFY2 leaves init on failure, so the tables are created only in a database that did open.
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(db());
}

void TestBills::sequenceOfCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("sequence");
    QTest::newRow("usual") << u"RK-01-20261214-000041"_s << 41;
    // Six digits are the padding, not a limit: a longer number must still be read in full.
    QTest::newRow("seven digits") << u"RK-01-20261214-1000000"_s << 1000000;
    // Whatever follows the prefix must be a number, and the prefix must match; otherwise the
    // result is -1, which no running number can be.
    QTest::newRow("typed by hand") << u"RK-01-20261214-A1"_s << -1;
    QTest::newRow("other prefix") << u"RK-02-20261214-000041"_s << -1;
    QTest::newRow("prefix only") << u"RK-01-20261214-"_s << -1;
}

void TestBills::sequenceOfCode()
{
    QFETCH(QString, code);
    QFETCH(int, sequence);
    QCOMPARE(Bills::sequenceOf(code, u"RK-01-20261214-"_s), sequence);
}

void TestBills::numbersRunPerPrefix()
{
    const BillKind &kind = BillKinds::StockIn;
    const QString type1 = kind.codePrefix(1, Day);
    QCOMPARE(type1, u"RK-01-20261214-"_s);
    // A proposal reserves nothing: the insert on the next line still gets 000001.
    QCOMPARE(Bills::proposeCode(db(), kind, type1), u"RK-01-20261214-000001"_s);
    QCOMPARE(Bills::insertBill(db(), kind, header(), type1, {}).code, u"RK-01-20261214-000001"_s);
    QCOMPARE(Bills::insertBill(db(), kind, header(), type1, {}).code, u"RK-01-20261214-000002"_s);
    // A number typed by hand after the prefix is passed over, not counted.
    runBound(db(), u"Insert Into StockBill (StockBillCode) Values ('RK-01-20261214-x9')"_s);
    QCOMPARE(Bills::insertBill(db(), kind, header(), type1, {}).code, u"RK-01-20261214-000003"_s);
    // Another type and another day count on their own; moves have no type in the number.
    QCOMPARE(Bills::insertBill(db(), kind, header(), kind.codePrefix(2, Day), {}).code, u"RK-02-20261214-000001"_s);
    QCOMPARE(Bills::insertBill(db(), kind, header(), kind.codePrefix(1, Day.addDays(1)), {}).code,
             u"RK-01-20261215-000001"_s);
    QCOMPARE(BillKinds::GoodsMove.codePrefix(3, Day), u"DB-20261214-"_s);
    // The index refuses a number twice, whoever writes it.
    QVERIFY_THROWS_EXCEPTION(DbError, runBound(db(), u"Insert Into StockBill (StockBillCode) Values ('RK-01-20261214-000001')"_s));
}

void TestBills::addModeKeepsLinesUntilSaved()
{
    const int pen = goods(u"钢笔"_s);
    BillLineModel lines(BillKinds::StockIn, {u"GoodsName"_s, u"Amount"_s, u"UnitPrice"_s, u"TotalPrice"_s});
    // The first name is the result and the other two are its factors, so TotalPrice is worked out
    // from Amount × UnitPrice.
    lines.addProduct({u"TotalPrice"_s, u"Amount"_s, u"UnitPrice"_s});
    lines.startNew();
    lines.appendLines(db(), {{{u"GoodsID"_s, pen}, {u"GoodsName"_s, u"钢笔"_s}, {u"Amount"_s, 3}, {u"UnitPrice"_s, 2.5}},
                             {{u"GoodsID"_s, pen}, {u"GoodsName"_s, u"钢笔"_s}, {u"Amount"_s, 0}, {u"UnitPrice"_s, 9}}});
    // The total must follow the edit: 3 × 2.5 was 7.5, and 4 × 2.5 gives 10.
    lines.setValue(db(), 0, u"Amount"_s, 4);
    QCOMPARE(lines.value(0, u"TotalPrice"_s).toDouble(), 10.0);
    QVERIFY(lines.value(1, u"TotalPrice"_s).isNull()); // no total for a line of 0
    // The null total of the second line adds nothing to the sum.
    QCOMPARE(lines.sum(u"TotalPrice"_s), 10.0);
    lines.removeLine(db(), 1);
    // The model was given a connection on each call above, yet before the save neither table may
    // hold a row.
    QCOMPARE(count(u"Select Count(*) From StockDetail"_s), 0);
    QCOMPARE(count(u"Select Count(*) From StockBill"_s), 0);

    // Only stored columns travel: the goods name and the total stay in the window.
    const QList<QVariantMap> stored = lines.storedLines();
    QCOMPARE(stored.size(), 1);
    QVERIFY(!stored.first().contains(u"GoodsName"_s) && !stored.first().contains(u"TotalPrice"_s));
    const Bills::SavedBill bill = Bills::insertBill(db(), BillKinds::StockIn, header(),
                                                    BillKinds::StockIn.codePrefix(1, Day), stored);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, bill.id), 1);
    // The stored amount is the edited 4, not the 3 the line was added with.
    QCOMPARE(count(u"Select Amount From StockDetail Where StockBillID=:id"_s, bill.id), 4);
    // Loading turns the model from a new bill to a stored one. The goods name, which was not saved
    // with the line, now comes from the join.
    lines.load(db(), bill.id, LineStatement);
    QCOMPARE(lines.mode(), BillLineModel::Mode::Edit);
    QCOMPARE(lines.value(0, u"GoodsName"_s).toString(), u"钢笔"_s);
}

void TestBills::editModeWritesEachLine()
{
    const int pen = goods(u"钢笔"_s);
    const int ink = goods(u"墨水"_s);
    const int billId = Bills::insertBill(db(), BillKinds::StockIn, header(), BillKinds::StockIn.codePrefix(1, Day),
                                         {{{u"GoodsID"_s, pen}, {u"Amount"_s, 1}, {u"UnitPrice"_s, 3}}}).id;
    BillLineModel lines(BillKinds::StockIn, {u"GoodsName"_s, u"Amount"_s, u"UnitPrice"_s});
    lines.load(db(), billId, LineStatement);
    QCOMPARE(lines.rowCount(), 1);

    // No goods name is given here; it shows up only after the reload below, again from the join.
    lines.appendLines(db(), {{{u"GoodsID"_s, ink}, {u"Amount"_s, 2}, {u"UnitPrice"_s, 1.25}}});
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, billId), 2);
    // An edit in the grid goes through setData and is stored at once.
    QVERIFY(lines.setData(lines.index(1, 1), 7));
    QCOMPARE(count(u"Select Amount From StockDetail Where GoodsID=:id"_s, ink), 7);
    // Row 0 is the pen line, so the ink line is the one left in the table and in the reloaded
    // model.
    lines.removeLine(db(), 0);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, billId), 1);
    // Only the connection is passed: the model remembers the bill and the statement from load.
    lines.reload(db());
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"GoodsName"_s).toString(), u"墨水"_s);
}

void TestBills::postedBillRefusesEveryWrite()
{
    const int pen = goods(u"钢笔"_s);
    const BillKind &kind = BillKinds::StockIn;
    const int billId = Bills::insertBill(db(), kind, header(), kind.codePrefix(1, Day),
                                         {{{u"GoodsID"_s, pen}, {u"Amount"_s, 1}, {u"UnitPrice"_s, 3}}}).id;
    BillLineModel lines(kind, {u"GoodsName"_s, u"Amount"_s, u"UnitPrice"_s});
    lines.load(db(), billId, LineStatement);
    // The key is read while the bill is still open, so the direct calls below aim at a line that
    // exists.
    const int lineId = lines.value(0, u"DetailID"_s).toInt();
    // Posted by another client after the window read the bill.
    runBound(db(), u"Update StockBill Set IsSent=1 Where StockBillID=:id"_s, {{u":id"_s, billId}});

    // Five writes go straight to Bills and three through the model. The model read the bill before
    // it was posted, so the refusal has to come from the stored IsSent at the time of the write.
    const QList<std::function<void()>> writes = {
        [&] { Bills::updateBill(db(), kind, billId, {{u"Remark"_s, u"x"_s}}); },
        [&] { Bills::insertLine(db(), kind, billId, {{u"GoodsID"_s, pen}, {u"Amount"_s, 1}}); },
        [&] { Bills::updateLine(db(), kind, billId, lineId, {{u"Amount"_s, 9}}); },
        [&] { Bills::deleteLine(db(), kind, billId, lineId); },
        [&] { Bills::deleteBill(db(), kind, billId); },
        [&] { lines.appendLines(db(), {{{u"GoodsID"_s, pen}, {u"Amount"_s, 1}}}); },
        [&] { lines.removeLine(db(), 0); },
        [&] { lines.setValue(db(), 0, u"Amount"_s, 5); },
    };
    for (const auto &write : writes) {
        // QFAIL returns from the test, so the first write that gets through ends the loop. The
        // message is compared as well, so a refusal for another reason does not count.
        try {
            write();
            QFAIL("a write to a posted bill went through");
        } catch (const Refusal &refusal) {
            QCOMPARE(refusal.message(), u"该入库单已经入库,不能修改!"_s);
        }
    }
    // The spy is made after the loop and therefore counts only the setData call below. setData
    // gives false and one signal where setValue threw.
    QSignalSpy failed(&lines, &BillLineModel::writeFailed);
    QVERIFY(!lines.setData(lines.index(0, 1), 5));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(1).toBool(), true);
    QCOMPARE(lines.rowCount(), 1);
    // The refused 5 must not stay visible in the grid either; the model still shows the stored
    // amount.
    QCOMPARE(lines.value(0, u"Amount"_s).toInt(), 1);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, billId), 1);
    QCOMPARE(count(u"Select Amount From StockDetail Where StockBillID=:id"_s, billId), 1);
    QCOMPARE(QueryScalarText(db(), u"Select Remark From StockBill Where StockBillID=:id"_s, {{u":id"_s, billId}}), QString());
}

// The odd name holds an assignment of its own: joined into the Set list of an Update, it would
// change IsSent along with Remark.
void TestBills::unknownColumnIsRefused()
{
    // A field name is never SQL: a name the kind does not list stops the save before it runs.
    QVERIFY_THROWS_EXCEPTION(DbError, Bills::insertBill(db(), BillKinds::StockIn,
                                                        {{u"IsSent=1, Remark"_s, 1}}, u"RK-01-"_s, {}));
    QCOMPARE(count(u"Select Count(*) From StockBill"_s), 0);
}

void TestBills::concurrentSavesGetDifferentNumbers()
{
    if (!TestDb::isPostgres())
        QSKIP("SQLite writers queue on the database lock; two saves cannot overlap");
    const BillKind &kind = BillKinds::StockIn;
    const QString prefix = kind.codePrefix(1, Day);
    Bills::SavedBill second;
    QString otherError;
    // The first client holds its number uncommitted while the second one saves: the second
    // proposes the same number, waits on the index, is refused and takes the next one.
    QVERIFY(db().transaction());
    runBound(db(), u"Insert Into StockBill (StockBillCode, IsSent) Values ('RK-01-20261214-000001', 0)"_s);
    // A Qt database connection may only be used in the thread that opened it, so the second client
    // opens its own under a separate name.
    QThread *other = QThread::create([&] {
        const QString name = u"second_client"_s;
        {
            // The inner block ends the life of db2 before removeDatabase is called, which requires
            // that no object still uses the connection.
            QString error;
            QSqlDatabase db2 = Database::openNamed(name, TestDb::current(), &error);
            if (!db2.isOpen()) {
                otherError = error;
                return;
            }
            // Qt cannot carry an exception out of the thread, so the message travels to the main
            // thread in otherError.
            try {
                second = Bills::insertBill(db2, kind, header(), prefix, {{{u"GoodsID"_s, 1}, {u"Amount"_s, 1}}});
            } catch (const DbError &e) {
                otherError = e.message();
            }
            db2.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    other->start();
    // The pause gives the other thread time to reach the index and wait there. If it came later,
    // after the commit, it would still end with 000002.
    QTest::qWait(700);
    // The commit has to precede the wait below: the other save cannot finish while this
    // transaction holds the number.
    QVERIFY(db().commit());
    // The thread writes second and otherError by reference, so they are read only once it has
    // ended.
    QVERIFY(other->wait(30000));
    delete other;
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(second.code, u"RK-01-20261214-000002"_s);
    // The attempt refused by the index leaves no line behind: one line is stored, not two.
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, second.id), 1);
}

void TestBills::pickListStartsBlank()
{
    runBound(db(), u"Insert Into StorageInfo (StorageName) Values ('二号库')"_s);
    runBound(db(), u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s);
    const QList<PickEntry> entries = FillPickList(db(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
    // Two storages and the blank entry in front of them make three.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).text, u"   "_s);
    QCOMPARE(entries.at(0).key.toInt(), -99);
    // Entries are not sorted by name: the storage inserted first stays first, although 一 comes
    // before 二 by code point.
    QCOMPARE(entries.at(1).text, u"二号库"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, FillPickList(db(), u"StorageInfo; Drop Table GoodsInfo"_s, u"StorageID"_s, u"StorageName"_s));
}

// The model and the signal spy need no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestBills)
#include "tst_bills.moc"
