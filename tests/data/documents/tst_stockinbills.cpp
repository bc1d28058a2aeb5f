/*
 * Tests stock-in bills from the first save to the posted payable, on a fresh full database for
 * each test. A Draft carries header, lines and number prefix into StockInBills, which works out
 * the payable, gives the number and stores or posts the bill; the tests then read the tables
 * directly. Several tests make a step fail late and check that nothing of the action is left.
 * Workbook rows are imported by direct calls and, at the end, through the admin tool in a process
 * of its own. Money is compared as text with four decimals, which keeps binary rounding out of the
 * results.
 */
#include "common/connectionstring.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/stockinbills.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/schema/schema.h"
#include "client/data/spreadsheet/sheetimport.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QTest>
#include <QThread>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The day that enters the number prefixes, as in RK-01-20261214-000001. The admin tool gets the
// same date as --today.
const QDate Day(2026, 12, 14);
// Posts as user 1 on the fixed day.
const LedgerContext Context{1, Day};

// Builds an import row as the sheet reader would give it. The number is the row's place in the
// sheet, which a RowError reports back, so the tests number their rows from 2 as if titles stood
// in row 1.
SheetImport::MappedRow row(int number, const QVariantMap &values)
{
    return {number, values};
}
} // namespace

// init and cleanup run around every test function and every data row, so bill numbers start at
// 000001 in each test. The private helpers build drafts and read single numbers, and they use the
// connection that init has opened.
class TestStockInBills : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { Database::close(); }
    void shouldPayFromLinesAndCharges_data();
    void shouldPayFromLinesAndCharges();
    void saveComputesPayableAndForcesStorage();
    void numbersPerTypeAndDay();
    void twoEditorsSaveAtOnce();
    void savePostAndPayableAreOneTransaction();
    void postedBillRefusesImportAndSave();
    void accumulatedPayableOnlyForSuppliers();
    void importFindsOrAddsGoodsAndStorages();
    void importOfLibreOfficeWorkbook();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // Reads one whole number, with null read as 0. An id of 0 means that the SQL has no :id
    // placeholder and nothing is bound. Despite its name it also reads plain columns such as
    // IsSent.
    int count(const QString &sql, int id = 0)
    {
        return queryScalar(db(), sql, id ? QVariantMap{{u":id"_s, id}} : QVariantMap()).toInt();
    }
    int insert(const QString &sql, const QString &key)
    {
        return insertReturningKey(db(), sql, key);
    }
    // Makes a draft of a new bill with a usual header. Entries in more replace a default of the
    // same name, and a null QVariant there blanks the field. To save over a stored bill the caller
    // sets billId afterwards; the default header fields are then sent along too, so a test that
    // moves the bill has to pass StorageID itself.
    Bills::Draft draft(int typeId, const QList<QVariantMap> &lines, const QVariantMap &more = {}) const
    {
        Bills::Draft d;
        d.typeId = typeId;
        d.codePrefix = BillKinds::StockIn.codePrefix(typeId, Day);
        d.header = {{u"StockDate"_s, Day}, {u"StorageID"_s, m_store}, {u"ProviderID"_s, m_supplier}, {u"UserID"_s, 1}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            d.header.insert(it.key(), it.value());
        d.lines = lines;
        return d;
    }
    // Has no StorageID on purpose of the tests below: the line takes the bill's storage, or is
    // refused when the bill has several.
    QVariantMap line(int goodsId, double amount, double price) const
    {
        return {{u"GoodsID"_s, goodsId}, {u"Amount"_s, amount}, {u"UnitPrice"_s, price}};
    }
    int m_pen = 0, m_ink = 0, m_store = 0, m_other = 0, m_supplier = 0, m_dept = 0, m_account = 0;
};

