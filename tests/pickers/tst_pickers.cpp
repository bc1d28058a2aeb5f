/*
 * Runs the goods pickers, line dialogs, bar code scans and quick-add form against a real database
 * that is set up afresh for each test. The set-up files four goods, two storages and four stock
 * batches whose figures are chosen so that each price rule gives a different number. Helpers add
 * sales or a stored stock-in bill on top, and a test then drives the picker and compares the line
 * model or the stored rows. A line model loaded from a stored bill writes through to the database,
 * while an unloaded one keeps its lines in memory. Where a modal dialog will block the test, a
 * zero timer that answers it must be queued before the call that opens it.
 */
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/documents/billstore.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodspicking.h"
#include "client/data/goods/goodsprices.h"
#include "client/data/settings/sysconfig.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/pickers/goodsbrowser.h"
#include "client/shell/pickers/linedialogs.h"
#include "client/shell/pickers/linespicker.h"
#include "client/shell/pickers/pickers.h"
#include "client/shell/pickers/quickaddgoodsdialog.h"
#include "client/shell/pickers/singlegoodspicker.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The bill model says UnitPrice where the picker's own list says Price, so a test must use the
// name that belongs to the model it reads.
const QStringList StockInFields = {u"GoodsID"_s, u"GoodsName"_s, u"GoodCode"_s, u"Amount"_s, u"UnitPrice"_s,
                                   u"StorageID"_s, u"ProduceDate"_s, u"PeriodOfValidity"_s, u"Remark"_s,
                                   u"BatchNo"_s, u"DetailID"_s};
// A shipment line carries its cost beside its price: StockPrice holds the average cost of the
// stock picked, UnitPrice what the customer pays.
const QStringList ShipmentFields = {u"GoodsID"_s, u"GoodsName"_s, u"Amount"_s, u"UnitPrice"_s, u"StockPrice"_s,
                                    u"StorageID"_s, u"Remark"_s, u"DeliverPrice"_s, u"BatchNo"_s, u"DetailID"_s};
// Ordering by the key keeps the lines in the order they were stored. The id given to load() takes
// the place of :bill.
const auto StockInLines = u"Select * From StockDetail Where StockBillID=:bill Order By DetailID"_s;

// Closes the next modal dialog with accept() once it is up.
void acceptNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
}

} // namespace

// QtTest runs the private slots in the order declared and calls init() and cleanup() around each
// one, and around each data row of a _data pair. The members therefore hold ids of the current
// database only; nothing carries over from one test to the next.
class TestPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first init(), so no widget of a test is built before the settings are
    // isolated.
    void initTestCase() { ShellTest::isolateSettings(); }
    void init();
    // Runs after a failed test too, so the next init() does not start on a connection left open.
    void cleanup() { Database::close(); }

    void priceByKind_data();
    void priceByKind();
    void stockInPickerHandsLinesAtTheirPrice_data();
    void stockInPickerHandsLinesAtTheirPrice();
    void stockInPickerOnStoredBillStoresAtOnce();
    void salePickerListsStockPerStorage();
    void salePickerPricesByKind_data();
    void salePickerPricesByKind();
    void subUnitLinesAreStoredInBaseUnit();
    void saleLineDialogStepsAndKinds();
    void barCodeScanAddsOrIncrements();
    void shippingScanFindsOnlyStock();
    void postedBillRefusesPickedLines();
    void singlePickerAnswers();
    void quickAddNeedsNameAndFilesUnderCategory();

private:
    // Asked for anew on each use, because cleanup() closes the connection between tests and a kept
    // handle would go stale.
    QSqlDatabase db() const { return Database::connection(); }
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) { return queryScalar(db(), sql, values); }
    int goods(const QVariantMap &values);
    void batch(int goodsId, int storageId, double amount, double retain, double price);
    int sale(int customerId, const QDate &date, int isSent, int typeId, const QList<QPair<double, double>> &lines);
    int storedStockIn(int isSent);

    // Ids read back by init(). m_s1 is the lower storage id and m_s2 the higher, which the tests
    // on row order and on average cost depend on. m_empty is the goods whose one batch has nothing
    // left.
    int m_type = 0, m_s1 = 0, m_s2 = 0;
    int m_pen = 0, m_ink = 0, m_box = 0, m_empty = 0;
};

