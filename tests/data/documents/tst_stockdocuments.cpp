/*
 * Runs goods moves, stock checks and opening stock imports against a real test database and
 * compares the stock ledger with figures worked out by hand. A document is built from listed
 * batches or from a workbook, stored through the bill or import routines, posted through
 * LedgerActions and in several tests cancelled again. compareWithFullRepair also asks that the
 * ledger kept step by step equals one rebuilt from the documents. Refusals are tested by their
 * exact message, often with a text dump of the tables that must stay the same. The helpers and
 * tests share the connection that init opens.
 */
#include "common/connectionstring.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/documents/billstore.h"
#include "client/data/documents/goodsmoves.h"
#include "client/data/documents/openingstockimport.h"
#include "client/data/documents/openingstockrows.h"
#include "client/data/documents/stockchecks.h"
#include "client/data/goods/goodsunits.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/spreadsheet/sheetreader.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace Fx;

namespace {

// The fixed working date. It shows up in expected bill numbers such as DB-20260302-000001 and
// equals the --today value given to the admin tool, so no result depends on the clock.
const QDate Today(2026, 3, 2);

// Returns the message of the DbError that the action throws, or an empty string when it goes
// through. A test of an allowed case therefore expects an empty QString. An exception of another
// type is not caught here and fails the test.
template <typename F> QString refusalOf(F action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// Inserts goods marked valid and returns the new GoodsID. Without a code argument, a null QString
// is bound for GoodCode.
int goodsNamed(const QString &name, const QString &code = {})
{
    return insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, IsValid) Values (:n, :c, 1)"_s,
                              u"GoodsID"_s, {{u":n"_s, name}, {u":c"_s, code}});
}

// Reads a list query to its end and keeps each record as a map from field name to value, the form
// that the lineFromBatch functions take. The caller's order decides which batch comes first, so
// tests that pick a batch by position order by A.DetailID.
QList<QVariantMap> rowsOf(const ListQuery &query, const QString &orderBy)
{
    QList<QVariantMap> rows;
    QSqlQuery q = runForward(db(), query.statement(orderBy), query.values());
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
        rows << row;
    }
    return rows;
}

// The ledger as it stands, against what a full repair makes of the same documents.
void compareWithFullRepair()
{
    // The rebuild works on the same tables, so the present state has to be kept as text first. The
    // test then goes on from the rebuilt ledger.
    const QString before = dumpLedger(false);
    LedgerActions::rebuildAll(db(), context(Today));
    // A failed QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling function carries on with its next step.
    QCOMPARE(dumpLedger(false), before);
}

// A line as the bill routines store it: the kind's columns only (names, totals stay behind).
QList<QVariantMap> stored(const BillKind &kind, const QList<QVariantMap> &lines)
{
    QList<QVariantMap> out;
    for (const QVariantMap &line : lines) {
        QVariantMap row;
        // Column names are compared without regard to case, and a kept entry goes on under the
        // spelling it had in the line.
        for (auto it = line.cbegin(); it != line.cend(); ++it)
            if (kind.lineColumns.contains(it.key(), Qt::CaseInsensitive))
                row.insert(it.key(), it.value());
        out << row;
    }
    return out;
}

// Reads one number for one document. The SQL must hold the placeholder :id, and a null result
// reads as 0.
double scalar(const QString &sql, int id)
{
    return queryScalar(db(), sql, {{u":id"_s, id}}).toDouble();
}

// Master data and documents that an import may add to, as text.
QString dumpMasterData()
{
    QStringList out;
    // Each list is ordered by its first column, the key, so two dumps of the same data are equal
    // as text. With the keys in the dump, a row removed and made again under a new key would show
    // up too.
    for (const QString &sql : {u"Select GoodsID, GoodsName, GoodCode, GoodsUnitID, GoodsTypeID From GoodsInfo Order By 1"_s,
                               u"Select GoodsUnitID, GoodsUnitName From GoodsUnit Order By 1"_s,
                               u"Select GoodsTypeID, GoodsTypeName From GoodsType Order By 1"_s,
                               u"Select StorageID, StorageCode, StorageName From StorageInfo Order By 1"_s,
                               u"Select InitID, GoodsID, StorageID, Amount, Price, IsImport From StockInit Order By 1"_s}) {
        QSqlQuery q = runForward(db(), sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(u',');
        }
        // Marks the end of a table, so that a row lost in one list cannot be balanced by a row
        // gained in the next.
        out << u"--"_s;
    }
    return out.join(u'\n') + u'\n' + dumpLedger();
}