void TestStockInBills::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    // The rows below are added to the tables that this call creates, so it has to come first.
    createFullDatabase(db());
    const int type = insert(u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('文具', 0)"_s, u"GoodsTypeID"_s);
    const int unit = insert(u"Insert Into GoodsUnit (GoodsUnitName) Values ('支')"_s, u"GoodsUnitID"_s);
    // The pen has a KeepQualityTerm of 30, from which the expiry date is worked out. The ink has
    // neither a term nor a unit. Their codes P1 and I1 matter to the import tests, where the same
    // name comes with another code.
    m_pen = insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, GoodsUnitID, IsValid, "
                                      "KeepQualityTerm) Values ('钢笔', 'P1', :t, :u, 1, 30)"_s,
                               u"GoodsID"_s, {{u":t"_s, type}, {u":u"_s, unit}});
    m_ink = insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, IsValid) "
                                      "Values ('墨水', 'I1', :t, 1)"_s,
                               u"GoodsID"_s, {{u":t"_s, type}});
    // The storages are 一号库 and 三号库. The name 二号库 is left free, so the import tests can count it as
    // newly added.
    m_store = insert(u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s, u"StorageID"_s);
    m_other = insert(u"Insert Into StorageInfo (StorageName) Values ('三号库')"_s, u"StorageID"_s);
    m_supplier = insert(u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('宏达文具', 1)"_s, u"CustomerID"_s);
    m_dept = insert(u"Insert Into DeptInfo (DeptName) Values ('一车间')"_s, u"DeptID"_s);
    m_account = insert(u"Insert Into Account (AccountName, IsDel) Values ('现金', 0)"_s, u"AccountID"_s);
}

// Rows for the sum of amount times price over the lines plus the two charges. Values come as
// numbers, text, empty text and null, because editor fields and database drivers deliver all of
// these.
void TestStockInBills::shouldPayFromLinesAndCharges_data()
{
    QTest::addColumn<QList<QVariantMap>>("lines");
    QTest::addColumn<QVariant>("carriage");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<QString>("expected");
    const auto l = [](const QVariant &amount, const QVariant &price) {
        return QVariantMap{{u"Amount"_s, amount}, {u"UnitPrice"_s, price}};
    };
    // 60 * 1 + 8 * 5 = 100, then 5 and 2.5 for the charges make 107.5. One charge is text and the
    // other a number.
    QTest::newRow("lines, carriage and other charges") << QList<QVariantMap>{l(60, 1), l(8, 5)} << QVariant(u"5.00"_s)
                                                       << QVariant(2.5) << u"107.5000"_s;
    QTest::newRow("a line of 0 adds nothing") << QList<QVariantMap>{l(0, 99), l(2, 3)} << QVariant() << QVariant()
                                              << u"6.0000"_s;
    // An empty price and empty charges count as 0. The result is still a proper amount, 0.0000.
    QTest::newRow("empty price, empty charges") << QList<QVariantMap>{l(4, QVariant())} << QVariant(u""_s) << QVariant()
                                                << u"0.0000"_s;
    // Three times 3 * 0.1 has to be exactly 0.9. Added up as doubles the sum would be slightly
    // off.
    QTest::newRow("decimal, not binary") << QList<QVariantMap>{l(3, 0.1), l(3, 0.1), l(3, 0.1)} << QVariant() << QVariant()
                                         << u"0.9000"_s;
    // 1.5 * 2.3333 = 3.49995, which lies halfway between 3.4999 and 3.5000 and goes up to 3.5000.
    QTest::newRow("half rounds away from zero") << QList<QVariantMap>{l(1.5, u"2.3333"_s)} << QVariant() << QVariant()
                                                << u"3.5000"_s;
    QTest::newRow("price as PostgreSQL's numeric text") << QList<QVariantMap>{l(2.5, u"12.3400"_s)} << QVariant(u"0.0000"_s)
                                                        << QVariant() << u"30.8500"_s;
}

void TestStockInBills::shouldPayFromLinesAndCharges()
{
    QFETCH(QList<QVariantMap>, lines);
    QFETCH(QVariant, carriage);
    QFETCH(QVariant, other);
    QFETCH(QString, expected);
    QCOMPARE(StockInBills::shouldPay(lines, carriage, other).toString(), expected);
}