void TestPickers::init()
{
    QString error;
    // A failure here returns from init() at once, and QtTest then skips the test instead of
    // running it on a half-built database.
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    runBound(db(), u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('文具', 0)"_s);
    // The category just written has the highest key, so this finds it whether or not the new
    // database brought categories of its own.
    m_type = scalar(u"Select Max(GoodsTypeID) From GoodsType"_s).toInt();
    // The order of the two units matters: goods() files everything under unit 1 and the boxed
    // pencils name unit 2 as their sub-unit, so 盒 must come before 支.
    runBound(db(), u"Insert Into GoodsUnit (GoodsUnitName) Values ('盒')"_s);
    runBound(db(), u"Insert Into GoodsUnit (GoodsUnitName) Values ('支')"_s);
    runBound(db(), u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s);
    runBound(db(), u"Insert Into StorageInfo (StorageName) Values ('二号库')"_s);
    m_s1 = scalar(u"Select Min(StorageID) From StorageInfo"_s).toInt();
    m_s2 = scalar(u"Select Max(StorageID) From StorageInfo"_s).toInt();
    // The sale prices all differ, so reading the wrong column shows up as a wrong number.
    // SalePrice1 is 11, a value no test expects: kind 1 reads SalePrice (10) and kind 2 reads
    // SalePrice2 (12). The term of 30 days feeds the expiry test.
    m_pen = goods({{u"GoodsName"_s, u"钢笔"_s}, {u"GoodCode"_s, u"P1"_s}, {u"BarCode"_s, u"6901"_s},
                   {u"StockPrice"_s, 2.5}, {u"UnitPrice"_s, 9}, {u"SalePrice"_s, 10}, {u"SalePrice1"_s, 11},
                   {u"SalePrice2"_s, 12}, {u"SalePrice3"_s, 13}, {u"SalePrice4"_s, 14}, {u"SalePrice5"_s, 15},
                   {u"KeepQualityTerm"_s, 30}});
    // A stock price of 0 with a unit price of 1.2 exercises the fallback from one to the other. It
    // gets no batch, so it has never been received.
    m_ink = goods({{u"GoodsName"_s, u"墨水"_s}, {u"GoodCode"_s, u"I1"_s}, {u"StockPrice"_s, 0}, {u"UnitPrice"_s, 1.2}});
    // Sold by the box of 12 pens... and by the pen.
    m_box = goods({{u"GoodsName"_s, u"铅笔盒装"_s}, {u"GoodCode"_s, u"B12"_s}, {u"StockPrice"_s, 18}, {u"HasSubUnit"_s, 1},
                   {u"SubUnitID"_s, 2}, {u"SubUnitRate"_s, 12}});
    // It has a bar code of its own, so a scan can find the goods and still find no stock.
    m_empty = goods({{u"GoodsName"_s, u"橡皮"_s}, {u"GoodCode"_s, u"E1"_s}, {u"BarCode"_s, u"6902"_s},
                     {u"SalePrice"_s, 3}});
    // Storage 2's batches go in first, so "the first row" is not simply the first written.
    batch(m_pen, m_s2, 5, 5, 8);
    // The two batches received equal amounts but have unequal amounts left, which keeps two
    // averages apart: by amount received (10*2 + 10*4) / 20 = 3.0, by amount remaining (4*2 + 6*4)
    // / 10 = 3.2.
    batch(m_pen, m_s1, 10, 4, 2);
    batch(m_pen, m_s1, 10, 6, 4);
    batch(m_empty, m_s1, 3, 0, 1); // used up: no stock anywhere
}

// Builds the insert from the map itself, so a test names just the columns it cares about. The keys
// go into the statement as they are and must be real GoodsInfo columns; the values are bound.
int TestPickers::goods(const QVariantMap &values)
{
    QVariantMap row = values;
    // Category and unit replace whatever the caller passed, while IsValid below is only a default
    // and can be overridden.
    row.insert(u"GoodsTypeID"_s, m_type);
    row.insert(u"GoodsUnitID"_s, 1);
    if (!row.contains(u"IsValid"_s))
        row.insert(u"IsValid"_s, 1);
    QStringList names, params;
    QVariantMap binds;
    // One loop fills names, parameters and binds, so the column list and the value list stay in
    // the same order.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        params << u":"_s + it.key();
        binds.insert(u":"_s + it.key(), it.value());
    }
    return insertReturningKey(db(), u"Insert Into GoodsInfo ("_s + names.join(u","_s) + u") Values ("_s
                                         + params.join(u","_s) + u")"_s,
                              u"GoodsID"_s, binds);
}

// amount is what was received and retain what is still there; both are needed because the average
// cost of price kind 7 weighs by the first and the sale list by the second.
void TestPickers::batch(int goodsId, int storageId, double amount, double retain, double price)
{
    runBound(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price) "
                   u"Values (:g, :s, :a, :r, :p)"_s,
             {{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":a"_s, amount}, {u":r"_s, retain}, {u":p"_s, price}});
}

// Writes a shipment bill straight into the tables, with lines of {amount, unit price} that are all
// for the pen out of the first storage. No statement here touches the batches, so the stock
// figures of init() still hold afterwards. isSent 1 means posted, and type 2 is the one that
// counts as a sale.
int TestPickers::sale(int customerId, const QDate &date, int isSent, int typeId, const QList<QPair<double, double>> &lines)
{
    const int id = insertReturningKey(db(),
                                      u"Insert Into ShipmentBill (CustomerID, ShipmentDate, IsSent, ShipmentTypeID) "
                                      u"Values (:c, :d, :s, :t)"_s,
                                      u"ShipmentBillID"_s,
                                      {{u":c"_s, customerId}, {u":d"_s, date}, {u":s"_s, isSent}, {u":t"_s, typeId}});
    for (const auto &[amount, price] : lines)
        runBound(db(), u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice, StorageID) "
                       u"Values (:b, :g, :a, :p, :s)"_s,
                 {{u":b"_s, id}, {u":g"_s, m_pen}, {u":a"_s, amount}, {u":p"_s, price}, {u":s"_s, m_s1}});
    return id;
}