// Takes a fixture workbook through the same steps for every import test: read the first sheet,
// match its titles to the opening stock fields, then turn the rows into mapped values. Nothing is
// written to the database here.
QList<SheetImport::MappedRow> workbookRows(const QString &name)
{
    const SheetReadResult read = readFirstWorksheet(QStringLiteral(STOCKDOC_FIXTURES) + u'/' + name);
    // An unreadable fixture ends the whole test program, because the function has no way to return
    // a failure and the tests after it would compare against no rows.
    if (!read.ok())
        qFatal("%s: %s", qPrintable(name), qPrintable(read.message));
    const QList<SheetImport::Field> &fields = OpeningStockImport::fields();
    return SheetImport::mappedRows(read.sheet, SheetImport::matchTitles(SheetImport::titlesOf(read.sheet), fields), fields);
}

// The outcome of one run of the admin tool. The code is -1 when the process crashed, which keeps a
// crash apart from the exit code 1 that the tests expect for a refused command.
struct AdminRun
{
    int code;
    QString out, error;
};

// Starts the admin tool as a process of its own on the current test database, so only committed
// changes pass between the tool and the test. The given arguments follow the --db and --today
// options.
AdminRun admin(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PELDA_ADMIN_PATH), QStringList{u"--db"_s, ConnectionString::build(TestDb::current()),
                                                              u"--today"_s, u"2026-03-02"_s} + arguments);
    // Blocks for up to 120000 milliseconds, two minutes. The output is read after this wait.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each data row.
// Every test thus starts from a fresh database with two storages and one article, and no test may
// count on what another one stored.
class TestStockDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { Database::close(); }
    void moveValidation_data();
    void moveValidation();
    void moveOfPartOfBatch();
    void printPadsToPage_data();
    void printPadsToPage();
    void moveQuantityMustBePositive();
    void checkIntoPlusAndMinus();
    void checkOfSeveralStorages();
    void openingImportFromLibreOffice();
    void importWithBadRowLeavesNothing();
    void openingSelectionWithRefusedRow();
    void largeSelectionIsLocked();
    void adminImportOpening();

private:
    // Keys of the two storages and of the pen, set again by init. They are read back from the
    // database, so a test must use them instead of assuming the values 1 and 2.
    int m_s1 = 0, m_s2 = 0;
    int m_pen = 0;
};

void TestStockDocuments::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createSchema();
    m_s1 = storage(u"一号库"_s);
    m_s2 = storage(u"二号库"_s);
    // Gives the first storage the code K01. The pen below gets the code P-1, which the search for
    // P- in checkOfSeveralStorages has to find.
    runBound(db(), u"Update StorageInfo Set StorageCode='K01' Where StorageID=:id"_s, {{u":id"_s, m_s1}});
    m_pen = goodsNamed(u"钢笔"_s, u"P-1"_s);
}

// Each refused row breaks one rule and keeps the rest valid, so the message shows which rule
// answered. The storage numbers are plain values, as validate gets no database connection.
void TestStockDocuments::moveValidation_data()
{
    QTest::addColumn<QVariant>("source");
    QTest::addColumn<QVariant>("destination");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("no source") << QVariant() << QVariant(2) << 1 << u"请选择源仓库"_s;
    // A storage of -99 has to be refused with the same message as an empty value.
    QTest::newRow("blank source") << QVariant(-99) << QVariant(2) << 1 << u"请选择源仓库"_s;
    QTest::newRow("no destination") << QVariant(1) << QVariant() << 1 << u"请选择目标仓库"_s;
    QTest::newRow("same storages") << QVariant(2) << QVariant(2) << 1 << u"目标仓库与源仓库不能相同!"_s;
    QTest::newRow("no lines") << QVariant(1) << QVariant(2) << 0 << u"请选择要调拨的商品"_s;
    // The empty message stands for no refusal at all, as refusalOf returns it.
    QTest::newRow("fine") << QVariant(1) << QVariant(2) << 1 << QString();
}