void TestStockInBills::saveComputesPayableAndForcesStorage()
{
    // Whatever the window says ShouldPay is, the data module stores what the lines make.
    const Bills::SavedBill bill = StockInBills::save(
        db(), draft(1, {line(m_pen, 10, 2.5), line(m_ink, 0, 7)},
                    {{u"ShouldPay"_s, 999}, {u"Carriage"_s, u"5"_s}, {u"OtherCharge"_s, u""_s},
                     {u"RealPay"_s, u""_s}}));
    // 10 * 2.5 + 0 * 7 + 5 for carriage = 30. The 999 from the header is not used.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From StockBill Where StockBillID=:id"_s,
                                       {{u":id"_s, bill.id}})).toString(), u"30.0000"_s);
    // An empty text for a charge is stored as null, not as an empty string or 0.
    QVERIFY(queryScalar(db(), u"Select OtherCharge From StockBill Where StockBillID=:id"_s, {{u":id"_s, bill.id}}).isNull());
    // The bill's storage is every line's; a production date brings the shelf life's expiry.
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id And StorageID="_s + QString::number(m_store),
                   bill.id), 2);

    Bills::Draft produced = draft(1, {{{u"GoodsID"_s, m_pen}, {u"Amount"_s, 1}, {u"UnitPrice"_s, 1},
                                       {u"ProduceDate"_s, Day}, {u"StorageID"_s, m_other}}});
    const int second = StockInBills::save(db(), produced).id;
    // The date made plus the pen's 30 days: 2026-12-14 becomes 2027-01-13. The line itself gives
    // no expiry date.
    QCOMPARE(queryScalar(db(), u"Select PeriodOfValidity From StockDetail Where StockBillID=:id"_s, {{u":id"_s, second}})
                 .toDate(), Day.addDays(30));

    // A stored bill: a line added meanwhile counts, a line without goods goes, and moving
    // the bill to another storage moves its lines.
    runBound(db(), u"Insert Into StockDetail (StockBillID, GoodsID, Amount, UnitPrice) Values (:id, :g, 2, 0.25)"_s,
             {{u":id"_s, bill.id}, {u":g"_s, m_ink}});
    runBound(db(), u"Insert Into StockDetail (StockBillID, Amount) Values (:id, 5)"_s, {{u":id"_s, bill.id}});
    // The draft has no lines of its own. For a stored bill this does not delete the lines in the
    // database; they are kept and counted.
    Bills::Draft stored = draft(1, {}, {{u"StorageID"_s, m_other}, {u"Carriage"_s, u"0"_s}});
    stored.billId = bill.id;
    QCOMPARE(StockInBills::save(db(), stored).code, bill.code);
    // 10 * 2.5 + 0 * 7 + 2 * 0.25 = 25.5, with carriage now 0. The line that was added directly is
    // in the sum, so the payable is worked out from the stored lines and not from the draft.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From StockBill Where StockBillID=:id"_s,
                                       {{u":id"_s, bill.id}})).toString(), u"25.5000"_s);
    // Two lines from the first save and the added ink line remain. The line without goods is gone.
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, bill.id), 3);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id And StorageID="_s + QString::number(m_other),
                   bill.id), 3);

    // "多个仓库": every line needs a storage of its own.
    Bills::Draft multi = draft(1, {line(m_pen, 1, 1)}, {{u"StorageID"_s, StockInBills::MultipleStorages}});
    QCOMPARE(StockInBills::problem(db(), multi, true), u"有商品没有选择收入仓库,请选择!"_s);
    // problem only returns the text, while save throws a Refusal for the same draft. A caller that
    // did not ask first is stopped all the same.
    QVERIFY_THROWS_EXCEPTION(Refusal, StockInBills::save(db(), multi));
    // Type 3 comes from a department, so an empty ProviderID is reported as a missing department
    // and not as a missing supplier.
    QCOMPARE(StockInBills::problem(db(), draft(3, {line(m_pen, 1, 1)}, {{u"ProviderID"_s, QVariant()}}), true),
             u"请选择生产部门"_s);
    QCOMPARE(StockInBills::problem(db(), draft(1, {}), true), u"请输入入库商品"_s);
    QCOMPARE(StockInBills::problem(db(), draft(1, {line(m_pen, 1, 1)}, {{u"StorageID"_s, QVariant()}}), true),
             u"请选择收货仓库"_s);
}