// Stores a stock-in bill through the same insert the program uses, with a single line of one ink
// at 1. Tests that count lines or sums on this bill must allow for that line.
int TestPickers::storedStockIn(int isSent)
{
    const QDate today = QDate::currentDate();
    const int id = Bills::insertBill(db(), BillKinds::StockIn,
                                     {{u"StockTypeID"_s, 1}, {u"StockDate"_s, today}, {u"StorageID"_s, m_s1}},
                                     BillKinds::StockIn.codePrefix(1, today),
                                     {{{u"GoodsID"_s, m_ink}, {u"Amount"_s, 1}, {u"UnitPrice"_s, 1}, {u"StorageID"_s, m_s1}}})
                       .id;
    // The flag is set directly in the row after the insert, so no posting step runs.
    runBound(db(), u"Update StockBill Set IsSent=:s Where StockBillID=:id"_s, {{u":s"_s, isSent}, {u":id"_s, id}});
    return id;
}

// ---- GoodsPriceByKind ----

void TestPickers::priceByKind_data()
{
    // Column names and types must match the QFETCH calls of the test below, since QtTest looks
    // them up by name at run time.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("customer");
    QTest::addColumn<bool>("knownGoods");
    QTest::addColumn<double>("price");
    QTest::newRow("0 reads as 1") << 0 << 1 << true << 10.0;
    QTest::newRow("1 preset") << 1 << 1 << true << 10.0;
    QTest::newRow("2 preset 2") << 2 << 1 << true << 12.0;
    QTest::newRow("3 preset 3") << 3 << 1 << true << 13.0;
    QTest::newRow("4 preset 4") << 4 << 1 << true << 14.0;
    QTest::newRow("5 preset 5") << 5 << 1 << true << 15.0;
    // Posted sales (type 2) of every customer: (20*1 + 22*3 + 30*1) / 5.
    QTest::newRow("6 average sale") << 6 << 1 << true << 23.2;
    // Received cost of the storage with the lowest id: (10*2 + 10*4) / 20.
    QTest::newRow("7 average cost") << 7 << 1 << true << 3.0;
    // Two posted sales on one day: the later bill answers on both back ends.
    QTest::newRow("8 last to customer") << 8 << 1 << true << 22.0;
    // Customer 99 has no bill at all. The function answers a plain 0 here; replacing it with the
    // preset price is left to its callers, as the shipping scan test shows.
    QTest::newRow("8 never bought") << 8 << 99 << true << 0.0;
    // The reference price is the UnitPrice column of the goods, 9 for the pen.
    QTest::newRow("9 reference") << 9 << 1 << true << 9.0;
    QTest::newRow("10 unknown kind") << 10 << 1 << true << 0.0;
    // Goods that do not exist give 0 both for a preset read from the goods row and for an average
    // taken over batches, not an error.
    QTest::newRow("1 missing goods") << 1 << 1 << false << 0.0;
    QTest::newRow("7 missing goods") << 7 << 1 << false << 0.0;
}

// The five bills are the same for each row. The first three are posted sales and count; the last
// two are traps that must not.
void TestPickers::priceByKind()
{
    QFETCH(int, kind);
    QFETCH(int, customer);
    QFETCH(bool, knownGoods);
    QFETCH(double, price);
    // A fixed day keeps the result independent of the clock; the kinds compare only the order of
    // the dates.
    const QDate day(2026, 11, 2);
    sale(1, day, 1, 2, {{1, 20}});
    sale(1, day, 1, 2, {{3, 22}});
    // Another customer, so this sale enters the average of kind 6 but must not answer kind 8 for
    // customer 1.
    sale(2, day.addDays(-5), 1, 2, {{1, 30}});
    // Newer than the sale that should win, so forgetting the posted test would turn the last price
    // into 100 and the average into (116 + 100) / 6 = 36.
    sale(1, day.addDays(5), 0, 2, {{1, 100}}); // not posted
    // Newest of all, so forgetting the bill type would make the last price 50.
    sale(1, day.addDays(6), 1, 3, {{4, 50}});  // posted, but not a sale
    const int goodsId = knownGoods ? m_pen : 987654;
    QCOMPARE(GoodsPrices::GoodsPriceByKind(db(), kind, goodsId, customer), price);
}

// ---- Stock-in picker ----

void TestPickers::stockInPickerHandsLinesAtTheirPrice_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("stock");
    // The stock shown is the total over both storages, 5 + 4 + 6 = 15, although the bill receives
    // into one of them.
    QTest::newRow("reference cost") << u"p1"_s << 2.5 << 15.0; // codes match whatever the case
    QTest::newRow("no cost: unit price") << u"墨"_s << 1.2 << 0.0;
}