void TestStockDocuments::moveValidation()
{
    QFETCH(QVariant, source);
    QFETCH(QVariant, destination);
    QFETCH(int, lines);
    QFETCH(QString, message);
    QCOMPARE(refusalOf([&] { GoodsMoves::validate(source, destination, lines); }), message);
}

// Follows one move from the batch list through storing, executing and selling to cancelling. The
// two storages hold batches at different prices, 5 and 9, so the cost of the sale shows which
// batches it drew on.
void TestStockDocuments::moveOfPartOfBatch()
{
    const int bill = stockBill({{m_pen, m_s1, 10, 5}}, m_s1);
    LedgerActions::postStockBill(db(), context(Today), bill);
    // The destination holds an older batch of its own.
    LedgerActions::postOpeningStock(db(), context(Today.addDays(-5)), {openingRow(m_pen, m_s2, 1, 9)});

    // The picker lists the batch; 4 of its 10 are moved.
    const QList<QVariantMap> pickable = rowsOf(GoodsMoves::movableBatches(m_s1, u"钢"_s), u"A.DetailID"_s);
    QCOMPARE(pickable.size(), 1);
    QCOMPARE(rowsOf(GoodsMoves::movableBatches(m_s2, {}), u"A.DetailID"_s).size(), 1);
    // A new line proposes the whole batch: MoveAmount starts at the 10 pieces that are left. The
    // user then lowers it.
    QVariantMap line = GoodsMoves::lineFromBatch(pickable.first(), Today);
    QCOMPARE(line.value(u"MoveAmount"_s).toDouble(), 10.0);
    QCOMPARE(line.value(u"StorageName"_s).toString(), u"一号库"_s);
    BillLineModel lines(BillKinds::GoodsMove, {u"GoodsName"_s, u"Amount"_s, u"MoveAmount"_s, u"Price"_s, u"TotalPrice"_s});
    // Declares TotalPrice as the product of MoveAmount and Price. Setting the amount to 4 below
    // recalculates it: 4 * 5 = 20.
    lines.addProduct({u"TotalPrice"_s, u"MoveAmount"_s, u"Price"_s});
    lines.startNew();
    lines.appendLines(db(), {line});
    lines.setValue(db(), 0, u"MoveAmount"_s, 4);
    QCOMPARE(lines.value(0, u"TotalPrice"_s).toDouble(), 20.0);

    const QVariantMap header{{u"SourceStorageID"_s, m_s1}, {u"DestStorageID"_s, m_s2}, {u"MoveDate"_s, Today},
                             {u"UserID"_s, 1}};
    const QString prefix = BillKinds::GoodsMove.codePrefix(0, Today);
    // Only storedLines goes to the database. The names and totals that the model holds for display
    // are not passed on as columns.
    const Bills::SavedBill move = Bills::insertBill(db(), BillKinds::GoodsMove, header, prefix, lines.storedLines());
    QCOMPARE(move.code, u"DB-20260302-000001"_s);
    // With number 000001 stored, the proposal for the same prefix moves on to 000002.
    QCOMPARE(Bills::proposeCode(db(), BillKinds::GoodsMove, prefix), u"DB-20260302-000002"_s);
    QCOMPARE(GoodsMoves::printLines(db(), move.id).first().value(u"TotalPrice"_s).toDouble(), 20.0);

    LedgerActions::executeGoodsMove(db(), context(Today), move.id);
    // The source keeps 10 - 4 = 6. The destination gets the 4 as a batch of its own behind the
    // older batch of 1; the two are not merged, since their prices differ.
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{6}));
    QCOMPARE(retains(m_pen, m_s2), (QList<double>{1, 4}));
    compareWithFullRepair();
    // An executed move is closed to every write.
    QCOMPARE(refusalOf([&] { Bills::updateBill(db(), BillKinds::GoodsMove, move.id, {{u"Remark"_s, u"x"_s}}); }),
             u"该调拨单已经执行,不能修改!"_s);
    // A sale from the destination takes the moved stock, at the batch's cost.
    const int sale = shipment({{m_pen, m_s2, 3}}, Today);
    LedgerActions::postShipment(db(), context(Today), sale);
    // The sale of 3 empties the older batch of 1 and takes 2 from the moved batch of 4. The cost
    // is (1 * 9 + 2 * 5) / 3 = 19 / 3, kept to four decimals.
    QCOMPARE(retains(m_pen, m_s2), (QList<double>{0, 2}));
    const int saleLine = lineIds(u"ShipmentDetail"_s, u"ShipmentBillID"_s, sale).first();
    QCOMPARE(price2(saleLine).toDouble(), 6.3333);   // 1 at 9 and 2 at 5

    // Cancelling is for the system administrator only.
    QCOMPARE(refusalOf([&] { LedgerActions::cancelGoodsMove(db(), {2, Today}, move.id); }), u"只有系统管理员才能取消执行!"_s);
    // IsExec is still 1 after user 2 was turned away, so the refusal came without undoing the
    // execution.
    QCOMPARE(queryScalar(db(), u"Select IsExec From GoodsMove"_s).toInt(), 1);
    LedgerActions::cancelGoodsMove(db(), context(Today), move.id);
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{10}));
    // Without the moved batch the sale of 3 has only the batch of 1 to draw on: 1 - 3 = -2. All of
    // its cost now comes from that batch, so the price goes from 6.3333 to 9.
    QCOMPARE(retains(m_pen, m_s2), (QList<double>{-2})); // the sale stays, short of stock
    QCOMPARE(price2(saleLine).toDouble(), 9.0);
    compareWithFullRepair();
}