// The running number belongs to the prefix, which holds type and day. Another type or another day
// starts again at 000001.
void TestStockInBills::numbersPerTypeAndDay()
{
    QCOMPARE(StockInBills::save(db(), draft(1, {line(m_pen, 1, 1)})).code, u"RK-01-20261214-000001"_s);
    QCOMPARE(StockInBills::save(db(), draft(1, {line(m_pen, 1, 1)})).code, u"RK-01-20261214-000002"_s);
    QCOMPARE(StockInBills::save(db(), draft(2, {line(m_pen, 1, 1)})).code, u"RK-02-20261214-000001"_s);
    Bills::Draft nextDay = draft(1, {line(m_pen, 1, 1)});
    // Only the prefix moves to the next day; StockDate in the header stays as it was. The number
    // follows the prefix.
    nextDay.codePrefix = BillKinds::StockIn.codePrefix(1, Day.addDays(1));
    QCOMPARE(StockInBills::save(db(), nextDay).code, u"RK-01-20261215-000001"_s);
}

void TestStockInBills::twoEditorsSaveAtOnce()
{
    // The test needs two transactions open for writing at the same time.
    if (!TestDb::isPostgres())
        QSKIP("SQLite writers queue on the database lock; two saves cannot overlap");
    // Both editors were shown the same proposal; the first has saved but not committed
    // while the second saves: the second waits on the index, is refused and takes the next.
    const Bills::Draft d = draft(1, {line(m_pen, 1, 1)});
    Bills::SavedBill first, second;
    QString otherError;
    {
        // Keeps the first save uncommitted until outer.commit, so its number is taken but not yet
        // visible to the second connection.
        Transaction outer(db());
        first = StockInBills::save(db(), d);
        // The second connection is opened, used and closed inside the new thread, since a Qt
        // database connection may only be used by the thread that made it.
        QThread *other = QThread::create([&] {
            const QString name = u"second_editor"_s;
            {
                QString error;
                QSqlDatabase db2 = Database::openNamed(name, TestDb::current(), &error);
                if (!db2.isOpen()) {
                    otherError = error;
                    return;
                }
                try {
                    second = StockInBills::save(db2, d);
                } catch (const DbError &e) {
                    otherError = e.message();
                }
                // The inner block ends before removeDatabase, so db2 is destroyed first. Qt warns
                // about a connection that is removed while a handle to it still exists.
                db2.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        other->start();
        // Gives the other thread time to reach the blocked insert. If it were slower than 700
        // milliseconds, it would find the first number already committed and take the next one, so
        // the expected codes stay the same.
        QTest::qWait(700);
        // The commit has to come before the wait. The second save is blocked by this transaction,
        // so waiting first would hold up both sides until the 30 seconds run out.
        outer.commit();
        QVERIFY(other->wait(30000));
        delete other;
    }
    // Read after the thread has ended, like second, so the two threads never use these variables
    // at the same time. A QVERIFY inside the thread is avoided by passing the error out as text.
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(first.code, u"RK-01-20261214-000001"_s);
    QCOMPARE(second.code, u"RK-01-20261214-000002"_s);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, second.id), 1);
}

void TestStockInBills::savePostAndPayableAreOneTransaction()
{
    // Checks the traces that a posting leaves: batches, payable, account balance and the bill's
    // own IsSent mark. It is called after each failed attempt.
    const auto nothingPosted = [this] {
        QCOMPARE(count(u"Select Count(*) From GoodsStockDetail"_s), 0);
        QCOMPARE(count(u"Select Count(*) From AccountPayable"_s), 0);
        QCOMPARE(count(u"Select Count(*) From Balance"_s), 0);
        QCOMPARE(count(u"Select Count(*) From StockBill Where IsSent=1"_s), 0);
    };
    // The payable refuses money paid without an account: a failure after the batches are
    // written, inside the posting. The new bill is not left behind either.
    const QString noAccount = u"该入库单有实付金额,请先选择付款帐户!"_s;
    try {
        StockInBills::saveAndPost(db(), Context, draft(1, {line(m_pen, 10, 2.5)}, {{u"RealPay"_s, u"10"_s}}));
        QFAIL("posting with money paid and no account went through");
    } catch (const DbError &e) {
        // Looks for the text within the message, so words added around it do not matter.
        QVERIFY2(e.message().contains(noAccount), qPrintable(e.message()));
    }
    QCOMPARE(count(u"Select Count(*) From StockBill"_s), 0);
    QCOMPARE(count(u"Select Count(*) From StockDetail"_s), 0);
    nothingPosted();

    // A stored bill: the header change of the same action is undone with the posting.
    const Bills::SavedBill bill = StockInBills::save(db(), draft(1, {line(m_pen, 10, 2.5)}, {{u"Remark"_s, u"旧"_s}}));
    // Changes remark, carriage and paid amount of the stored bill. The remark is the witness: if
    // the header were saved apart from the posting, 新 would be found afterwards.
    Bills::Draft again = draft(1, {}, {{u"RealPay"_s, u"10"_s}, {u"Remark"_s, u"新"_s}, {u"Carriage"_s, u"3"_s}});
    again.billId = bill.id;
    QVERIFY_THROWS_EXCEPTION(DbError, StockInBills::saveAndPost(db(), Context, again));
    QCOMPARE(QueryScalarText(db(), u"Select Remark From StockBill Where StockBillID=:id"_s, {{u":id"_s, bill.id}}), u"旧"_s);
    nothingPosted();

    // With the account it posts: batches, the payable from the computed ShouldPay, the payment.
    again.header.insert(u"AccountID"_s, m_account);
    QCOMPARE(StockInBills::saveAndPost(db(), Context, again).code, bill.code);
    QCOMPARE(count(u"Select IsSent From StockBill Where StockBillID=:id"_s, bill.id), 1);
    QCOMPARE(count(u"Select Sum(RetainAmount) From GoodsStockDetail Where StockBillID=:id"_s, bill.id), 10);
    // 10 * 2.5 + 3 for carriage = 28. With 10 paid, 18 stays open as the balance.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From AccountPayable Where StockBillID=:id"_s,
                                       {{u":id"_s, bill.id}})).toString(), u"28.0000"_s);
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select Balance From AccountPayable Where StockBillID=:id"_s,
                                       {{u":id"_s, bill.id}})).toString(), u"18.0000"_s);
}