// Follows one pick the whole way: found by keyword, put on the picker's list, given an amount, and
// handed to the bill on accept().
void TestPickers::stockInPickerHandsLinesAtTheirPrice()
{
    QFETCH(QString, keyword);
    QFETCH(double, price);
    QFETCH(double, stock);
    BillLineModel lines(BillKinds::StockIn, StockInFields);
    LinesPicker picker({&lines, Pickers::Direction::Receiving, m_s2}, nullptr);
    picker.browser()->search(keyword);
    QCOMPARE(picker.browser()->rowCount(), 1);
    // The second argument false skips the line dialog and takes the goods with its default values.
    QVERIFY(picker.pickGoods(0, false));
    QCOMPARE(picker.pickList()->value(0, u"Price"_s).toDouble(), price);
    QCOMPARE(picker.pickList()->value(0, u"StockAmount"_s).toDouble(), stock);
    // Setting the amount must also refresh the total: 4 * 2.5 = 10 for the pen and 4 * 1.2 = 4.8
    // for the ink.
    picker.pickList()->setValue(db(), 0, u"Amount"_s, 4.0);
    QCOMPARE(picker.pickList()->value(0, u"TotalPrice"_s).toDouble(), 4 * price);
    // Accepting is what moves the list into the bill's model; until then the lines exist in the
    // picker alone.
    picker.accept();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.handedOver(), 1);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"UnitPrice"_s).toDouble(), price);
    QCOMPARE(lines.value(0, u"Amount"_s).toDouble(), 4.0);
    QCOMPARE(lines.value(0, u"StorageID"_s).toInt(), m_s2); // the bill's storage
    // A new bill: nothing is stored until the editor saves.
    QCOMPARE(scalar(u"Select Count(*) From StockDetail"_s).toInt(), 0);
}

// Same path as above, but the model is loaded from a stored bill, so accept() has to write the
// line to StockDetail without waiting for a save.
void TestPickers::stockInPickerOnStoredBillStoresAtOnce()
{
    const int id = storedStockIn(0);
    BillLineModel lines(BillKinds::StockIn, StockInFields);
    // Loading is what ties the model to the bill id, and so what makes this differ from the new
    // bill of the previous test.
    lines.load(db(), id, StockInLines);
    LinesPicker picker({&lines, Pickers::Direction::Receiving, m_s1}, nullptr);
    picker.browser()->showCategory(m_type);
    // Live goods of the category, soft-deleted ones left out.
    runBound(db(), u"Update GoodsInfo Set IsValid=0 Where GoodsID=:g"_s, {{u":g"_s, m_empty}});
    // The same category is asked for again after the change and must be read afresh: pen, ink and
    // box remain.
    picker.browser()->showCategory(m_type);
    QCOMPARE(picker.browser()->rowCount(), 3);
    // The line dialog decides: the production date sets the expiry by the goods' term.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<StockInLineDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->quantityBox()->setValue(3);
        dialog->produceDateBox()->setDate(QDate(2026, 1, 1));
        // The pen's term of 30 days counts from the production date: 1 January + 30 days = 31
        // January.
        QCOMPARE(dialog->expiryBox()->date(), QDate(2026, 1, 31));
        dialog->accept();
    });
    // Opens the dialog and blocks until the timer above has filled it in and accepted it. Row 0 is
    // the pen, as the stored line checked below confirms.
    QVERIFY(picker.pickGoods(0));
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); }); // cancelled: no row
    QVERIFY(!picker.pickGoods(1));
    QCOMPARE(picker.pickList()->rowCount(), 1);
    picker.accept();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // The ink line written by storedStockIn() plus the pen just picked; the cancelled goods left
    // nothing.
    QCOMPARE(scalar(u"Select Count(*) From StockDetail Where StockBillID=:b"_s, {{u":b"_s, id}}).toInt(), 2);
    const QVariantMap stored{{u":b"_s, id}, {u":g"_s, m_pen}};
    QCOMPARE(scalar(u"Select Amount From StockDetail Where StockBillID=:b And GoodsID=:g"_s, stored).toDouble(), 3.0);
    QCOMPARE(scalar(u"Select UnitPrice From StockDetail Where StockBillID=:b And GoodsID=:g"_s, stored).toDouble(), 2.5);
    QCOMPARE(scalar(u"Select StorageID From StockDetail Where StockBillID=:b And GoodsID=:g"_s, stored).toInt(), m_s1);
    QCOMPARE(scalar(u"Select PeriodOfValidity From StockDetail Where StockBillID=:b And GoodsID=:g"_s, stored).toDate(),
             QDate(2026, 1, 31));
}

// ---- Sale picker ----