void TestStockDocuments::printPadsToPage_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("printed");
    QTest::newRow("full pages") << 20 << 10 << 20;
    // 13 lines on pages of 10 need a second page, so 7 empty rows are added to reach 20.
    QTest::newRow("part page") << 13 << 10 << 20;
    // A page size of 0 means no padding, and the 13 lines come back as they are.
    QTest::newRow("no count") << 13 << 0 << 13;
    QTest::newRow("no lines") << 0 << 10 << 0;
}

void TestStockDocuments::printPadsToPage()
{
    QFETCH(int, lines);
    QFETCH(int, rowsPerPage);
    QFETCH(int, printed);
    const QList<QVariantMap> padded = GoodsMoves::padLines(QList<QVariantMap>(lines, {{u"GoodsName"_s, u"钢笔"_s}}), rowsPerPage);
    QCOMPARE(padded.size(), printed);
    // Added rows carry on the RecordID count, so the last one holds the total, 20 in the part page
    // case. They have no GoodsName entry at all, not an empty one.
    if (rowsPerPage > 0 && printed > lines) {
        QCOMPARE(padded.last().value(u"RecordID"_s).toInt(), printed);
        QVERIFY(!padded.last().contains(u"GoodsName"_s));
    }
}

// The rule that a moved quantity is above 0 is tried at each way in: a new bill, a changed line,
// an added line, an edit in the model and, at last, the execution.
void TestStockDocuments::moveQuantityMustBePositive()
{
    const int b = batch(m_pen, m_s1, 10, 10, 5, Today);
    const QVariantMap header{{u"SourceStorageID"_s, m_s1}, {u"DestStorageID"_s, m_s2}};
    const QString prefix = BillKinds::GoodsMove.codePrefix(0, Today);
    const QVariantMap line = GoodsMoves::lineFromBatch(
        rowsOf(GoodsMoves::movableBatches(m_s1, {}), u"A.DetailID"_s).first(), Today);
    const QString refused = u"调拨数量必须大于0!"_s;
    // The third value is a null double, as an emptied cell would give. It has to be refused like 0
    // and -1.5.
    for (const QVariant &amount : {QVariant(0), QVariant(-1.5), QVariant(QMetaType::fromType<double>())}) {
        QVariantMap bad = line;
        bad.insert(u"MoveAmount"_s, amount);
        QCOMPARE(refusalOf([&] { Bills::insertBill(db(), BillKinds::GoodsMove, header, prefix, stored(BillKinds::GoodsMove, {bad})); }), refused);
    }
    // The header belongs to the same save as its line, so a refused line must leave no bill
    // behind.
    QCOMPARE(count(u"GoodsMove"_s), 0);

    // More than the batch holds stays allowed.
    QVariantMap more = line;
    more.insert(u"MoveAmount"_s, 12);
    const int move = Bills::insertBill(db(), BillKinds::GoodsMove, header, prefix, stored(BillKinds::GoodsMove, {more})).id;
    const int lineId = queryScalar(db(), u"Select MoveDetailID From GoodsMoveDetail"_s).toInt();
    QCOMPARE(refusalOf([&] { Bills::updateLine(db(), BillKinds::GoodsMove, move, lineId, {{u"MoveAmount"_s, 0}}); }), refused);
    // The new line has no MoveAmount at all. A missing quantity counts as not positive.
    QCOMPARE(refusalOf([&] { Bills::insertLine(db(), BillKinds::GoodsMove, move, {{u"GoodsID"_s, m_pen}}); }), refused);
    BillLineModel lines(BillKinds::GoodsMove, {u"MoveAmount"_s});
    lines.startNew();
    lines.appendLines(db(), {line});
    QCOMPARE(refusalOf([&] { lines.setValue(db(), 0, u"MoveAmount"_s, -2); }), refused);
    // The refused edit leaves the old quantity of 10 in the model.
    QCOMPARE(lines.value(0, u"MoveAmount"_s).toDouble(), 10.0);

    // A line written past the routines is caught when the move is executed.
    runBound(db(), u"Update GoodsMoveDetail Set MoveAmount=0"_s);
    const QString before = dumpLedger();
    QCOMPARE(refusalOf([&] { LedgerActions::executeGoodsMove(db(), context(Today), move); }),
             u"商品“钢笔”的调拨数量必须大于0!"_s);
    runBound(db(), u"Update GoodsMove Set DestStorageID=SourceStorageID"_s);
    // The line's quantity is still 0 here, yet the message is about the storages. The check of the
    // header thus comes before the check of the lines.
    QCOMPARE(refusalOf([&] { LedgerActions::executeGoodsMove(db(), context(Today), move); }), u"目标仓库与源仓库不能相同!"_s);
    QCOMPARE(dumpLedger(), before);
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{10}));
    Q_UNUSED(b);
}