void TestStockInBills::postedBillRefusesImportAndSave()
{
    const Bills::SavedBill bill = StockInBills::save(db(), draft(1, {line(m_pen, 1, 2)}));
    // Posted by another client while the editor still has it open.
    LedgerActions::postStockBill(db(), Context, bill.id);
    const int goodsBefore = count(u"Select Count(*) From GoodsInfo"_s);
    const int storagesBefore = count(u"Select Count(*) From StorageInfo"_s);
    const QString closed = u"该入库单已经入库,不能修改!"_s;
    Bills::Draft stored = draft(1, {}, {{u"Remark"_s, u"改"_s}});
    stored.billId = bill.id;
    // Four ways to write to the bill, each of which must give the same refusal. The import row
    // names new goods and a new storage, so the counts below would show master data created before
    // the bill was checked.
    const QList<std::function<void()>> writes{
        [&] { StockInBills::importIntoBill(db(), bill.id, {row(2, {{u"GoodsName"_s, u"新商品"_s}, {u"StorageName"_s, u"新库"_s},
                                                                   {u"Amount"_s, u"3"_s}})}, {}); },
        [&] { StockInBills::save(db(), stored); },
        [&] { StockInBills::saveAndPost(db(), Context, stored); },
        [&] { StockInBills::post(db(), Context, bill.id); },
    };
    for (const auto &write : writes) {
        try {
            write();
            // Reached only if the write did not throw. An exception that is not a Refusal leaves
            // the loop uncaught and fails the test as well.
            QFAIL("a write to a posted bill went through");
        } catch (const Refusal &refusal) {
            QCOMPARE(refusal.message(), closed);
        }
    }
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, bill.id), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), goodsBefore);
    QCOMPARE(count(u"Select Count(*) From StorageInfo"_s), storagesBefore);
    // The remark was never set, so it still reads as empty. The 改 from the draft has not been
    // stored.
    QCOMPARE(QueryScalarText(db(), u"Select Remark From StockBill Where StockBillID=:id"_s, {{u":id"_s, bill.id}}), QString());
}