void TestPickers::salePickerListsStockPerStorage()
{
    // An outgoing goods is picked from a storage, so the sale list has a row per goods and storage
    // where the stock-in list has a row per goods.
    BillLineModel lines(BillKinds::Shipment, ShipmentFields);
    LinesPicker picker({&lines, Pickers::Direction::Shipping}, nullptr);
    GoodsBrowser *browser = picker.browser();
    browser->showCategory(m_type);
    // The pen in two storages, each with its remaining stock and the average cost of what
    // remains; the used-up eraser and the goods never received are not listed.
    QCOMPARE(browser->rowCount(), 2);
    const QVariantMap first = browser->goodsAt(0), second = browser->goodsAt(1);
    // Storage 1 comes first although its batches were written after those of storage 2, which
    // proves that the rows are sorted and not just in the order of writing.
    QCOMPARE(first.value(u"StorageID"_s).toInt(), m_s1);
    QCOMPARE(first.value(u"Amount"_s).toDouble(), 10.0);
    QCOMPARE(first.value(u"AvePrice"_s).toDouble(), 3.2); // (4*2 + 6*4) / 10
    QCOMPARE(second.value(u"StorageID"_s).toInt(), m_s2);
    QCOMPARE(second.value(u"AvePrice"_s).toDouble(), 8.0);
    browser->search(u"钢"_s);
    QCOMPARE(browser->rowCount(), 2);
    browser->search(u"橡"_s);
    QCOMPARE(browser->rowCount(), 0);
    // A soft-deleted goods with stock: listed by its category, not by a keyword.
    runBound(db(), u"Update GoodsInfo Set IsValid=0 Where GoodsID=:g"_s, {{u":g"_s, m_pen}});
    browser->showCategory(m_type);
    QCOMPARE(browser->rowCount(), 2);
    browser->search(u"钢"_s);
    QCOMPARE(browser->rowCount(), 0);

    // The last field limits the list to one storage. The third field, 0 here, is the bill's own
    // storage and does not limit anything: the next test sets it to storage 1 and still picks from
    // storage 2.
    LinesPicker onlyOne({&lines, Pickers::Direction::Shipping, 0, 0, u"UnitPrice"_s, m_s2}, nullptr);
    onlyOne.browser()->showCategory(m_type);
    QCOMPARE(onlyOne.browser()->rowCount(), 1);
    QCOMPARE(onlyOne.browser()->goodsAt(0).value(u"StorageID"_s).toInt(), m_s2);
}

void TestPickers::salePickerPricesByKind_data()
{
    QTest::addColumn<int>("salePriceType");
    QTest::addColumn<double>("price");
    QTest::newRow("1 preset") << 1 << 10.0;
    QTest::newRow("2 preset 2") << 2 << 12.0;
    QTest::newRow("5 preset 5") << 5 << 15.0;
    // The test writes a single posted sale, 2 at 21, so the average sale price and the last price
    // to the customer are both 21.
    QTest::newRow("6 average sale") << 6 << 21.0;
    // Still the average of the storage with the lowest id, (10*2 + 10*4) / 20, although the line
    // picked comes from storage 2, where the cost is 8.
    QTest::newRow("7 average cost") << 7 << 3.0;
    QTest::newRow("8 last to customer") << 8 << 21.0;
    QTest::newRow("9 reference") << 9 << 9.0;
}

// The price kind is a system parameter, not an argument. It has to be stored before the pick,
// which looks the price up by it for customer 7.
void TestPickers::salePickerPricesByKind()
{
    QFETCH(int, salePriceType);
    QFETCH(double, price);
    ReadSysParamInt(db(), u"SalePriceType"_s, 1);
    WriteSysParam(db(), u"SalePriceType"_s, QString::number(salePriceType));
    sale(7, QDate(2026, 10, 1), 1, 2, {{2, 21}});
    BillLineModel lines(BillKinds::Shipment, ShipmentFields);
    LinesPicker picker({&lines, Pickers::Direction::Shipping, m_s1, 7}, nullptr);
    picker.browser()->search(u"钢笔"_s);
    QVERIFY(picker.pickGoods(1, false)); // the pen in storage 2
    picker.accept();
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"UnitPrice"_s).toDouble(), price);
    // The cost comes from the row picked and ignores the price kind: storage 2 holds one batch at
    // 8.
    QCOMPARE(lines.value(0, u"StockPrice"_s).toDouble(), 8.0);
    // The storage of the picked row wins over storage 1, which the target names as the bill's own.
    QCOMPARE(lines.value(0, u"StorageID"_s).toInt(), m_s2);
    QCOMPARE(lines.value(0, u"Amount"_s).toDouble(), 1.0);
}

// ---- Line dialogs ----