void TestStockDocuments::checkIntoPlusAndMinus()
{
    const int ink = goodsNamed(u"墨水"_s);
    // Two batches in the same storage, 5 pens at 3 and 10 inks at 1.25. One is counted too high
    // and the other too low, so the header balance has to add up values of both signs.
    LedgerActions::postStockBill(db(), context(Today), stockBill({{m_pen, m_s1, 5, 3}, {ink, m_s1, 10, 1.25}}, m_s1));
    const QList<QVariantMap> batchRows = rowsOf(StockChecks::checkableBatches(m_s1, {}, {}), u"A.DetailID"_s);
    QCOMPARE(batchRows.size(), 2);
    QVariantMap gain = StockChecks::lineFromBatch(batchRows.at(0), Today);
    QVariantMap loss = StockChecks::lineFromBatch(batchRows.at(1), Today);
    QCOMPARE(gain.value(u"CheckAmount"_s).toDouble(), 5.0);
    gain.insert(u"CheckAmount"_s, 7);      // +2 at 3: 6
    loss.insert(u"CheckAmount"_s, 6.5);    // -3.5 at 1.25: -4.375
    // The arguments are the stock on record, the counted amount and the price: (7 - 5) * 3 = 6.
    QCOMPARE(StockChecks::lineBalance(5, 7, 3), 6.0);

    QCOMPARE(refusalOf([] { StockChecks::validate(u"  "_s, 2); }), u"请输入盘点标题"_s);
    QCOMPARE(refusalOf([] { StockChecks::validate(u"月末盘点"_s, 0); }), u"请选择要盘点的商品"_s);
    // The gain or loss typed into the header is replaced by the lines' sum.
    const QVariantMap header{{u"StorageID"_s, m_s1}, {u"Title"_s, u"月末盘点"_s}, {u"Balance"_s, 999}, {u"CheckDate"_s, Today}};
    const Bills::SavedBill check = Bills::insertBill(db(), BillKinds::StockCheck, header,
                                                     BillKinds::StockCheck.codePrefix(0, Today),
                                                     stored(BillKinds::StockCheck, {gain, loss}));
    QCOMPARE(check.code, u"PD-20260302-000001"_s);
    const QString balanceSql = u"Select Balance From StockCheck Where CheckID=:id"_s;
    // 6 - 4.375 = 1.625, not the 999 from the header. The later save with a Balance of 5 must not
    // get through either.
    QCOMPARE(scalar(balanceSql, check.id), 1.625);
    Bills::updateBill(db(), BillKinds::StockCheck, check.id, {{u"Balance"_s, 5}, {u"Remark"_s, u"复盘"_s}});
    QCOMPARE(scalar(balanceSql, check.id), 1.625);
    const int lossLine = queryScalar(db(), u"Select Max(CheckDetailID) From StockCheckDetail"_s).toInt();
    Bills::updateLine(db(), BillKinds::StockCheck, check.id, lossLine, {{u"CheckAmount"_s, 4}});   // -6 at 1.25
    // The second line is now 4 - 10 = -6 pieces at 1.25, which is -7.5. With the gain of 6 the
    // header comes to -1.5, so changing one line also renews the sum.
    QCOMPARE(scalar(balanceSql, check.id), -1.5);
    QCOMPARE(StockChecks::printLines(db(), check.id).last().value(u"Balance"_s).toDouble(), -7.5);

    LedgerActions::updateStockCheck(db(), context(Today), check.id);
    // Updating the stock sets the batches to the counted amounts, 7 and 4.
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{7}));
    QCOMPARE(retains(ink, m_s1), (QList<double>{4}));
    QCOMPARE(stockAmount(ink, m_s1).toDouble(), 4.0);
    compareWithFullRepair();
    // An updated check cannot be changed by a later save, its lines nor its balance.
    const QString closed = u"该盘点单已经更新库存,不能修改!"_s;
    QCOMPARE(refusalOf([&] { Bills::updateBill(db(), BillKinds::StockCheck, check.id, {{u"Balance"_s, 0}}); }), closed);
    QCOMPARE(refusalOf([&] { Bills::updateLine(db(), BillKinds::StockCheck, check.id, lossLine, {{u"CheckAmount"_s, 10}}); }),
             closed);
    QCOMPARE(scalar(balanceSql, check.id), -1.5);

    QCOMPARE(refusalOf([&] { LedgerActions::cancelStockCheck(db(), {3, Today}, check.id); }),
             u"只有系统管理员才能取消更新库存!"_s);
    LedgerActions::cancelStockCheck(db(), context(Today), check.id);
    // Cancelling brings back the amounts from before the check, 5 and 10, not the counted ones.
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{5}));
    QCOMPARE(retains(ink, m_s1), (QList<double>{10}));
    compareWithFullRepair();
}

