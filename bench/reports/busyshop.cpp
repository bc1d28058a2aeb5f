/*
 * Fills a new database with one year of made-up shop data, its volume set by Size and its values
 * computed from row numbers rather than drawn at random. A helper table of consecutive numbers
 * feeds most of the inserts, while bill headers are made in loops because their dates come from
 * billDate(). The order carries meaning: master data, bills, their lines, the totals and then the
 * accounts, with later steps relying on the rows or ids of earlier ones. The shop rows are written
 * in one transaction.
 */
#include "bench/reports/busyshop.h"

#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/schema/schema.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace BusyShop {

namespace {

QSqlDatabase db() { return Database::connection(); }
void exec(const QString &sql) { runBound(db(), sql); }
QString n(int value) { return QString::number(value); }

// The day of the year a bill of `index` out of `count` falls on, spread evenly, with a
// time of day.
QDateTime billDate(const Size &size, int index, int count)
{
    const int days = size.yearStart.daysTo(size.yearStart.addYears(1));
    // index stays below count, so the quotient stays below days and the date inside the year; the
    // 64-bit product keeps large counts from overflowing. Bill 500 of 1,000 in a 365-day year
    // falls 182 days after the start, at 08:20.
    const QDate day = size.yearStart.addDays(qint64(index) * days / count);
    return QDateTime(day, QTime(8 + index % 10, (index * 7) % 60));
}

} // namespace

