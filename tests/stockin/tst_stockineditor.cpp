/*
 * Drives the stock-in editor, its line dialog and its import window against a new database for
 * each test, and checks both what the widgets show and what the tables hold. init() seeds two
 * goods, a storage, a supplier and a department, whose keys the tests use to fill headers and
 * lines. Bills reach an editor in two ways: built in it and saved, or stored first through
 * StockInBills and then opened. Storing or posting behind an open editor plays the part of another
 * client. Messages are collected by a MessageLog instead of being answered by hand.
 */
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/stockinbills.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/shell/grid/datagrid.h"
#include "client/stockin/depostingbill.h"
#include "client/stockin/editdepostingbillgoods.h"
#include "client/stockin/importdespostingbill.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Builds one line in the form that both appendLines() and StockInBills::save() take. Storage is
// left out on purpose: it comes from the header, or is found missing when several storages are
// chosen.
QVariantMap goodsLine(int goodsId, const QString &name, double amount, double price)
{
    return {{u"GoodsID"_s, goodsId}, {u"GoodsName"_s, name}, {u"Amount"_s, amount}, {u"UnitPrice"_s, price}};
}

// Acts as a user who types and leaves the box. setText() alone does not emit editingFinished, so
// the signal is emitted here for whatever recalculates on it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}
} // namespace

// Each test function, and each row of a data-driven one, runs between its own init() and
// cleanup(), so no test sees bills or numbers left by another.
class TestStockInEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ShellTest::isolateSettings(); }
    void init();
    // The print handler is registered outside the editor and outlives a test. It is replaced by an
    // empty one because a test's handler may capture a local by reference, and because another
    // test expects printing to be off.
    void cleanup()
    {
        BillEditor::registerPrint(BillKinds::StockIn, {});
        Database::close();
    }
    void typesShowTheirTitleAndParty_data();
    void typesShowTheirTitleAndParty();
    void payableComesFromTheDataModule();
    void saveNumbersAndPostLocks();
    void lineDialogWritesTheLine();
    void postedBillRefusesImportAndLocks();
    void importFillsANewBill();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // Reads a single number. With id 0 nothing is bound, so the SQL must then have no :id
    // placeholder; a null result counts as 0.
    int count(const QString &sql, int id = 0)
    {
        return queryScalar(db(), sql, id ? QVariantMap{{u":id"_s, id}} : QVariantMap()).toInt();
    }
    // Chooses supplier and storage by their keys, not by row, so it does not depend on the order
    // of the lists. Call it after openNewStockBill().
    void fillHeader(Fm_DepostingBill &editor)
    {
        editor.partyBox()->setCurrentIndex(editor.partyBox()->findData(m_supplier));
        editor.storageBox()->setCurrentIndex(editor.storageBox()->findData(m_store));
    }
    int m_pen = 0, m_ink = 0, m_store = 0, m_supplier = 0, m_dept = 0;
};

// Runs before each test. A failed QVERIFY2 here makes Qt Test skip the test function, so none runs
// on half-seeded data.
void TestStockInEditor::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    currentUser().CurrentUserID = 1;
    runBound(db(), u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('文具', 0)"_s);
    // The shelf life of 10 days on this goods is what lineDialogWritesTheLine() counts the expiry
    // date from; the ink below has none.
    m_pen = insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, BarCode, GoodsTypeID, StockPrice, IsValid, "
                                      "KeepQualityTerm) Values ('钢笔', 'P1', '6901', 1, 2.5, 1, 10)"_s, u"GoodsID"_s);
    m_ink = insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsTypeID, StockPrice, IsValid) "
                                      "Values ('墨水', 'I1', 1, 1.2, 1)"_s, u"GoodsID"_s);
    m_store = insertReturningKey(db(), u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s, u"StorageID"_s);
    m_supplier = insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('宏达文具', 1)"_s,
                                    u"CustomerID"_s);
    m_dept = insertReturningKey(db(), u"Insert Into DeptInfo (DeptName) Values ('一车间')"_s, u"DeptID"_s);
}

// The party column holds the names expected in the party list, joined by commas. Only one supplier
// and one department are seeded, so sales returns, borrowed and lent-back goods expect an empty
// list.
void TestStockInEditor::typesShowTheirTitleAndParty_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("party");
    QTest::newRow("purchase") << 1 << u"入库单(采购收货入库)"_s << u"宏达文具"_s;
    QTest::newRow("sales return") << 2 << u"入库单(销售退货入库)"_s << QString();
    QTest::newRow("production") << 3 << u"入库单(生产产品入库)"_s << u"一车间"_s;
    QTest::newRow("requisition return") << 4 << u"入库单(领用退货入库)"_s << u"一车间"_s;
    QTest::newRow("borrowed") << 5 << u"入库单(借货入库)"_s << QString();
    QTest::newRow("lent back") << 6 << u"入库单(借出还入)"_s << QString();
}