void TestStockDocuments::checkOfSeveralStorages()
{
    LedgerActions::postOpeningStock(db(), context(Today), {openingRow(m_pen, m_s1, 4, 2), openingRow(m_pen, m_s2, 6, 2)});
    LedgerActions::postShipment(db(), context(Today), shipment({{m_pen, m_s2, 6}}, Today));   // used up: listed all the same
    // SeveralStorages in place of a storage key lists the batches of both storages. The second
    // batch has nothing left but must be listed, or goods found again in a count could not be
    // entered.
    const QList<QVariantMap> all = rowsOf(StockChecks::checkableBatches(StockChecks::SeveralStorages, {}, {}), u"A.DetailID"_s);
    QCOMPARE(all.size(), 2);
    QCOMPARE(rowsOf(StockChecks::checkableBatches(m_s2, u"钢"_s, u"P-"_s), u"A.DetailID"_s).size(), 1);
    QVERIFY(rowsOf(StockChecks::checkableBatches(m_s2, u"墨"_s, {}), u"A.DetailID"_s).isEmpty());
    QVariantMap first = StockChecks::lineFromBatch(all.at(0), Today);
    QVariantMap second = StockChecks::lineFromBatch(all.at(1), Today);
    first.insert(u"CheckAmount"_s, 3);
    second.insert(u"CheckAmount"_s, 2.5);
    const int check = Bills::insertBill(db(), BillKinds::StockCheck,
                                        {{u"StorageID"_s, StockChecks::SeveralStorages}, {u"Title"_s, u"全库盘点"_s}},
                                        BillKinds::StockCheck.codePrefix(0, Today),
                                        stored(BillKinds::StockCheck, {first, second})).id;
    QCOMPARE(StockChecks::printHeader(db(), check).value(u"StorageName"_s).toString(), u"多个仓库"_s);
    // Each line keeps its own storage.
    QCOMPARE(queryScalar(db(), u"Select Count(Distinct StorageID) From StockCheckDetail"_s).toInt(), 2);

    LedgerActions::updateStockCheck(db(), context(Today), check);
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{3}));
    // The used-up batch goes from 0 to the counted 2.5. Cancelling below takes it back to 0 and
    // the first batch from 3 to 4.
    QCOMPARE(retains(m_pen, m_s2), (QList<double>{2.5}));
    QCOMPARE(stockAmount(m_pen, m_s2).toDouble(), 2.5);
    // The repair finds the counts by the lines' storages, not the header's.
    compareWithFullRepair();
    LedgerActions::cancelStockCheck(db(), context(Today), check);
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{4}));
    QCOMPARE(retains(m_pen, m_s2), (QList<double>{0}));
    compareWithFullRepair();
}

