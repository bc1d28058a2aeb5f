/*
 * Drives the shipment editor, the bill list, the type window and the prints against a real
 * database. Before each test init() builds a fresh database with one article, one store and one
 * customer, whose keys go into the members that line() and the tests use; cleanup() closes it
 * afterwards. The tests work the windows through their widgets and methods, then compare what the
 * widgets show with the stored rows and the logged messages. The prints are written as PDF and
 * read back as text.
 */
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/shipmentbills.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/shell/grid/datagrid.h"
#include "client/shipment/shipmentbilleditor.h"
#include "client/shipment/shipmentbillprint.h"
#include "client/shipment/shipmentmanagewindow.h"
#include "client/shipment/shipmenttypeeditwindow.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// setText() alone does not emit editingFinished, so the signal is sent by hand, as if the user had
// left the field. The edit must not be null, which a qobject_cast gives when the field is another
// kind of widget.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

// Needs the pdftotext program on the search path; the lone dash sends its text to standard output.
// If it cannot start or takes over 30 seconds the result is empty, and the caller's first expected
// text is then reported as not found.
QString pdfText(const QString &file)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
} // namespace

class TestShipmentWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ShellTest::isolateSettings(); }
    void init();
    void cleanup() { Database::close(); }
    void editorRebateAndCharges();
    void postAndNewAfterAFailingPost();
    void listFindsByPhoneAndShowsFailures();
    void printsCarryTheirTexts();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // Carries the names beside the ids because the same map feeds both the editor's grid and
    // ShipmentBills::save().
    QVariantMap line(double amount, double price) const
    {
        return {{u"GoodsID"_s, m_tea}, {u"GoodsName"_s, u"龙井茶"_s}, {u"StorageID"_s, m_store},
                {u"StorageName"_s, u"一号库"_s}, {u"Amount"_s, amount}, {u"UnitPrice"_s, price}};
    }
    // A column name cannot be a bound value, so it is joined into the statement and must be a
    // fixed name from the test. Only the id is bound.
    QVariant billValue(int id, const QString &column)
    {
        return queryScalar(db(), u"Select "_s + column + u" From ShipmentBill Where ShipmentBillID=:id"_s, {{u":id"_s, id}});
    }
    int m_tea = 0, m_store = 0, m_customer = 0;
};

// Qt Test runs this before every test function, so no bill of one test is seen by the next and
// numbering starts afresh. If the database cannot be made, the test itself is not run.
void TestShipmentWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().CurrentUserName = u"Admin"_s;
    m_tea = insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, IsValid) Values ('龙井茶', 'T1', '250克', 1)"_s,
                               u"GoodsID"_s);
    m_store = insertReturningKey(db(), u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s, u"StorageID"_s);
    // Both phone numbers are needed: the list test searches by part of the mobile number, and the
    // print test expects the contact number on the bill.
    m_customer = insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind, MobilePhone, ContactPhone) "
                                          "Values ('华东商贸', 2, '13912345678', '021-5555')"_s, u"CustomerID"_s);
}