void TestStockInBills::accumulatedPayableOnlyForSuppliers()
{
    // A department whose id equals the supplier's: its bills show no supplier's payable.
    runBound(db(), u"Delete From DeptInfo"_s);
    runBound(db(), u"Insert Into AccountPayable (ProviderID, ShouldPay, RealPay, Balance) Values (:p, 50, 20, 30)"_s,
             {{u":p"_s, m_supplier}});
    runBound(db(), u"Insert Into AccountPayable (ProviderID, ShouldPay, RealPay, Balance) Values (:p, 12.5, 0, 12.5)"_s,
             {{u":p"_s, m_supplier}});
    // The two open balances add up to 30 + 12.5 = 42.5. The fallback of -1 unit turns a missing
    // value into a failed comparison, where reading an empty optional would not be allowed.
    for (int type : {1, 2, 5, 6})
        QCOMPARE(StockInBills::accumulatedPayable(db(), type, m_supplier).value_or(Money::fromUnits(-1)).toString(),
                 u"42.5000"_s);
    // Types 3 and 4 give no value at all, although the id passed is one that has payables.
    for (int type : {3, 4})
        QVERIFY(!StockInBills::accumulatedPayable(db(), type, m_supplier).has_value());
    // A supplier without payables gives the amount 0, while no supplier at all gives no value. A
    // caller must keep the two apart.
    QCOMPARE(StockInBills::accumulatedPayable(db(), 1, m_supplier + 100)->toString(), u"0.0000"_s);
    QVERIFY(!StockInBills::accumulatedPayable(db(), 1, QVariant()).has_value());
}

