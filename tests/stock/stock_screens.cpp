// Shows the stock windows over a small SQLite ledger and saves each as a PNG into the
// folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/stock/goodsstockwindow.h"
#include "client/stock/stockbatchwindow.h"
#include "client/stock/stockchangedialog.h"
#include "client/stock/stockdetaildialog.h"
#include "client/stock/stockforewarnwindow.h"
#include "client/stock/stockplandialog.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/support/screenshots.h"

#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

namespace {
// Type and unit are fixed at id 1, so main has to insert its one type and one unit before the
// first call. The model is derived from the code: WJ001 becomes WJ001-X.
int goods(const QString &name, const QString &code, const QString &spec, double lower, double top, double sale)
{
    return insertReturningKey(Database::connection(),
                              u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, GoodsTypeID, GoodsUnitID, "
                              "LowerStorage, TopStorage, SalePrice, IsValid) Values (:n, :c, :s, :m, 1, 1, :l, :t, :p, 1)"_s,
                              u"GoodsID"_s,
                              {{u":n"_s, name}, {u":c"_s, code}, {u":s"_s, spec}, {u":m"_s, code + u"-X"_s},
                               {u":l"_s, lower}, {u":t"_s, top}, {u":p"_s, sale}});
}
} // namespace

int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/stock-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    // Set before a window is built, because the stock windows take their rights from this global
    // user. The same identity in the view tests sees the price columns without having a role.
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;

    runBound(db, u"Insert Into GoodsType (GoodsTypeName) Values ('五金工具')"_s);
    runBound(db, u"Insert Into GoodsUnit (GoodsUnitName) Values ('把')"_s);
    const int north = Fx::storage(u"北京总仓"_s), south = Fx::storage(u"上海分仓"_s);
    const int wrench = goods(u"活动扳手"_s, u"WJ001"_s, u"10寸"_s, 20, 200, 35);
    const int pliers = goods(u"尖嘴钳"_s, u"WJ002"_s, u"6寸"_s, 50, 300, 18);
    const int tape = goods(u"钢卷尺"_s, u"WJ003"_s, u"5米"_s, 10, 40, 12.5);
    // The id is dropped because this goods gets no batch. With a minimum of 5 and nothing in stock
    // it still belongs in the warning list, with amount 0.
    goods(u"螺丝刀套装"_s, u"WJ004"_s, u"32件"_s, 5, 30, 68);
    const auto ctx = Fx::context(QDate(2026, 3, 1));
    const int customer = insertReturningKey(db, u"Insert Into CustomerInfo (CustomerName) Values ('华联五金商店')"_s, u"CustomerID"_s);
    const int provider = insertReturningKey(db, u"Insert Into CustomerInfo (CustomerName) Values ('永康工具厂')"_s, u"CustomerID"_s);
    const int bill1 = Fx::stockBill({{wrench, north, 100, 21.5}, {pliers, north, 40, 9.8}, {tape, north, 60, 6.2}});
    const int bill2 = Fx::stockBill({{wrench, south, 30, 22}, {tape, south, 10, 6.5}});
    // Without a Where this reaches both bills created above.
    runBound(db, u"Update StockBill Set ProviderID=:p, PaperCode='YK-0301'"_s, {{u":p"_s, provider}});
    LedgerActions::postStockBill(db, ctx, bill1);
    LedgerActions::postStockBill(db, ctx, bill2);
    const int sale = Fx::shipment({{wrench, north, 35}, {pliers, north, 12}, {tape, north, 18}}, QDate(2026, 3, 5));
    runBound(db, u"Update ShipmentBill Set CustomerID=:c, PaperCode='HL-0305', DeliverAddress='上海市长宁区'"_s, {{u":c"_s, customer}});
    LedgerActions::postShipment(db, ctx, sale);
    // A move names a batch, not a goods, so the bills must be posted first: posting creates the
    // batch whose id is read here.
    const int move = Fx::goodsMove(north, south, {{Fx::batches(wrench, north).first().detailId, 10}});
    runBound(db, u"Update GoodsMove Set MoveDate='2026-03-06 00:00:00.000', PaperCode='DB-0306'"_s);
    LedgerActions::executeGoodsMove(db, ctx, move);
    const int sale2 = Fx::shipment({{wrench, south, 8}}, QDate(2026, 3, 8));
    // Two shipments exist by now; the Where limits the update to the second.
    runBound(db, u"Update ShipmentBill Set CustomerID=:c Where ShipmentBillID=:b"_s, {{u":c"_s, customer}, {u":b"_s, sale2}});
    LedgerActions::postShipment(db, ctx, sale2);

    // Built after the last posting, so the shots share one final ledger. Wrenches stand at 100 +
    // 30 - 35 - 8 = 87, the move cancelling out, pliers at 40 - 12 = 28 and tapes at 60 + 10 - 18
    // = 52.
    GoodsStockWindow summary;
    summary.resize(1200, 420);
    shoot(&summary, u"stock-summary.png"_s);
    StockBatchWindow batches;
    batches.resize(1200, 420);
    shoot(&batches, u"stock-batches.png"_s);
    // Storage 0 stands for all storages, so the history covers north and south.
    StockChangeDialog history(&summary, 0, wrench, u"活动扳手"_s);
    shoot(&history, u"stock-history.png"_s);
    StockDetailDialog detail(wrench, &summary);
    shoot(&detail, u"stock-detail-info.png"_s);
    detail.pages()->setCurrentIndex(2);
    shoot(&detail, u"stock-detail-in.png"_s);
    StockForeWarnWindow warning;
    warning.resize(900, 300);
    shoot(&warning, u"stock-warning.png"_s);
    // The plan starts from three warnings: pliers 28 under 50, tapes 52 over 40, and the set with
    // 0 under 5. Goods above their maximum get no plan row. In average mode the pliers get (50 +
    // 300) / 2 - 28 = 147.
    StockPlanDialog plan(warning.warnRows(), &warning);
    plan.setMode(StockWarning::PlanMode::Average);
    shoot(&plan, u"stock-plan.png"_s);
    return 0;
}