// The customers, providers, departments and linesPerBill of size serve as divisors below, so they
// have to be above zero.
void build(const Size &size)
{
    QElapsedTimer timer;
    timer.start();
    createFullDatabase(db());
    // Types, customers, providers and departments also draw their rows from Nums without being
    // counted here, so they must not exceed this maximum, or fewer rows than asked for would
    // appear.
    const int maxRows = std::max({size.shipmentLines, size.stockLines, size.goods});
    exec(u"Create Table Nums (n integer primary key)"_s);
    // The recursive form starts at 1 and adds one while n is below the limit, so a limit of 3
    // gives 1, 2, 3, the same as generate_series.
    if (Dialect::isPostgres(db()))
        exec(u"Insert Into Nums Select generate_series(1, "_s + n(maxRows) + u")"_s);
    else
        exec(u"Insert Into Nums With Recursive c(n) As (Select 1 Union All Select n+1 From c Where n < "_s + n(maxRows)
             + u") Select n From c"_s);

    Transaction tx(db());
    // Later statements compute storage, unit and type ids instead of looking them up, so they rely
    // on ids that run from 1 in insertion order.
    for (int i = 1; i <= size.storages; ++i)
        runBound(db(), u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, u"仓库"_s + n(i)}});
    for (const QString &unit : {u"个"_s, u"箱"_s, u"瓶"_s})
        runBound(db(), u"Insert Into GoodsUnit (GoodsUnitName) Values (:n)"_s, {{u":n"_s, unit}});
    exec(u"Insert Into GoodsType (GoodsTypeName) Select '分类' || n From Nums Where n <= "_s + n(size.goodsTypes));
    exec(u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, Brand, GoodsTypeID, GoodsUnitID, SalePrice, IsValid) "
         "Select '商品' || n, 'G' || n, '规格' || (n % 20), 'M' || (n % 30), '品牌' || (n % 40), 1 + (n % "_s
         + n(size.goodsTypes) + u"), 1 + (n % 3), 5 + (n % 90), 1 From Nums Where n <= "_s + n(size.goods));
    exec(u"Insert Into CustomerInfo (CustomerName, CustomerKind) Select '客户' || n, 1 From Nums Where n <= "_s
         + n(size.customers));
    // Providers share the table with customers and come second, so their ids begin at customers +
    // 1, which is what the stock-in bills compute.
    exec(u"Insert Into CustomerInfo (CustomerName, CustomerKind) Select '供应商' || n, 2 From Nums Where n <= "_s
         + n(size.providers));
    exec(u"Insert Into DeptInfo (DeptName) Select '部门' || n From Nums Where n <= "_s + n(size.departments));

    // Stock-in bills: mostly purchases, some of every other kind; one in twenty unposted.
    const int stockBills = size.stockLines / size.linesPerBill;
    for (int i = 0; i < stockBills; ++i) {
        // Five of every ten bills are type 1 outright and the rest cycle, so bills 5 to 9 get
        // types 6, 1, 2, 3 and 4.
        const int type = i % 10 < 5 ? 1 : 1 + i % 6;
        // Types 3 and 4 put a department number in ProviderID, the others a provider's id from
        // CustomerInfo.
        const int party = type == 3 || type == 4 ? 1 + i % size.departments : size.customers + 1 + i % size.providers;
        runPrepared(db(),
                    u"Insert Into StockBill (StockBillCode, StockTypeID, StockDate, StorageID, IsSent, IsCancelImport, "
                    "ProviderID, ShouldPay, UserID) Values (:c, :t, :d, 1, :s, 0, :p, 0, 1)"_s,
                    {{u":c"_s, u"RK"_s + n(i + 1)}, {u":t"_s, type}, {u":d"_s, DbDate::value(billDate(size, i, stockBills))},
                     {u":s"_s, i % 20 == 7 ? 0 : 1}, {u":p"_s, party}});
    }
    // With 10 lines per bill, n 1 to 10 go to bill 1 and 11 to 20 to bill 2. The limit is bills
    // times lines, not stockLines, so a remainder cannot point at a bill that was not made: 1,005
    // lines become 100 bills with 1,000 lines.
    exec(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
         "Select 1 + (n - 1) / "_s + n(size.linesPerBill) + u", 1 + ((n * 7919) % "_s + n(size.goods)
         + u"), 1 + (n % "_s + n(size.storages) + u"), 20 + (n % 80), 2 + (n % 40) From Nums Where n <= "_s
         + n(stockBills * size.linesPerBill));
    // Every posted stock-in line received a batch; a third of them are used up by now.
    exec(u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, StockDetailID, AddDate) "
         "Select D.GoodsID, D.StorageID, D.Amount, (D.DetailID % 3) * D.Amount / 3, D.UnitPrice, D.StockBillID, "
         "D.DetailID, B.StockDate From StockDetail D, StockBill B Where D.StockBillID = B.StockBillID And B.IsSent = 1"_s);

    // Shipments: mostly sales (some with a discount), the rest of every kind; one in
    // twenty unposted.
    const int shipments = size.shipmentLines / size.linesPerBill;
    for (int i = 0; i < shipments; ++i) {
        // In each twenty the first 17 are type 2 and the last three types 3, 4 and 5. The unposted
        // ones (3, 23, 43) and the discounted ones (0, 10, 20) therefore fall on type 2.
        const int type = i % 20 < 17 ? 2 : 1 + i % 5;
        const int party = 1 + i % size.customers;
        runPrepared(db(),
                    u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, StorageID, IsSent, "
                    "IsCancelUpdate, CustomerID, CustomerName, Rebate, ShouldReceive, PaperCode, Manager, UserID) "
                    "Values (:c, :t, :d, 1, :s, 0, :p, :name, :r, 0, :paper, :m, 1)"_s,
                    {{u":c"_s, u"CK"_s + n(i + 1)}, {u":t"_s, type}, {u":d"_s, DbDate::value(billDate(size, i, shipments))},
                     {u":s"_s, i % 20 == 3 ? 0 : 1}, {u":p"_s, party}, {u":name"_s, u"客户"_s + n(party)},
                     {u":r"_s, i % 10 == 0 ? 90.0 : 100.0}, {u":paper"_s, u"P"_s + n(i)}, {u":m"_s, u"经办"_s + n(i % 7)}});
    }
    // The last fiftieth of the goods is kept out of the range, so with 5,000 goods the ids 4,901
    // to 5,000 are never shipped.
    exec(u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice, StockPrice, StockPrice2) "
         "Select 1 + (n - 1) / "_s + n(size.linesPerBill) + u", 1 + ((n * 7919) % "_s + n(size.goods - size.goods / 50)
         + u"), 1 + (n % "_s + n(size.storages) + u"), 1 + (n % 9), 5 + (n % 60), 2 + (n % 40), 2 + (n % 40) "
         "From Nums Where n <= "_s + n(shipments * size.linesPerBill));
    // Runs after the lines exist and before the receivables copy the total. Rebate is a
    // percentage: lines worth 200 at 90 make 180.
    exec(u"Update ShipmentBill Set ShouldReceive = (Select Sum(Amount*UnitPrice) From ShipmentDetail D "
         "Where D.ShipmentBillID = ShipmentBill.ShipmentBillID) * Rebate / 100"_s);

    // A receivable per posted sale, a payable per posted purchase; most are settled.
    exec(u"Insert Into AccountReceivable (HappenDate, CustomerID, CustomerName, BillNo, ShouldReceive, RealReceive, "
         "Balance, ShipmentBillID) Select ShipmentDate, CustomerID, CustomerName, ShipmentBillCode, ShouldReceive, "
         "(Case When ShipmentBillID % 4 = 0 Then 0 Else ShouldReceive End), "
         "(Case When ShipmentBillID % 4 = 0 Then ShouldReceive Else 0 End), ShipmentBillID "
         "From ShipmentBill Where ShipmentTypeID = 2 And IsSent = 1"_s);
    exec(u"Update StockBill Set ShouldPay = (Select Sum(Amount*UnitPrice) From StockDetail D "
         "Where D.StockBillID = StockBill.StockBillID)"_s);
    // Copies the totals set just above, so it cannot run earlier. Bills whose id divides by 4 stay
    // open and the rest are paid in full, so paid plus balance equals the amount due: 180 becomes
    // 0 and 180, or 180 and 0.
    exec(u"Insert Into AccountPayable (HappenDate, ProviderID, BillNo, ShouldPay, RealPay, Balance, StockBillID) "
         "Select StockDate, ProviderID, StockBillCode, ShouldPay, "
         "(Case When StockBillID % 4 = 0 Then 0 Else ShouldPay End), "
         "(Case When StockBillID % 4 = 0 Then ShouldPay Else 0 End), StockBillID "
         "From StockBill Where StockTypeID = 1 And IsSent = 1"_s);
    tx.commit();
    exec(u"Drop Table Nums"_s);
    // Gives the planner statistics on the finished data, before the caller runs its reports.
    exec(u"Analyze"_s);
    std::printf("busy shop: %d goods, %d shipment lines, %d stock-in lines in %.1f s\n", size.goods,
                shipments * size.linesPerBill, stockBills * size.linesPerBill, timer.elapsed() / 1000.0);
}

}