void TestStockInEditor::typesShowTheirTitleAndParty()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, party);
    Fm_DepostingBill editor(type);
    editor.openNewStockBill();
    QCOMPARE(editor.windowTitle(), u"入库单"_s);
    QCOMPARE(editor.titleLabel()->text(), title);
    QCOMPARE(editor.modeText(), u"Add"_s);
    // The first number of a type and day: type 3 on 1 December 2026 would give
    // RK-03-20261201-000001.
    QCOMPARE(editor.code(), u"RK-0%1-"_s.arg(type) + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"-000001"_s);
    // Entry 0 of the party list is not a party, so the names are gathered from entry 1 on.
    QStringList parties;
    for (int i = 1; i < editor.partyBox()->count(); ++i)
        parties << editor.partyBox()->itemText(i);
    QCOMPARE(parties.join(u','), party);
    // The storage list ends with "多个仓库"; only then do the lines show their own storage.
    QCOMPARE(editor.storageBox()->itemText(editor.storageBox()->count() - 1), u"多个仓库"_s);
    // The column is found by its field, so the check holds when grid columns are moved.
    const int storageColumn = editor.lineGrid()->gridModel()->gridColumnOfField(u"StorageID"_s);
    // The choice is switched there and back, because the column has to disappear again as well as
    // appear.
    editor.storageBox()->setCurrentIndex(editor.storageBox()->count() - 1);
    QVERIFY(!editor.lineGrid()->view()->isColumnHidden(storageColumn));
    editor.storageBox()->setCurrentIndex(0);
    QVERIFY(editor.lineGrid()->view()->isColumnHidden(storageColumn));
    // 累计应付 only for a supplier-side party, never for a department's id.
    editor.partyBox()->setCurrentIndex(editor.partyBox()->count() - 1);
    // Type 1 with '宏达文具' gives false on both sides, so the box must have text. Type 3 uses a
    // department and type 2 has no party to choose, so for both the box must be empty.
    QCOMPARE(editor.accumulatedBox()->text().isEmpty(), StockInBills::partyIsDepartment(type) || party.isEmpty());
}

// Follows the payable from the lines through the charges to the stored column, then checks the
// question asked when more is paid than is owed.
void TestStockInEditor::payableComesFromTheDataModule()
{
    Fm_DepostingBill editor(1);
    editor.openNewStockBill();
    fillHeader(editor);
    // 20 × 2.5 and 50 × 1 make 100; the third line has amount 0 and adds nothing despite its price
    // of 9.
    QVERIFY(editor.appendLines({goodsLine(m_pen, u"钢笔"_s, 20, 2.5), goodsLine(m_ink, u"墨水"_s, 50, 1),
                                goodsLine(m_ink, u"墨水"_s, 0, 9)}));
    QCOMPARE(editor.shouldPayBox()->text(), u"100.00"_s);
    // Carriage and other charges are added to the line total: 100 + 5 + 2.5 = 107.50.
    typeInto(static_cast<QLineEdit *>(editor.fieldWidget(u"Carriage"_s)), u"5"_s);
    typeInto(static_cast<QLineEdit *>(editor.fieldWidget(u"OtherCharge"_s)), u"2.5"_s);
    QCOMPARE(editor.shouldPayBox()->text(), u"107.50"_s);
    // The grid's footer sums the lines alone, so the charges must not move it.
    QCOMPARE(editor.lineGrid()->footerText(u"TotalPrice"_s), u"100.00"_s);
    QVERIFY(editor.save());
    // The box shows two decimals while the stored amount reads back with four, hence 107.5000.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From StockBill Where StockBillID=:id"_s,
                                       {{u":id"_s, editor.billId()}})).toString(), u"107.5000"_s);
    // 实付 above 应付 asks; No keeps the bill as it was.
    MessageLog log;
    // Makes the log answer No. It is created only after the first save, so the question is the one
    // text it holds.
    log.answer = false;
    // 200 is above the payable of 107.50. No editingFinished is emitted here: save() has to read
    // the box as it stands.
    static_cast<QLineEdit *>(editor.fieldWidget(u"RealPay"_s))->setText(u"200"_s);
    QVERIFY(!editor.save());
    QCOMPARE(log.texts(), QStringList{u"实付款大于了应付款，请确认是否继续保存？"_s});
}

