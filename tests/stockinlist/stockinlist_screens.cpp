// Shows the stock-in list with bills in several states, its export wizard, a bill print
// preview and the type names window over a small SQLite ledger, and saves each as a PNG.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/reporting/reportstore.h"
#include "client/reports/export/exporttoexceldialog.h"
#include "client/reports/preview/reportpreview.h"
#include "client/stockin/depositingwindow.h"
#include "client/stockin/stockbillprint.h"
#include "client/stockin/stockinexport.h"
#include "client/stockin/stocktypeeditwindow.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/screenshots.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

namespace {
// Type 1 and unit 1 are the rows main() inserts before its first call, so those inserts must stay
// ahead of this. The model is made from the code: WJ001 gives WJ001-X.
int goods(const QString &name, const QString &code, const QString &spec)
{
    return insertReturningKey(Database::connection(),
                              u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, GoodsTypeID, GoodsUnitID, IsValid) "
                              "Values (:n, :c, :s, :m, 1, 1, 1)"_s,
                              u"GoodsID"_s, {{u":n"_s, name}, {u":c"_s, code}, {u":s"_s, spec}, {u":m"_s, code + u"-X"_s}});
}

// Fills in the header of a bill that Fx::stockBill() created with its lines. The payable is stored
// as passed, so the caller must add up the lines itself. It is called while the bill is still
// unposted.
void header(int id, int type, int party, const QString &paper, const QDate &date, int storage, double pay)
{
    runBound(Database::connection(),
             u"Update StockBill Set StockTypeID=:t, ProviderID=:p, PaperCode=:c, StockDate=:d, StorageID=:s, "
             "ShouldPay=:y, RealPay=0, Manager='王明', UserID=1, Carriage=20, OtherCharge=0 Where StockBillID=:id"_s,
             {{u":t"_s, type}, {u":p"_s, party}, {u":c"_s, paper}, {u":d"_s, DbDate::value(date)}, {u":s"_s, storage}, {u":y"_s, pay},
              {u":id"_s, id}});
}
} // namespace

// Builds the ledger first and the windows afterwards, so that each window loads finished data. The
// exit code is 1 when the database can't be opened.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/stockin-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    // User 1 is needed below: withdrawing a posted bill is refused to other users.
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;
    currentUser().CompanyShortName = u"佩尔达五金"_s;

    runBound(db, u"Insert Into GoodsType (GoodsTypeName) Values ('五金工具')"_s);
    runBound(db, u"Insert Into GoodsUnit (GoodsUnitName) Values ('把')"_s);
    runBound(db, u"Insert Into UserInfo (UserName, IsValid) Values ('管理员', 1)"_s);
    const int north = Fx::storage(u"北京总仓"_s), south = Fx::storage(u"上海分仓"_s);
    const int wrench = goods(u"活动扳手"_s, u"WJ001"_s, u"10寸"_s);
    const int pliers = goods(u"尖嘴钳"_s, u"WJ002"_s, u"6寸"_s);
    const int tape = goods(u"钢卷尺"_s, u"WJ003"_s, u"5米"_s);
    const int provider = insertReturningKey(db, u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('永康工具厂', 1)"_s, u"CustomerID"_s);
    const int customer = insertReturningKey(db, u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('华联五金商店', 2)"_s, u"CustomerID"_s);
    const int workshop = insertReturningKey(db, u"Insert Into DeptInfo (DeptName) Values ('装配车间')"_s, u"DeptID"_s);
    const QDate today = QDate::currentDate();
    // The bills are dated from the first to the seventh of the current month, so the pictures show
    // a spread of dates.
    const QDate first(today.year(), today.month(), 1);
    const auto ctx = Fx::context(today);

    const int b1 = Fx::stockBill({{wrench, north, 100, 21.5}, {pliers, north, 40, 9.8}, {tape, north, 60, 6.2}});
    // 100 × 21.5 = 2150, 40 × 9.8 = 392 and 60 × 6.2 = 372, together 2914.
    header(b1, 1, provider, u"YK-0301"_s, first, north, 2150 + 392 + 372);
    const int b2 = Fx::stockBill({{wrench, south, 30, 22}, {tape, south, 10, 6.5}});
    header(b2, 1, provider, u"YK-0305"_s, first.addDays(2), south, 660 + 65);
    // A production receipt carries no purchase price, so its payable is 0 too, and its party is
    // the workshop's DeptID, not a CustomerID.
    const int b3 = Fx::stockBill({{pliers, north, 25, 0}});
    header(b3, 3, workshop, u"SC-0306"_s, first.addDays(3), north, 0);
    const int b4 = Fx::stockBill({{tape, north, 5, 6.2}});
    header(b4, 2, customer, u"TH-0308"_s, first.addDays(5), north, 31);
    const int b5 = Fx::stockBill({{wrench, north, 12, 21}, {pliers, north, 8, 9.5}});
    header(b5, 1, provider, u"YK-0310"_s, first.addDays(6), north, 252 + 76);
    // The first three stay posted, the fourth is posted and then withdrawn, and the fifth is never
    // posted, so the list shows all three states.
    LedgerActions::postStockBill(db, ctx, b1);
    LedgerActions::postStockBill(db, ctx, b2);
    LedgerActions::postStockBill(db, ctx, b3);
    LedgerActions::postStockBill(db, ctx, b4);
    LedgerActions::unpostStockBill(db, ctx, b4); // withdrawn: unposted again

    DepositingWindow list;
    list.resize(1260, 640);
    list.selectKey(b1);
    shoot(&list, u"stockin-list.png"_s);

    // The wizard has the list as its Qt parent and is also owned by the pointer. That works
    // because it is declared after the list and so is destroyed first, which takes it off the
    // parent's children.
    std::unique_ptr<ExportToExcelDialog> wizard(makeStockInExport(&list, list.listedKeys()));
    // Set before the first picture, so that page 1 shows a file name and next() can leave it.
    wizard->setFileName(ScreenShots::shotPath(u"入库清单.xlsx"_s));
    shoot(wizard.get(), u"stockin-export-page1.png"_s);
    wizard->next();
    shoot(wizard.get(), u"stockin-export-page2.png"_s);

    ReportPreview preview(StockBillPrint::prepare(db, b1), &list);
    preview.resize(900, 760);
    shoot(&preview, u"stockin-print-preview.png"_s);
    // A production bill has a department as party, so its print differs from the purchase above.
    ReportPreview production(StockBillPrint::prepare(db, b3), &list);
    production.resize(900, 760);
    shoot(&production, u"stockin-print-production.png"_s);

    // A stored template for sales returns with eight rows: the one-line bill is padded.
    const int report = ReportStore::add(db, 1, 2, u"退货入库单"_s,
                                        StockBillPrint::builtInLayout(2, u"销售退货入库单"_s).toJson());
    ReportStore::saveDetails(db, report, u"退货入库单"_s, {}, 8);
    // The template must be the default before prepare() runs for b4. That bill has one line, so
    // eight rows leave seven blank ones.
    ReportStore::setDefault(db, 1, 2, report);
    ReportPreview padded(StockBillPrint::prepare(db, b4), &list);
    padded.resize(900, 760);
    shoot(&padded, u"stockin-print-padded.png"_s);

    // Needs no bills: it shows the names of the stock types themselves.
    StockTypeEditWindow types;
    types.resize(420, 300);
    shoot(&types, u"stockin-type-names.png"_s);
    return 0;
}