void TestStockInBills::importFindsOrAddsGoodsAndStorages()
{
    // Row 4 has no goods name and is passed over, so four rows make three lines. Rows 3 and 5 name
    // the same new goods, which must be added once; the quote in the name has to survive as plain
    // text.
    const QList<SheetImport::MappedRow> rows{
        row(2, {{u"GoodsName"_s, u"钢笔"_s}, {u"GoodCode"_s, u"P2"_s}, {u"Amount"_s, u"3"_s}, {u"Price"_s, u"1.5"_s},
                {u"StorageName"_s, u"一号库"_s}}),
        row(3, {{u"GoodsName"_s, u"O'Brien 胶水"_s}, {u"UnitName"_s, u"瓶"_s}, {u"Amount"_s, u"2"_s},
                {u"StorageName"_s, u"二号库"_s}, {u"Remark"_s, u"急"_s}}),
        row(4, {{u"GoodsName"_s, u""_s}, {u"Amount"_s, u"9"_s}}),
        row(5, {{u"GoodsName"_s, u"O'Brien 胶水"_s}, {u"UnitName"_s, u"瓶"_s}, {u"Amount"_s, u"1"_s}}),
    };
    // 编码相同 unchecked: 钢笔 of another code is the existing goods.
    StockInBills::GoodsMatch byName;
    byName.code = false;
    // Returns the lines for a bill that is not stored yet, while new goods, units and storages are
    // in the database straight away. The last argument is the storage for rows that name none.
    QList<QVariantMap> lines = StockInBills::importForNewBill(db(), rows, byName, m_other);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).value(u"GoodsID"_s).toInt(), m_pen);
    QCOMPARE(lines.at(0).value(u"StorageID"_s).toInt(), m_store);
    QCOMPARE(lines.at(1).value(u"GoodsID"_s), lines.at(2).value(u"GoodsID"_s));
    QCOMPARE(lines.at(2).value(u"StorageID"_s).toInt(), m_other); // an empty cell takes the bill's storage
    QCOMPARE(lines.at(1).value(u"GoodsUnitName"_s).toString(), u"瓶"_s);
    // A storage known only by its name gets that name as its code too.
    QCOMPARE(count(u"Select Count(*) From StorageInfo Where StorageName='二号库' And StorageCode='二号库'"_s), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsType Where GoodsTypeName='导入产品分类'"_s), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo A Inner Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID) "
                   "Where A.GoodsName='O''Brien 胶水' And B.GoodsUnitName='瓶'"_s), 1);

    // 编码相同 checked: the same sheet row makes a new 钢笔 (once), into a stored bill.
    const Bills::SavedBill bill = StockInBills::save(db(), draft(1, {line(m_ink, 1, 1)}));
    // The same sheet row is passed twice, with the default matching that also compares the code.
    // P2 differs from P1, so the first pass adds a second 钢笔 and the next one has to find it.
    lines = StockInBills::importIntoBill(db(), bill.id, rows.mid(0, 1) + rows.mid(0, 1), {});
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).value(u"GoodsID"_s).toInt() != m_pen);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsName='钢笔'"_s), 2);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, bill.id), 3);
    // The stored bill's payable follows its new lines in the same transaction.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From StockBill Where StockBillID=:id"_s,
                                       {{u":id"_s, bill.id}})).toString(), u"10.0000"_s);

    // A number that does not read refuses the whole import: no goods, storage or line.
    const int goods = count(u"Select Count(*) From GoodsInfo"_s);
    // The good row comes first and would add goods and a storage. The bad row after it has to undo
    // that.
    const QList<SheetImport::MappedRow> damaged{
        row(2, {{u"GoodsName"_s, u"新本子"_s}, {u"Amount"_s, u"2"_s}, {u"StorageName"_s, u"四号库"_s}}),
        row(3, {{u"GoodsName"_s, u"新本子"_s}, {u"Amount"_s, u"八十"_s}}),
    };
    try {
        StockInBills::importIntoBill(db(), bill.id, damaged, {});
        QFAIL("a quantity that is no number was imported");
    } catch (const SheetImport::RowError &e) {
        // The error carries the sheet's row number, 3, and not the position in the list, which
        // would be 1.
        QCOMPARE(e.rowNumber(), 3);
    }
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), goods);
    QCOMPARE(count(u"Select Count(*) From StorageInfo Where StorageName='四号库'"_s), 0);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, bill.id), 3);
}