// Walks one bill through its life: refused saves, a save with a moved number, then posting and the
// lock that follows.
void TestStockInEditor::saveNumbersAndPostLocks()
{
    MessageLog log;
    Fm_DepostingBill editor(1);
    editor.openNewStockBill();
    // The checks in order, in the window's words.
    QVERIFY(!editor.save());
    editor.partyBox()->setCurrentIndex(editor.partyBox()->findData(m_supplier));
    QVERIFY(!editor.save());
    // With several storages chosen the header passes its storage check, and each line must then
    // name a storage. The pen line added below has none, which brings the fourth refusal.
    editor.storageBox()->setCurrentIndex(editor.storageBox()->findData(StockInBills::MultipleStorages));
    QVERIFY(!editor.save());
    QVERIFY(editor.appendLines({goodsLine(m_pen, u"钢笔"_s, 2, 2.5)}));
    QVERIFY(!editor.save());
    // Four refused saves leave exactly four messages, so a save stops at the first check that
    // fails.
    QCOMPARE(log.texts(), (QStringList{u"请选择供货商"_s, u"请选择收货仓库"_s, u"请输入入库商品"_s,
                                       u"有商品没有选择收入仓库,请选择!"_s}));
    log.shown.clear();
    editor.storageBox()->setCurrentIndex(editor.storageBox()->findData(m_store));

    // Another client saved a bill of the same type and day: the proposal moves on at save.
    StockInBills::save(db(), {0, 1, {{u"StorageID"_s, m_store}, {u"StockDate"_s, QDate::currentDate()}},
                              BillKinds::StockIn.codePrefix(1, QDate::currentDate()), {goodsLine(m_ink, {}, 1, 1)}});
    // The editor proposed number 000001 when it opened, and the bill stored above has taken it.
    // Saving must give 000002 and not fail on the duplicate.
    editor.saveButton()->click();
    QCOMPARE(log.texts(), QStringList{u"保存成功"_s});
    QCOMPARE(editor.modeText(), u"Edit"_s);
    QCOMPARE(editor.code(), u"RK-01-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"-000002"_s);
    QVERIFY(!editor.printButton()->isEnabled()); // nothing prints a bill until the print window is registered

    log.shown.clear();
    editor.postButton()->click();
    // The log answers Yes unless told otherwise, so posting goes on from the question to the
    // success message.
    QCOMPARE(log.texts(), (QStringList{u"您确信入库吗?数据入库后将不能再修改"_s, u"入库成功"_s}));
    QVERIFY(editor.isClosed());
    QCOMPARE(count(u"Select IsSent From StockBill Where StockBillID=:id"_s, editor.billId()), 1);
    // The bill has one line, so posting makes one batch row.
    QCOMPARE(count(u"Select Count(*) From GoodsStockDetail Where StockBillID=:id"_s, editor.billId()), 1);
    QVERIFY(!editor.postButton()->isEnabled());
    QVERIFY(editor.closeButton()->isEnabled());
    QVERIFY(!editor.fieldWidget(u"StorageID"_s)->isEnabled());
}

void TestStockInEditor::lineDialogWritesTheLine()
{
    // The bill is stored first, so the dialog works on a line that already exists in StockDetail.
    const Bills::SavedBill bill = StockInBills::save(
        db(), {0, 1, {{u"StorageID"_s, m_store}, {u"ProviderID"_s, m_supplier}}, BillKinds::StockIn.codePrefix(1, QDate::currentDate()),
               {goodsLine(m_pen, {}, 1, 2.5)}});
    Fm_DepostingBill editor(1);
    editor.openStockBill(bill.id);
    editor.lineGrid()->view()->setCurrentIndex(editor.lineGrid()->gridModel()->index(0, 0));
    Fm_EditDepostingBillGoods dialog(editor.lines(), 0, &editor);
    QCOMPARE(dialog.windowTitle(), u"进货单编辑"_s);
    dialog.amountBox()->setValue(4);
    dialog.priceBox()->setValue(3);
    // A production date brings the expiry from the goods' shelf life (10 days).
    dialog.produceBox()->setDate(QDate(2026, 3, 1));
    QCOMPARE(dialog.expiryBox()->date(), QDate(2026, 3, 11));
    // Accepting writes the line to the database at once: the rows are read back below without any
    // call to the editor's save().
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QSqlQuery q = runForward(db(), u"Select Amount, UnitPrice, PeriodOfValidity From StockDetail Where StockBillID=:id"_s,
                             {{u":id"_s, bill.id}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 4.0);
    QCOMPARE(q.value(1).toDouble(), 3.0);
    QCOMPARE(q.value(2).toDate(), QDate(2026, 3, 11));
    // Ends the active select, so the statement is not kept open while the next queries run.
    q.finish();
    // 4 × 3 = 12, and this bill has no carriage or other charges to add.
    QCOMPARE(editor.shouldPayBox()->text(), u"12.00"_s);
    // The stored payable follows the line at once, so a post from the list records it.
    QCOMPARE(Money::orZero(queryScalar(db(), u"Select ShouldPay From StockBill Where StockBillID=:id"_s,
                                       {{u":id"_s, bill.id}})).toString(), u"12.0000"_s);
}

// Covers both moments of a lock: a bill posted while its editor is open, and one already posted
// when it is opened.
void TestStockInEditor::postedBillRefusesImportAndLocks()
{
    const Bills::SavedBill bill = StockInBills::save(
        db(), {0, 1, {{u"StorageID"_s, m_store}, {u"ProviderID"_s, m_supplier}}, BillKinds::StockIn.codePrefix(1, QDate::currentDate()),
               {goodsLine(m_pen, {}, 1, 2.5)}});
    Fm_DepostingBill editor(1);
    editor.openStockBill(bill.id);
    QVERIFY(!editor.isClosed());
    // Another client posts it while the editor is open: the import is refused whole.
    LedgerActions::postStockBill(db(), {1, QDate::currentDate()}, bill.id);
    MessageLog log;
    Fm_ImportDespostingBill import(&editor);
    // Reading the workbook still succeeds; the refusal comes from import(), which has to check the
    // bill's stored state because this editor opened it unposted.
    QVERIFY(import.openWorkbook(QFINDTESTDATA("../data/documents/fixtures/stockin-lines.xlsx")));
    QVERIFY(!import.import());
    QCOMPARE(log.texts(), QStringList{u"该入库单已经入库,不能修改!"_s});
    // The bill keeps its single line and no goods row is created, so the refusal leaves nothing
    // half done.
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id"_s, bill.id), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsName='记事本'"_s), 0);

    // Opened again it is locked; print, save and close stay, print once a print is registered.
    int printed = 0;
    // Registered before the second editor is built, whose print button must then be enabled. The
    // counter shows that one click prints once.
    BillEditor::registerPrint(BillKinds::StockIn, [&printed](QWidget *, int) { ++printed; });
    Fm_DepostingBill again(1);
    again.openStockBill(bill.id);
    QVERIFY(again.isClosed());
    QVERIFY(again.printButton()->isEnabled() && again.saveButton()->isEnabled() && again.closeButton()->isEnabled());
    QVERIFY(!again.postButton()->isEnabled());
    again.printButton()->click();
    QCOMPARE(printed, 1);
}

