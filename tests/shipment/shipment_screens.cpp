// Shows the shipment list, the editor with its rebate panel and charges, and renders the bill
// print and the delivery note, saving each as a PNG into the folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/shipmentbills.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/shipment/shipmentbilleditor.h"
#include "client/shipment/shipmentbillprint.h"
#include "client/shipment/shipmentbillset.h"
#include "client/shipment/shipmentmanagewindow.h"
#include "tests/support/screenshots.h"

#include <QFrame>
#include <QImage>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shootScreen;

namespace {

// The new row's key is not handed back, so the code below names rows by the ids it expects.
int insert(const QString &sql)
{
    runBound(Database::connection(), sql);
    return 0;
}

// The order of the rows matters. bill() and main() use goods 1 to 3, storage 1, customers 1 and 2
// and account 1, counting on keys that start at 1 and follow the order of insertion. Put new rows
// after the existing ones of their table.
void seed()
{
    insert(u"Insert Into GoodsUnit (GoodsUnitName) Values ('盒')"_s);
    insert(u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, GoodsUnitID, IsValid) Values ('龙井茶', 'T01', '250克', 1, 1)"_s);
    insert(u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, GoodsUnitID, IsValid) Values ('碧螺春', 'T02', '200克', 1, 1)"_s);
    insert(u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, GoodsUnitID, IsValid) Values ('紫砂壶', 'P01', '大号', 1, 1)"_s);
    insert(u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s);
    insert(u"Insert Into CustomerInfo (CustomerName, CustomerKind, ContactPhone) Values ('华东商贸有限公司', 2, '021-62345678')"_s);
    insert(u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('宏达茶行', 2)"_s);
    insert(u"Insert Into Account (AccountName, IsDel) Values ('现金', 0)"_s);
}

// Saves a sale with three lines, then stores a rebate and posts the bill if asked. At UnitPrice
// the goods come to 480 + 213 + 240 = 933 before charges. The customer number and name must belong
// together, since both are written as given.
ShipmentBills::SavedBill bill(int customer, const QString &name, double rebate, bool post)
{
    const QSqlDatabase db = Database::connection();
    QList<QVariantMap> lines{{{u"GoodsID"_s, 1}, {u"StorageID"_s, 1}, {u"Amount"_s, 10}, {u"UnitPrice"_s, 48}, {u"DeliverPrice"_s, 50},
                              {u"Remark"_s, u"明前"_s}},
                             {{u"GoodsID"_s, 2}, {u"StorageID"_s, 1}, {u"Amount"_s, 6}, {u"UnitPrice"_s, 35.5}, {u"DeliverPrice"_s, 36}},
                             {{u"GoodsID"_s, 3}, {u"StorageID"_s, 1}, {u"Amount"_s, 2}, {u"UnitPrice"_s, 120}, {u"DeliverPrice"_s, 120},
                              {u"OtherCharge"_s, 15}, {u"Title"_s, u"包装"_s}}};
    QVariantMap header{{u"ShipmentTypeID"_s, 2}, {u"CustomerID"_s, customer}, {u"CustomerName"_s, name},
                       {u"ShipmentDate"_s, QDate::currentDate()}, {u"Carriage"_s, 20}, {u"OtherCharge"_s, 5},
                       {u"Manager"_s, u"张明"_s}, {u"Receiver"_s, u"李华"_s}, {u"DeliverAddress"_s, u"上海市长宁路88号"_s},
                       {u"PaperCode"_s, u"XS-2026-118"_s}, {u"AccountID"_s, 1}, {u"RealReceive"_s, 300}};
    const Finance::Context context{1, QDate::currentDate(), {}};
    // Id 0 stands for a new bill; the rebate and the posting below use the id returned here.
    ShipmentBills::SavedBill saved = ShipmentBills::save(db, context, 0, header, lines);
    // 100 percent is the full price, so there is nothing more to store. Any other rebate is worked
    // out from the stored amounts, which exist only after the first save, and a second save under
    // the same id writes the result.
    if (rebate != 100) {
        ShipmentBills::Amounts a = ShipmentBills::storedAmounts(db, saved.id);
        a = ShipmentBills::withRebatePercent(a, rebate);
        ShipmentBills::save(db, context, saved.id, {{u"CustomerName"_s, name}, {u"ShouldReceive"_s, a.shouldReceive->toDouble()},
                                                    {u"Rebate"_s, *a.rebate}});
    }
    // Posting comes after the rebate, so the bill is posted with its final amounts.
    if (post)
        ShipmentBills::post(db, context, saved.id);
    return saved;
}

// Draws the first page only; whatever runs on to a second page is not in the picture.
void shootPage(const QString &pdfLessName, bool deliveryNote, int billId)
{
    auto renderer = ShipmentBillPrint::prepare(Database::connection(), billId, deliveryNote);
    // Sets the size of the image and the scale of the painting alike, so both must use the same
    // value. A page 210 mm wide becomes 1050 pixels.
    const double pxPerMm = 5;
    QImage image(QSize(int(renderer->layout().pageWidth * pxPerMm), int(renderer->layout().pageHeight * pxPerMm)),
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the parts of the page that nothing is drawn on
    // would otherwise show them.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer->paintPage(painter, 0, pxPerMm);
    // The painter has to let go of the image before it is saved.
    painter.end();
    image.save(ScreenShots::shotPath(pdfLessName));
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/shipment-shots"_s);
    if (!session.openDatabase())
        return 1;
    // The rows and the current user must be in place before the bills are made, and the bills
    // before the windows load them.
    seed();
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().CurrentUserName = u"Admin"_s;
    currentUser().CompanyShortName = u"佩尔达茶叶"_s;
    // One bill with a rebate and posted, one at full price and open, so the list shows both
    // states. The first also serves the posted editor and the two prints.
    const auto first = bill(1, u"华东商贸有限公司"_s, 95, true);
    bill(2, u"宏达茶行"_s, 100, false);

    {
        // Each window lives in its own block and is gone before the next one is built.
        ShipmentManageWindow list;
        list.resize(1260, 760);
        list.reload();
        shootScreen(&list, u"shipment-list.png"_s);
    }
    {
        ShipmentBillEditor editor(ShipmentBills::Sale);
        editor.openNewShipmentBill();
        editor.lines()->appendLines(Database::connection(),
                                    {{{u"GoodsID"_s, 1}, {u"GoodsName"_s, u"龙井茶"_s}, {u"GoodCode"_s, u"T01"_s}, {u"Spec"_s, u"250克"_s},
                                      {u"GoodsUnitName"_s, u"盒"_s}, {u"StorageID"_s, 1}, {u"StorageName"_s, u"一号库"_s},
                                      {u"Amount"_s, 4}, {u"UnitPrice"_s, 50}, {u"DeliverPrice"_s, 52}}});
        editor.partyNameBox()->setText(u"华东商贸有限公司"_s);
        auto *carriage = qobject_cast<QLineEdit *>(editor.fieldWidget(u"Carriage"_s));
        carriage->setText(u"10"_s);
        // setText() does not emit editingFinished, so the charges are taken over by a direct call.
        // The goods of 4 x 50 and the carriage of 10 make 210, and 95 percent of that is 199.50.
        editor.chargesLeft();
        editor.showRebatePanel(true);
        editor.setRebatePercent(95);
        editor.resize(1180, 760);
        shootScreen(&editor, u"shipment-editor-rebate.png"_s);
    }
    {
        ShipmentBillEditor posted(ShipmentBills::Sale);
        posted.openShipmentBill(first.id);
        posted.resize(1180, 700);
        shootScreen(&posted, u"shipment-editor-posted.png"_s);
    }
    {
        ShipmentBillSet settings;
        shootScreen(&settings, u"shipment-settings.png"_s);
    }
    // Both prints come from the same bill; the flag alone chooses between bill and delivery note.
    shootPage(u"print-bill.png"_s, false, first.id);
    shootPage(u"print-delivery-note.png"_s, true, first.id);
    return 0;
}