void TestStockInBills::importOfLibreOfficeWorkbook()
{
    const QString workbook = QFINDTESTDATA("fixtures/stockin-lines.xlsx");
    QVERIFY(!workbook.isEmpty());
    // Runs the import-stock-bill command on the test database and fills in both output texts. A
    // crash gives -1, so it cannot pass for the exit code 1 of a refused command.
    const auto admin = [](const QStringList &arguments, QString *out, QString *err) {
        QProcess process;
        process.setProgram(QStringLiteral(PELDA_ADMIN_PATH));
        process.setArguments(QStringList{u"--db"_s, ConnectionString::build(TestDb::current()), u"--today"_s,
                                         u"2026-12-14"_s, u"import-stock-bill"_s} + arguments);
        process.start();
        process.waitForFinished(120000);
        *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        *err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QString out, err;
    // A party that is not there stops the command before anything is written.
    QCOMPARE(admin({workbook, u"--type"_s, u"1"_s, u"--storage"_s, u"-99"_s, u"--party"_s, u"无此供应商"_s}, &out, &err), 1);
    QVERIFY2(err.contains(u"无此供应商"_s), qPrintable(err));
    QCOMPARE(count(u"Select Count(*) From StockBill"_s), 0);
    QCOMPARE(count(u"Select Count(*) From StorageInfo Where StorageName='二号库'"_s), 0);

    // --date sets the bill's StockDate to the 10th, while the number is built from --today, the
    // 14th. The checks below tell the two apart.
    QCOMPARE(admin({workbook, u"--type"_s, u"1"_s, u"--storage"_s, u"-99"_s, u"--party"_s, u"宏达文具"_s, u"--date"_s,
                    u"2026-12-10"_s, u"--post"_s}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // On success the tool prints the bill's id and its code, separated by one space.
    const QStringList printed = out.split(u' ');
    QCOMPARE(printed.size(), 2);
    const int id = printed.at(0).toInt();
    QCOMPARE(printed.at(1), u"RK-01-20261214-000001"_s);
    QSqlQuery bill = runForward(db(), u"Select StockBillCode, ProviderID, StockDate, IsSent, StorageID From StockBill "
                                       "Where StockBillID=:id"_s, {{u":id"_s, id}});
    QVERIFY(bill.next());
    QCOMPARE(bill.value(0).toString(), printed.at(1));
    QCOMPARE(bill.value(1).toInt(), m_supplier);
    QCOMPARE(bill.value(2).toDate(), QDate(2026, 12, 10));
    QCOMPARE(bill.value(3).toInt(), 1);
    // The -99 given as --storage arrives as MultipleStorages, so each line keeps the storage named
    // in its sheet row.
    QCOMPARE(bill.value(4).toInt(), StockInBills::MultipleStorages);
    // Ends the one-row query before others follow. It has not been read to its end, and on SQLite
    // an open read can stand in the way of a write from another process.
    bill.finish();
    QSqlQuery lines = runForward(db(), u"Select B.GoodsName, A.Amount, A.UnitPrice, C.StorageName, A.Remark, B.GoodsID "
                                        "From (StockDetail A Inner Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                                        "Inner Join StorageInfo C On (A.StorageID=C.StorageID) "
                                        "Where A.StockBillID=:id Order By A.DetailID"_s, {{u":id"_s, id}});
    const QList<QStringList> expected{{u"钢笔"_s, u"10"_s, u"2.5"_s, u"一号库"_s, u""_s},
                                      {u"墨水"_s, u"4"_s, u"12.25"_s, u"二号库"_s, u"蓝黑 \"特\" 色"_s},
                                      {u"记事本"_s, u"3.5"_s, u"1.333"_s, u"一号库"_s, u"首批"_s}};
    for (const QStringList &want : expected) {
        QVERIFY(lines.next());
        QCOMPARE(lines.value(0).toString(), want.at(0));
        QCOMPARE(lines.value(1).toDouble(), want.at(1).toDouble());
        QCOMPARE(lines.value(2).toDouble(), want.at(2).toDouble());
        QCOMPARE(lines.value(3).toString(), want.at(3));
        QCOMPARE(lines.value(4).toString(), want.at(4));
    }
    // The workbook gives exactly three lines; a fourth would mean that an empty or title row was
    // taken for goods.
    QVERIFY(!lines.next());
    // 钢笔 P1 was there; 墨水 of another code (I9) and 记事本 are new.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsName='墨水'"_s), 2);
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id And GoodsID="_s + QString::number(m_pen), id), 1);
    // One batch for each of the three lines, as the bill was posted.
    QCOMPARE(count(u"Select Count(*) From GoodsStockDetail Where StockBillID=:id"_s, id), 3);
    // 10 * 2.5 + 4 * 12.25 + 3.5 * 1.333 = 25 + 49 + 4.6655 = 78.6655.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From AccountPayable Where StockBillID=:id"_s,
                                       {{u":id"_s, id}})).toString(), u"78.6655"_s);

    // Without --post the bill is saved unposted, with the next number of the day.
    QCOMPARE(admin({workbook, u"--type"_s, u"1"_s, u"--storage"_s, QString::number(m_other)}, &out, &err), 0);
    const int unposted = out.section(u' ', 0, 0).toInt();
    QCOMPARE(out.section(u' ', 1), u"RK-01-20261214-000002"_s);
    // IsSent may be null on a bill that was never posted, so null is read as 0 here.
    QCOMPARE(count(u"Select Coalesce(IsSent, 0) From StockBill Where StockBillID=:id"_s, unposted), 0);
    // With a single storage given, all three lines go there, even though the sheet names other
    // storages for them.
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id And StorageID="_s + QString::number(m_other),
                   unposted), 3);
}

// Provides main with a core application and no GUI, which the processes, the thread and the event
// loop in QTest::qWait need.
QTEST_GUILESS_MAIN(TestStockInBills)

#include "tst_stockinbills.moc"