// Lines worth 200, carriage 10, rebate 95, carriage raised to 20: the panel and the
// stored bill agree at each step.
void TestShipmentWindows::editorRebateAndCharges()
{
    MessageLog log;
    ShipmentBillEditor editor(ShipmentBills::Sale);
    editor.openNewShipmentBill();
    QCOMPARE(editor.titleLabel()->text(), u"出库单(销售提货出库)"_s);
    QVERIFY(editor.code().startsWith(u"CK-02-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s)));
    editor.lines()->appendLines(db(), {line(4, 50)});
    typeInto(qobject_cast<QLineEdit *>(editor.fieldWidget(u"Carriage"_s)), u"10"_s);
    // 4 x 50 for the goods plus 10 carriage, still without a rebate.
    QCOMPARE(editor.shouldReceiveBox()->text(), u"210.00"_s);
    editor.showRebatePanel(true);
    // The editor is never shown here, so isVisible() would be false; isVisibleTo() asks whether
    // the panel would appear along with it.
    QVERIFY(editor.rebatePanel()->isVisibleTo(&editor));
    QCOMPARE(editor.rebateBox()->value(), 100.0);
    editor.rebateBox()->setValue(95);
    // 95 percent of 210.
    QCOMPARE(editor.shouldReceiveBox()->text(), u"199.50"_s);
    typeInto(qobject_cast<QLineEdit *>(editor.fieldWidget(u"Carriage"_s)), u"20"_s);
    QCOMPARE(editor.originalBox()->text(), u"220.00"_s);
    // A later charge keeps the percentage and recalculates the amount: 220 x 0.95 = 209. A fixed
    // deduction of 10.50 would have given 209.50.
    QCOMPARE(editor.shouldReceiveBox()->text(), u"209.00"_s);
    // 折后金额 typed sets the box.
    typeInto(editor.discountedBox(), u"198"_s);
    // The other direction: 198 of 220 is 90 percent.
    QCOMPARE(editor.rebateBox()->value(), 90.0);
    editor.rebateBox()->setValue(95);

    // The party chosen from the list fills the name; a new bill's date renumbers it.
    editor.partyBox()->setCurrentIndex(editor.partyBox()->findData(m_customer));
    // Changing the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test sends it.
    Q_EMIT editor.partyBox()->activated(editor.partyBox()->currentIndex());
    QCOMPARE(editor.partyNameBox()->text(), u"华东商贸"_s);
    editor.dateBox()->setDate(QDate::currentDate().addDays(-1));
    // The number carries the bill's own date, and as no bill is stored for yesterday the count
    // there begins at 000001.
    QCOMPARE(qobject_cast<QLineEdit *>(editor.fieldWidget(u"ShipmentBillCode"_s))->text(),
             u"CK-02-"_s + QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s) + u"-000001"_s);

    QVERIFY(editor.saveShipment(true));
    QCOMPARE(log.texts().last(), u"保存成功"_s);
    QCOMPARE(editor.modeText(), u"Edit"_s);
    // Read after the save, once the editor has gone over from a new bill to editing a stored one.
    const int id = editor.billId();
    // Stored amounts have four decimals, where the boxes above show two.
    QCOMPARE(Money::fromVariant(billValue(id, u"OriginalPrice"_s))->toString(), u"220.0000"_s);
    QCOMPARE(Money::fromVariant(billValue(id, u"ShouldReceive"_s))->toString(), u"209.0000"_s);
    QCOMPARE(billValue(id, u"Rebate"_s).toDouble(), 95.0);
    QCOMPARE(billValue(id, u"CustomerID"_s).toInt(), m_customer);
    // Opened again, the panel shows what was stored.
    ShipmentBillEditor again(ShipmentBills::Sale);
    again.openShipmentBill(id);
    QCOMPARE(again.shouldReceiveBox()->text(), u"209.00"_s);
    QCOMPARE(again.rebateBox()->value(), 95.0);
}

void TestShipmentWindows::postAndNewAfterAFailingPost()
{
    MessageLog log;
    ShipmentBillEditor editor(ShipmentBills::Sale);
    editor.openNewShipmentBill();
    editor.lines()->appendLines(db(), {line(2, 10)});
    editor.partyNameBox()->setText(u"散客"_s);
    // Money taken without an account: the posting refuses, the bill stays saved.
    typeInto(qobject_cast<QLineEdit *>(editor.fieldWidget(u"RealReceive"_s)), u"20"_s);
    // True although the posting fails: the bill is saved and the editor moves on. Success of the
    // posting has to be read from the message and from IsSent.
    QVERIFY(editor.postAndNew());
    QVERIFY(!log.texts().contains(u"出库成功"_s));
    QVERIFY2(log.texts().last().startsWith(u"出库单已保存,但没有出库:"_s), qPrintable(log.texts().join(u'|')));
    QCOMPARE(queryScalar(db(), u"Select Count(*) From ShipmentBill Where IsSent=0"_s).toInt(), 1);
    // The next bill is there, new and empty.
    QCOMPARE(editor.modeText(), u"Add"_s);
    QCOMPARE(editor.lines()->rowCount(), 0);
    QCOMPARE(editor.partyNameBox()->text(), QString());
    // The refused bill keeps number 000001, so the next one gets 000002.
    QVERIFY(editor.code().endsWith(u"-000002"_s));

    // Posting (stock may run negative): locked afterwards, 出库成功 shown.
    editor.lines()->appendLines(db(), {line(1, 10)});
    editor.partyNameBox()->setText(u"散客"_s);
    QVERIFY(editor.postShipment(true));
    QCOMPARE(log.texts().last(), u"出库成功"_s);
    QVERIFY(editor.isClosed());
    QVERIFY(!editor.shouldReceiveBox()->isEnabled());
}

void TestShipmentWindows::listFindsByPhoneAndShowsFailures()
{
    MessageLog log;
    // The name on the bill differs on purpose from the customer's record, which shows below that
    // the phone search goes through the customer while the list displays the bill's own name.
    ShipmentBills::save(db(), {1, QDate::currentDate()}, 0,
                        {{u"ShipmentTypeID"_s, 2}, {u"CustomerID"_s, m_customer}, {u"CustomerName"_s, u"华东(旧名)"_s}},
                        {line(3, 10)});
    // Has no CustomerID, so there is no phone number to find it by and the search must leave it
    // out.
    ShipmentBills::save(db(), {1, QDate::currentDate()}, 0, {{u"ShipmentTypeID"_s, 2}, {u"CustomerName"_s, u"散客"_s}},
                        {line(1, 10)});
    ShipmentManageWindow list;
    list.show();
    list.reload();
    QCOMPARE(list.model()->rowCount(), 2);
    list.partyBox()->setText(u"1391234"_s);
    list.searchWithoutPeriod();
    QCOMPARE(list.model()->rowCount(), 1);
    QCOMPARE(list.currentValue(u"CustomerName"_s).toString(), u"华东(旧名)"_s);

    // Refused for want of stock: the reason is shown, never the done message.
    ShipmentBills::Settings settings;
    // No stock was ever booked in the fresh database, so a bill for 3 pieces must fail once
    // negative stock is refused. The setting has to be saved before postBill(), which acts on the
    // row left by the search.
    settings.refuseNegativeStock = true;
    ShipmentBills::saveSettings(db(), settings);
    list.postBill();
    QVERIFY(!log.texts().contains(u"出库操作完成!"_s));
    QVERIFY2(log.texts().last().startsWith(u"库存不足"_s), qPrintable(log.texts().join(u'|')));
    QCOMPARE(list.currentValue(u"IsSent"_s).toInt(), 0);

    ShipmentTypeEditWindow types;
    types.show();
    types.reload();
    QCOMPARE(types.model()->rowCount(), 5);
    // The rename applies to the selected row; type 2 is the one the bills in these tests use. The
    // new name is then read from the database, not from the window.
    types.selectKey(2);
    QVERIFY(types.rename(u"销售出库"_s));
    QCOMPARE(queryScalar(db(), u"Select ShipmentTypeName From ShipmentType Where ShipmentTypeID=2"_s).toString(), u"销售出库"_s);
}

// The two prices differ so that the prints can be told apart: the bill counts 3 x 12.50 = 37.50,
// the delivery note 3 x 13 = 39.00. The phone number is not in the header given here and has to
// come from the customer's record.
void TestShipmentWindows::printsCarryTheirTexts()
{
    const ShipmentBills::SavedBill bill = ShipmentBills::save(
        db(), {1, QDate::currentDate()}, 0,
        {{u"ShipmentTypeID"_s, 2}, {u"CustomerID"_s, m_customer}, {u"CustomerName"_s, u"华东商贸"_s},
         {u"DeliverAddress"_s, u"上海市长宁路8号"_s}, {u"Manager"_s, u"张明"_s}},
        {{{u"GoodsID"_s, m_tea}, {u"StorageID"_s, m_store}, {u"Amount"_s, 3}, {u"UnitPrice"_s, 12.5}, {u"DeliverPrice"_s, 13}}});
    // Removes both PDF files when the test ends, also after a failed check.
    QTemporaryDir dir;
    const QString billPdf = dir.filePath(u"bill.pdf"_s);
    const QString notePdf = dir.filePath(u"note.pdf"_s);
    QVERIFY(ShipmentBillPrint::prepare(db(), bill.id, false)->writePdf(billPdf));
    QVERIFY(ShipmentBillPrint::prepare(db(), bill.id, true)->writePdf(notePdf));
    const QString billText = pdfText(billPdf);
    for (const QString &expected : {u"销售提货出库"_s, u"客户名称:"_s, u"华东商贸"_s, u"龙井茶"_s, bill.code, u"37.50"_s, u"021-5555"_s})
        QVERIFY2(billText.contains(expected), qPrintable(expected + u" not in:\n"_s + billText));
    const QString noteText = pdfText(notePdf);
    for (const QString &expected : {u"送货单"_s, u"客户名称:"_s, u"上海市长宁路8号"_s, u"龙井茶"_s, u"39.00"_s})
        QVERIFY2(noteText.contains(expected), qPrintable(expected + u" not in:\n"_s + noteText));
}

QTEST_MAIN(TestShipmentWindows)
#include "tst_shipmentwindows.moc"