void TestStockDocuments::openingImportFromLibreOffice()
{
    // The unit 支 is made beforehand, so the import finds it and adds only three units.
    // adminImportOpening does without this step and expects four.
    GoodsUnits::FindOrAddGoodsUnit(db(), u"支"_s);
    const int unitsBefore = count(u"GoodsUnit"_s);
    const QList<SheetImport::MappedRow> rows = workbookRows(u"opening-stock.xlsx"_s);
    QCOMPARE(rows.size(), 5); // the blank row is left out
    const OpeningStockImport::Result result = OpeningStockImport::importRows(db(), 1, Today, rows);
    // The ids come in the order of the sheet rows. The checks below rely on this: the first is the
    // pen, the fourth has the remark with a quote, and the last has no quantity.
    QCOMPARE(result.initIds.size(), 5);
    QCOMPARE(result.goodsAdded, 3);           // 墨水 once for two rows; 钢笔 exists
    QCOMPARE(result.unitsAdded, 3);           // 瓶, 盒, 本
    QCOMPARE(result.storagesAdded, 1);        // K99, once for three rows
    QVERIFY(result.categoryAdded);
    QCOMPARE(count(u"GoodsUnit"_s), unitsBefore + 3);
    QCOMPARE(QueryScalarText(db(), u"Select StorageName From StorageInfo Where StorageCode='K99'"_s), u"K99"_s);
    QCOMPARE(QueryScalarText(db(), uR"(Select B.GoodsTypeName From GoodsInfo A Inner Join GoodsType B
                                       On (A.GoodsTypeID=B.GoodsTypeID) Where A.GoodsName=:n)"_s, {{u":n"_s, u"3' 订书钉"_s}}),
             u"导入产品分类"_s);
    QCOMPARE(queryScalar(db(), u"Select GoodsID From StockInit Where InitID=:id"_s, {{u":id"_s, result.initIds.first()}}).toInt(),
             m_pen);
    QCOMPARE(QueryScalarText(db(), u"Select Remark From StockInit Where InitID=:id"_s, {{u":id"_s, result.initIds.at(3)}}),
             u"引号'备注"_s);
    // An empty quantity is stored as null and not as 0. That lets the posting tell a forgotten
    // number from a real one.
    QVERIFY(queryScalar(db(), u"Select Amount From StockInit Where InitID=:id"_s, {{u":id"_s, result.initIds.last()}}).isNull());

    // The row without 数量 refuses the whole selection, naming it; nothing changes.
    const QString before = dumpLedger();
    QCOMPARE(refusalOf([&] { LedgerActions::postOpeningStock(db(), context(Today), result.initIds); }),
             u"商品“笔记本”(库房“K99”)的期初记录没有数量,不能更新到库存!"_s);
    QCOMPARE(dumpLedger(), before);

    // Leaves out the fifth row, the one without a quantity. The return value of the posting is the
    // number of rows posted, here 4.
    const QList<int> complete = result.initIds.mid(0, 4);
    QCOMPARE(LedgerActions::postOpeningStock(db(), context(Today), complete), 4);
    const int ink = queryScalar(db(), u"Select GoodsID From GoodsInfo Where GoodsName='墨水'"_s).toInt();
    const int k99 = queryScalar(db(), u"Select StorageID From StorageInfo Where StorageCode='K99'"_s).toInt();
    QCOMPARE(retains(m_pen, m_s1), (QList<double>{20}));
    QCOMPARE(retains(ink, k99), (QList<double>{12.5}));
    QCOMPARE(retains(ink, m_s1), (QList<double>{3}));
    QCOMPARE(avePrice(ink, k99).toDouble(), 8.25);
    compareWithFullRepair();
}