void TestPickers::subUnitLinesAreStoredInBaseUnit()
{
    // The box costs 18 and holds 12 pencils. The dialog may show either unit, but the line it
    // returns must be in boxes, since stock and prices are kept in the base unit.
    const QVariantMap box = GoodsPicking::stockInPickRow(db(), GoodsCatalogue::loadGoods(db(), m_box));
    StockInLineDialog dialog(box);
    QCOMPARE(dialog.unitBox()->count(), 2);
    QVERIFY(dialog.unitBox()->isEnabled());
    QCOMPARE(dialog.unitBox()->itemText(1), u"支"_s);
    // Choosing the sub-unit divides the price by the rate: 18 / 12 = 1.5 a piece. Going back must
    // restore 18 exactly, so switching does not drift.
    dialog.unitBox()->setCurrentIndex(1);
    QCOMPARE(dialog.price(), 1.5);
    dialog.unitBox()->setCurrentIndex(0);
    QCOMPARE(dialog.price(), 18.0);
    dialog.unitBox()->setCurrentIndex(1);
    // 24 pieces at 1.5 come to 36, and the stored form, 24 / 12 = 2 boxes at 18, comes to 36 as
    // well.
    dialog.quantityBox()->setValue(24);
    QCOMPARE(dialog.line().value(u"Amount"_s).toDouble(), 2.0);
    QCOMPARE(dialog.line().value(u"Price"_s).toDouble(), 18.0);

    // A rate of 0 or none offers no sub-unit: nothing is divided by it.
    for (const QVariant &rate : {QVariant(0), QVariant()}) {
        runBound(db(), u"Update GoodsInfo Set SubUnitRate=:r Where GoodsID=:g"_s, {{u":r"_s, rate}, {u":g"_s, m_box}});
        const QVariantMap noRate = GoodsPicking::stockInPickRow(db(), GoodsCatalogue::loadGoods(db(), m_box));
        StockInLineDialog plain(noRate);
        QCOMPARE(plain.unitBox()->count(), 1);
        QVERIFY(!plain.unitBox()->isEnabled());
        plain.quantityBox()->setValue(24);
        // With no sub-unit the amount passes through as typed, 24 and not 24 / 12.
        QCOMPARE(plain.line().value(u"Amount"_s).toDouble(), 24.0);
        QCOMPARE(plain.line().value(u"Price"_s).toDouble(), 18.0);
        SaleLineDialog sale(noRate, 0, true);
        QCOMPARE(sale.unitBox()->count(), 1);
    }
}

// The price buttons count whole steps of 1% of the base price. The tests walk up two, down three
// and up one, to see both directions and the return to zero.
void TestPickers::saleLineDialogStepsAndKinds()
{
    QVariantMap row = GoodsPicking::salePickRow(db(), GoodsPicking::rowOf(GoodsPicking::goodsMatching(
                                                                                db(), GoodsPicking::ListKind::Sale, u"P1"_s)
                                                                                .record()),
                                                1, 1);
    row.insert(u"GoodsID"_s, m_pen);
    row.insert(u"StorageID"_s, m_s1);
    SaleLineDialog dialog(row, 1, true);
    QCOMPARE(dialog.basePrice(), 10.0);
    QCOMPARE(dialog.price(), 10.0);
    // Steps add up on the base price and do not compound: two steps give 10 + 2 * 0.1 = 10.2,
    // where compounding would give 10.201.
    dialog.stepPrice(1);
    dialog.stepPrice(1);
    QCOMPARE(dialog.price(), 10.2);
    QCOMPARE(dialog.stepButton(1)->toolTip(), u"商品原价:10.00,价格已上调:2%"_s);
    // Three steps down from +2 end at -1, so the tooltip must change from raised to lowered and
    // not merely count down.
    dialog.stepPrice(-1);
    dialog.stepPrice(-1);
    dialog.stepPrice(-1);
    QCOMPARE(dialog.priceBox()->toolTip(), u"商品原价:10.00,价格已下调:1%"_s);
    // Back at step 0, the button shows its general hint again and the price box drops its tooltip.
    dialog.stepPrice(1);
    QCOMPARE(dialog.stepButton(-1)->toolTip(), u"调整价格,在本身售价基础上上调1%或下调1%"_s);
    QVERIFY(dialog.priceBox()->toolTip().isEmpty());
    dialog.choosePriceKind(GoodsPrices::PresetSalePrice3);
    QCOMPARE(dialog.line().value(u"UnitPrice"_s).toDouble(), 13.0);
    // The dialog shows the 0 as it is, whereas a bar code scan puts the preset sale price in its
    // place.
    dialog.choosePriceKind(GoodsPrices::LastPriceToCustomer);
    QCOMPARE(dialog.price(), 0.0); // customer 1 never bought the pen
}

// ---- Bar codes ----