// Imports into a bill that has no row in the database yet, so the lines live in the editor until
// the save.
void TestStockInEditor::importFillsANewBill()
{
    Fm_DepostingBill editor(1);
    editor.openNewStockBill();
    fillHeader(editor);
    Fm_ImportDespostingBill import(&editor);
    QVERIFY(import.openWorkbook(QFINDTESTDATA("../data/documents/fixtures/stockin-lines.xlsx")));
    QCOMPARE(import.windowTitle(), u"导入入库单"_s);
    // These are the defaults for matching rows to goods: by code, but not by specification or
    // model.
    QVERIFY(import.sameCode()->isChecked() && !import.sameSpec()->isChecked() && !import.sameModel()->isChecked());
    QVERIFY(import.import());
    QCOMPARE(import.importedCount(), 3);
    QCOMPARE(editor.lines()->rowCount(), 3);
    QCOMPARE(editor.lines()->value(1, u"GoodsName"_s).toString(), u"墨水"_s);
    QCOMPARE(editor.shouldPayBox()->text(), u"78.67"_s);
    // Nothing of the bill is stored before it is saved.
    QCOMPARE(count(u"Select Count(*) From StockDetail"_s), 0);
    QVERIFY(editor.save());
    // The storage chosen in the header must reach all three imported lines. Its key is put into
    // the SQL text because count() binds only :id.
    QCOMPARE(count(u"Select Count(*) From StockDetail Where StockBillID=:id And StorageID="_s + QString::number(m_store),
                   editor.billId()), 3);
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStockInEditor)
#include "tst_stockineditor.moc"