// The dump covers master data and ledger alike, so it would show a unit or category left over from
// the rows before the bad one.
void TestStockDocuments::importWithBadRowLeavesNothing()
{
    const QString before = dumpMasterData();
    const QList<SheetImport::MappedRow> rows = workbookRows(u"opening-stock-damaged.xlsx"_s);
    QCOMPARE(refusalOf([&] { OpeningStockImport::importRows(db(), 1, Today, rows); }),
             u"第3行的数量“十二”不是数字，导入出错，没有导入任何记录。"_s);
    // The first row's goods, unit, category and storage were made before row 3 failed: gone too.
    QCOMPARE(dumpMasterData(), before);
}

void TestStockDocuments::openingSelectionWithRefusedRow()
{
    const int ink = goodsNamed(u"墨水"_s);
    const int first = openingRow(m_pen, m_s1, 5, 2);
    const int noPrice = openingRow(ink, m_s2, 3, 1);
    // The row without a price stands second in the selection, between two good rows. The unchanged
    // ledger shows that the good row before it was not posted on its own.
    runBound(db(), u"Update StockInit Set Price=Null Where InitID=:id"_s, {{u":id"_s, noPrice}});
    const int third = openingRow(ink, m_s1, 4, 1.5);
    const QString before = dumpLedger();
    QCOMPARE(refusalOf([&] { LedgerActions::postOpeningStock(db(), context(Today), {first, noPrice, third}); }),
             u"商品“墨水”(库房“二号库”)的期初记录没有单价,不能更新到库存!"_s);
    QCOMPARE(dumpLedger(), before);

    QCOMPARE(LedgerActions::postOpeningStock(db(), context(Today), {first, third}), 2);
    // Deleting a selection leaves the updated rows; cancelling is for user 1 alone.
    QCOMPARE(OpeningStockRows::removeSelection(db(), {first, noPrice, third}), 1);
    QCOMPARE(count(u"StockInit"_s), 2);
    QCOMPARE(refusalOf([&] { LedgerActions::cancelOpeningStock(db(), {2, Today}, {first}); }), u"只有系统管理员才能取消更新!"_s);
    QCOMPARE(LedgerActions::cancelOpeningStock(db(), context(Today), {first, third}), 2);
    QVERIFY(batches(m_pen, m_s1).isEmpty());
    compareWithFullRepair();
}

void TestStockDocuments::largeSelectionIsLocked()
{
    // An opening stock of thousands of goods locks them all (PostgreSQL takes at most 1664
    // locks in one statement).
    QList<int> goods;
    // 2500 keys are more than one statement can lock, so the locking has to be split up. Most of
    // these goods do not exist, as init makes only one. The test passes when no exception is
    // thrown.
    for (int g = 1; g <= 2500; ++g)
        goods << g;
    Transaction tx(db());
    LedgerLock::goods(db(), goods);
    tx.commit();
}

void TestStockDocuments::adminImportOpening()
{
    const QString fixtures = QStringLiteral(STOCKDOC_FIXTURES) + u'/';
    const QString before = dumpMasterData();
    // Updating the imported rows is refused for the row without 数量, which undoes the import too.
    AdminRun run = admin({u"import-opening"_s, fixtures + u"opening-stock.xlsx"_s, u"--post"_s});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.contains(u"笔记本"_s) && run.error.contains(u"nothing imported"_s), qPrintable(run.error));
    QCOMPARE(dumpMasterData(), before);
    run = admin({u"import-opening"_s, fixtures + u"opening-stock-damaged.xlsx"_s});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.contains(u"第3行"_s), qPrintable(run.error));
    QCOMPARE(dumpMasterData(), before);

    run = admin({u"import-opening"_s, fixtures + u"opening-stock.xlsx"_s});
    QCOMPARE(run.code, 0);
    // Four units here, since 支 has to be added along with 瓶, 盒 and 本. The counts would be lower if
    // one of the failed runs above had left anything behind.
    QCOMPARE(run.out, u"imported 5 rows, goods added 3, units added 4, storages added 1"_s);
    QCOMPARE(count(u"StockInit"_s), 5);
    // A workbook that cannot be found also ends with code 1, not with a crash, which would give
    // -1.
    QCOMPARE(admin({u"import-opening"_s, fixtures + u"nothing-here.xlsx"_s}).code, 1);
}

// Builds a main function with a core application and no GUI. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStockDocuments)
#include "tst_stockdocuments.moc"