void TestPickers::barCodeScanAddsOrIncrements()
{
    // Scans into a stored bill first, then into a new one. A scan adds a line, or grows the line
    // that has the same goods and the same storage.
    const int id = storedStockIn(0);
    BillLineModel lines(BillKinds::StockIn, StockInFields);
    lines.load(db(), id, StockInLines);
    const Pickers::Target target{&lines, Pickers::Direction::Receiving, m_s1};
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"no-such-code"_s, false), Pickers::ScanResult::NotFound);
    // The last argument false skips the confirming dialog; leaving it out, as further down, opens
    // it.
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"6901"_s, false), Pickers::ScanResult::Added);
    // The goods code works as well as the bar code; the same goods and storage grows.
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"P1"_s, false), Pickers::ScanResult::Incremented);
    // The ink line the bill started with and one pen line: the second scan grew the line instead
    // of adding another.
    QCOMPARE(lines.rowCount(), 2);
    const QVariantMap pen{{u":b"_s, id}, {u":g"_s, m_pen}};
    QCOMPARE(scalar(u"Select Amount From StockDetail Where StockBillID=:b And GoodsID=:g"_s, pen).toDouble(), 2.0);
    QCOMPARE(scalar(u"Select UnitPrice From StockDetail Where StockBillID=:b And GoodsID=:g"_s, pen).toDouble(), 2.5);

    // Through the dialog: three more into storage 2, a line of its own.
    QTimer::singleShot(0, [this] {
        // The cast also checks that it is the bar code dialog that opened. The lambda needs this
        // object for m_s2.
        auto *dialog = qobject_cast<BarCodeLineDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"确认商品"_s);
        QVERIFY(dialog->quantityBox()->hasFocus());
        dialog->storageBox()->setCurrentIndex(dialog->storageBox()->findData(m_s2));
        dialog->quantityBox()->setValue(3);
        dialog->accept();
    });
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"6901"_s), Pickers::ScanResult::Added);
    // 2 from the scans into storage 1 and 3 from the dialog.
    QCOMPARE(scalar(u"Select Sum(Amount) From StockDetail Where StockBillID=:b And GoodsID=:g"_s, pen).toDouble(), 5.0);
    QCOMPARE(scalar(u"Select Count(*) From StockDetail Where StockBillID=:b And StorageID=:s"_s,
                    {{u":b"_s, id}, {u":s"_s, m_s2}})
                 .toInt(),
             1);

    // A new bill keeps the scans in memory.
    BillLineModel fresh(BillKinds::StockIn, StockInFields);
    const Pickers::Target newBill{&fresh, Pickers::Direction::Receiving, m_s1};
    QCOMPARE(Pickers::scanBarCode(nullptr, newBill, u"6901"_s, false), Pickers::ScanResult::Added);
    QCOMPARE(Pickers::scanBarCode(nullptr, newBill, u"6901"_s, false), Pickers::ScanResult::Incremented);
    QCOMPARE(fresh.value(0, u"Amount"_s).toDouble(), 2.0);
    // Still the ink line and the two pen lines of the stored bill; the scans of the new bill added
    // no row.
    QCOMPARE(scalar(u"Select Count(*) From StockDetail"_s).toInt(), 3);
}

void TestPickers::shippingScanFindsOnlyStock()
{
    // A code that is quoted is just a code.
    QVERIFY(GoodsPicking::shippingBarCodeRows(db(), u"6901' Or '1'='1"_s).isEmpty());
    // The eraser was received but is used up: not found when shipping, found when receiving.
    QVERIFY(GoodsPicking::shippingBarCodeRows(db(), u"6902"_s).isEmpty());
    // Receiving looks for the goods itself and needs no stock, so the used-up eraser is found
    // here.
    QCOMPARE(GoodsPicking::receivingBarCodeRows(db(), u"6902"_s).size(), 1);
    const QList<QVariantMap> rows = GoodsPicking::shippingBarCodeRows(db(), u"6901"_s);
    // One row for each storage that has the pen. The lowest storage id leads, and it is the one an
    // unconfirmed scan takes below.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(u"StorageID"_s).toInt(), m_s1);

    BillLineModel lines(BillKinds::Shipment, ShipmentFields);
    const Pickers::Target target{&lines, Pickers::Direction::Shipping, 0, 5};
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"6902"_s, false), Pickers::ScanResult::NotFound);
    // Kind 8 for a customer who never bought gives 0: the preset sale price stands in.
    ReadSysParamInt(db(), u"SalePriceType"_s, 1);
    WriteSysParam(db(), u"SalePriceType"_s, u"8"_s);
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"6901"_s, false), Pickers::ScanResult::Added);
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"6901"_s, false), Pickers::ScanResult::Incremented);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"StorageID"_s).toInt(), m_s1);
    QCOMPARE(lines.value(0, u"UnitPrice"_s).toDouble(), 10.0);
    QCOMPARE(lines.value(0, u"DeliverPrice"_s).toDouble(), 10.0);
    // The cost by remaining stock, (4*2 + 6*4) / 10, not the 3.0 that price kind 7 would give.
    QCOMPARE(lines.value(0, u"StockPrice"_s).toDouble(), 3.2);
    QCOMPARE(lines.value(0, u"Amount"_s).toDouble(), 2.0);
}

// ---- Posted bills ----

void TestPickers::postedBillRefusesPickedLines()
{
    // The bill is loaded while open and then posted behind the model's back, so the refusal has to
    // come from the database and not from what the model remembers.
    const int id = storedStockIn(0);
    BillLineModel lines(BillKinds::StockIn, StockInFields);
    lines.load(db(), id, StockInLines);
    // Posted by another client while the editor is open.
    runBound(db(), u"Update StockBill Set IsSent=1 Where StockBillID=:id"_s, {{u":id"_s, id}});
    // Must exist before the first refusal, because it collects the message texts that are compared
    // at the end.
    MessageLog log;
    LinesPicker picker({&lines, Pickers::Direction::Receiving, m_s1}, nullptr);
    picker.browser()->search(u"钢"_s);
    // Picking still works, since it touches just the picker's list; it is the hand-over that is
    // refused.
    QVERIFY(picker.pickGoods(0, false));
    picker.accept();
    QVERIFY(picker.result() != QDialog::Accepted); // the picker stays open with its list
    QCOMPARE(picker.pickList()->rowCount(), 1);
    QCOMPARE(picker.handedOver(), 0);
    const Pickers::Target target{&lines, Pickers::Direction::Receiving, m_s1};
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"6901"_s, false), Pickers::ScanResult::Failed);
    // The line already there does not grow either.
    QCOMPARE(Pickers::scanBarCode(nullptr, target, u"I1"_s, false), Pickers::ScanResult::Failed);
    const QString closed = u"该入库单已经入库,不能修改!"_s;
    // One message for each refused attempt: the picker's accept() and the two scans.
    QCOMPARE(log.texts(), (QStringList{closed, closed, closed}));
    QCOMPARE(scalar(u"Select Count(*) From StockDetail Where StockBillID=:b"_s, {{u":b"_s, id}}).toInt(), 1);
    QCOMPARE(scalar(u"Select Amount From StockDetail Where StockBillID=:b"_s, {{u":b"_s, id}}).toDouble(), 1.0);
    QCOMPARE(lines.rowCount(), 1);
    // Below the windows the refusal is an exception. The scan function above reports the same case
    // as Failed together with a message.
    QVERIFY_THROWS_EXCEPTION(Refusal, GoodsPicking::addScannedLine(db(), lines, {{u"GoodsID"_s, m_pen},
                                                                                 {u"Amount"_s, 1}}));
}

// ---- Single goods and quick add ----

void TestPickers::singlePickerAnswers()
{
    // Soft-deleted and with a name of 130 characters, so one goods serves both the listing test
    // and the test of the name length.
    runBound(db(), u"Update GoodsInfo Set IsValid=0, GoodsName=:n Where GoodsID=:g"_s,
             {{u":n"_s, QString(130, u'长')}, {u":g"_s, m_empty}});
    SingleGoodsPicker picker;
    QCOMPARE(picker.selected().goodsId, -1);
    // A category lists soft-deleted goods too; a keyword does not, and skips pinyin.
    picker.browser()->showCategory(m_type);
    QCOMPARE(picker.browser()->rowCount(), 4);
    picker.browser()->search(u"长"_s);
    QCOMPARE(picker.browser()->rowCount(), 0);
    // The pen is live and would match by its PY column, so an empty result shows that this picker
    // does not search there.
    runBound(db(), u"Update GoodsInfo Set PY='GB' Where GoodsID=:g"_s, {{u":g"_s, m_pen}});
    picker.browser()->search(u"gb"_s);
    QCOMPARE(picker.browser()->rowCount(), 0);
    QVERIFY(!picker.chooseCurrent()); // an empty list chooses nothing
    QCOMPARE(picker.selected().goodsId, -1);

    picker.browser()->showCategory(m_type);
    // Row 3 is the eraser, the last of the four goods that init() wrote.
    picker.browser()->goodsGrid()->view()->setCurrentIndex(picker.browser()->goodsGrid()->gridModel()->index(3, 0));
    QVERIFY(picker.chooseCurrent());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.selected().goodsId, m_empty);
    // The name handed back is cut from 130 to 120 characters.
    QCOMPARE(picker.selected().goodsName, QString(120, u'长'));
    QCOMPARE(picker.selected().goodCode, u"E1"_s);

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // A cancelled dialog answers with goods id -1, the same value as a picker in which nothing was
    // chosen yet.
    QCOMPARE(Pickers::SelectSingleGoods(nullptr).goodsId, -1);
}

void TestPickers::quickAddNeedsNameAndFilesUnderCategory()
{
    MessageLog log;
    // save() is called directly and the form is never shown, so no timer is needed here.
    QuickAddGoodsDialog dialog(m_type);
    QVERIFY(!dialog.save());
    QCOMPARE(log.texts(), QStringList{u"商品名称不能为空,请输入!"_s});
    dialog.nameBox()->setText(u"订书机"_s);
    QVERIFY(dialog.save());
    const QVariantMap added = GoodsCatalogue::loadGoods(db(), dialog.goodsId());
    QCOMPARE(added.value(u"GoodsName"_s).toString(), u"订书机"_s);
    // The category comes from the constructor argument; the test never sets it in the form.
    QCOMPARE(added.value(u"GoodsTypeID"_s).toInt(), m_type);
    QCOMPARE(added.value(u"IsValid"_s).toInt(), 1);
    // No duplicate test: the same name goes in twice.
    QVERIFY(dialog.save());
    QCOMPARE(scalar(u"Select Count(*) From GoodsInfo Where GoodsName='订书机'"_s).toInt(), 2);

    // Without any category the pickers say so before the form opens.
    runBound(db(), u"Delete From GoodsType"_s);
    SingleGoodsPicker picker;
    // The click must end in a message. If the form opened instead, it would block here with no
    // timer to close it.
    picker.browser()->enableQuickAdd()->click();
    QCOMPARE(log.texts().last(), u"请先到商品管理处添加商品分类!"_s);
}

// Supplies a main() with a QApplication, which the widgets need. The .moc file has to be included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
