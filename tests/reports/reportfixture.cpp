/*
 * Fills a database with a fixed set of goods, parties, bills, stock batches and accounts, and
 * keeps the same records in memory with their generated ids, codes and totals, so that expected
 * report figures can be worked out without reading the tables back. build() clears the old records
 * and writes goods and parties first, because what follows refers to them by position. Each writer
 * takes its record by value, completes it, inserts it and appends the completed copy. The dates
 * gather in March 2026, with some bills placed just outside the month and some left unposted, to
 * test the edges of a report.
 */
#include "tests/reports/reportfixture.h"

#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/schema/schema.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ReportFixture {

namespace {

// The one copy behind build() and data(). Both hand out references to it, so a later build()
// changes what earlier callers see.
Data g_data;

QSqlDatabase db()
{
    return Database::connection();
}

// The year is fixed at 2026; without a time the moment is midnight, the very start of the day.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Turns an id of 0 or less into a typed null, so a batch without a bill is stored with NULL and
// not with a reference to a row 0.
QVariant nullable(int id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int));
}

// Shared by the tables that need just a name; the statement passed in must use :n as its one
// parameter.
int named(const QString &insert, const QString &key, const QString &name)
{
    return insertReturningKey(db(), insert, key, {{u":n"_s, name}});
}

// The goods of the fixture: three kinds; 糖果 stands only on an unposted sale, 纸巾 on no
// bill at all, 肥皂 is sold and taken back in the same month (its quantities add up to 0),
// and one name holds a single quote.
void writeGoods(Data &d)
{
    const int drinks = named(u"Insert Into GoodsType (GoodsTypeName) Values (:n)"_s, u"GoodsTypeID"_s, u"饮料"_s);
    const int food = named(u"Insert Into GoodsType (GoodsTypeName) Values (:n)"_s, u"GoodsTypeID"_s, u"食品"_s);
    const int daily = named(u"Insert Into GoodsType (GoodsTypeName) Values (:n)"_s, u"GoodsTypeID"_s, u"日用品"_s);
    const int bottle = named(u"Insert Into GoodsUnit (GoodsUnitName) Values (:n)"_s, u"GoodsUnitID"_s, u"瓶"_s);
    const int bag = named(u"Insert Into GoodsUnit (GoodsUnitName) Values (:n)"_s, u"GoodsUnitID"_s, u"袋"_s);
    struct Row { const char16_t *name; const char16_t *code; const char16_t *brand; int type; QString typeName; int unit; QString unitName; double sale; };
    const Row rows[] = {
        {u"苹果汁", u"YL001", u"甲牌", drinks, u"饮料"_s, bottle, u"瓶"_s, 6},
        {u"橙汁", u"YL002", u"乙牌", drinks, u"饮料"_s, bottle, u"瓶"_s, 7},
        {u"O'Neil 红茶", u"YL003", u"甲牌", drinks, u"饮料"_s, bottle, u"瓶"_s, 15},
        {u"饼干", u"SP001", u"丙牌", food, u"食品"_s, bag, u"袋"_s, 2.5},
        {u"面包", u"SP002", u"", food, u"食品"_s, bag, u"袋"_s, 9},
        {u"糖果", u"SP003", u"丙牌", food, u"食品"_s, bag, u"袋"_s, 1.2},
        {u"纸巾", u"RY001", u"乙牌", daily, u"日用品"_s, bag, u"袋"_s, 3},
        {u"肥皂", u"RY002", u"", daily, u"日用品"_s, bag, u"袋"_s, 4.5},
    };
    // The order of the rows fixes each goods' position in d.goods, and build() refers to goods by
    // that position (5 is 糖果, 7 is 肥皂). New goods belong at the end.
    for (const Row &r : rows) {
        Goods g;
        g.name = QString::fromUtf16(r.name);
        g.code = QString::fromUtf16(r.code);
        // Spec and model are made from the code, for example YL001-规格 and YL001-M, so each differs
        // from goods to goods.
        g.spec = g.code + u"-规格"_s;
        g.model = g.code + u"-M"_s;
        g.brand = QString::fromUtf16(r.brand);
        g.typeId = r.type;
        g.typeName = r.typeName;
        g.unitName = r.unitName;
        g.salePrice = r.sale;
        g.id = insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, Brand, GoodsTypeID, "
                                        "GoodsUnitID, SalePrice, IsValid) Values (:n, :c, :s, :m, :b, :t, :u, :p, 1)"_s,
                                  u"GoodsID"_s,
                                  {{u":n"_s, g.name}, {u":c"_s, g.code}, {u":s"_s, g.spec}, {u":m"_s, g.model},
                                   {u":b"_s, g.brand}, {u":t"_s, r.type}, {u":u"_s, r.unit}, {u":p"_s, r.sale}});
        d.goods << g;
    }
}

// Customers and suppliers share the table CustomerInfo and are told apart by CustomerKind, 1 or 2.
// build() picks parties by position, so the order of the names counts.
void writeParties(Data &d)
{
    for (const QString &name : {u"张三商店"_s, u"李四超市"_s, u"王五"_s})
        d.customers << Party{insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) "
                                                      "Values (:n, 1)"_s, u"CustomerID"_s, {{u":n"_s, name}}), name};
    for (const QString &name : {u"华源食品厂"_s, u"东方饮料公司"_s})
        d.providers << Party{insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) "
                                                      "Values (:n, 2)"_s, u"CustomerID"_s, {{u":n"_s, name}}), name};
    for (const QString &name : {u"生产车间"_s, u"后勤部"_s})
        d.departments << Party{named(u"Insert Into DeptInfo (DeptName) Values (:n)"_s, u"DeptID"_s, name), name};
    for (const QString &name : {u"主仓"_s, u"分仓"_s})
        d.storages << Party{named(u"Insert Into StorageInfo (StorageName) Values (:n)"_s, u"StorageID"_s, name), name};
}

// Rounds to four decimals, as many as the longest price here has: 7 * 12.3456 + 3 * 8 + 3 * 4
// gives 122.4192 without a floating-point tail.
double money(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// Works out code, total and ids on its own copy of the bill and appends that copy at the end, so
// d.shipments holds what was stored.
void writeShipment(Data &d, ShipmentBill bill)
{
    // Keeps counting when build() runs again in the same process, so codes are not repeated but
    // also do not restart at CK-0001.
    static int serial = 0;
    bill.code = u"CK-%1"_s.arg(++serial, 4, 10, QChar(u'0'));
    double total = 0;
    // For the first bill this is 10 * 5 + 4 * 6.5 = 76, and its rebate of 90 leaves 68.4 to
    // receive.
    for (const OutLine &l : bill.lines)
        total += l.amount * l.unitPrice;
    // What the bill asks of the customer after its discount (none stored: full price).
    bill.shouldReceive = money(total * Data::rebateOf(bill) / 100.0);
    // The header has to go in first, as the lines need its key. A missing rebate is stored as
    // NULL, which keeps it apart from a stored 0 even though both mean full price.
    bill.id = insertReturningKey(
        db(),
        u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, StorageID, IsSent, IsCancelUpdate, "
        "CustomerID, CustomerName, Rebate, ShouldReceive, PaperCode, Manager, UserID) "
        "Values (:code, :type, :date, -99, :sent, 0, :cust, :name, :rebate, :should, :paper, :manager, 1)"_s,
        u"ShipmentBillID"_s,
        {{u":code"_s, bill.code}, {u":type"_s, bill.typeId}, {u":date"_s, DbDate::value(bill.date)},
         {u":sent"_s, bill.posted ? 1 : 0}, {u":cust"_s, bill.customerId}, {u":name"_s, bill.customerName},
         {u":rebate"_s, bill.rebate.isNull() ? QVariant(QMetaType(QMetaType::Double)) : bill.rebate},
         {u":should"_s, bill.shouldReceive}, {u":paper"_s, bill.paperCode}, {u":manager"_s, bill.manager}});
    // By reference, so the storage and the detail id end up in the copy that is kept.
    for (OutLine &l : bill.lines) {
        // A line without a storage goes to the first one, so writeParties() must have run.
        if (!l.storageId)
            l.storageId = d.storages[0].id;
        l.detailId = insertReturningKey(
            db(),
            u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice, StockPrice, "
            "StockPrice2, Remark) Values (:b, :g, :s, :a, :p, :sp, :sp2, :r)"_s,
            u"DetailID"_s,
            {{u":b"_s, bill.id}, {u":g"_s, l.goodsId}, {u":s"_s, l.storageId}, {u":a"_s, l.amount},
             {u":p"_s, l.unitPrice}, {u":sp"_s, l.stockPrice}, {u":sp2"_s, l.stockPrice2}, {u":r"_s, l.remark}});
    }
    d.shipments << bill;
}

// The counterpart for incoming bills, with its own RK- numbers. There is no discount: the amount
// to pay is the plain sum, for example 50 * 3.6 + 10 * 10 = 280.
void writeStockBill(Data &d, StockBill bill)
{
    static int serial = 0;
    bill.code = u"RK-%1"_s.arg(++serial, 4, 10, QChar(u'0'));
    double total = 0;
    for (const InLine &l : bill.lines)
        total += l.amount * l.unitPrice;
    bill.shouldPay = money(total);
    // ProviderID takes the id of whichever party the bill has, be it supplier, customer or
    // department. The party's name is kept in memory only.
    bill.id = insertReturningKey(
        db(),
        u"Insert Into StockBill (StockBillCode, StockTypeID, StockDate, StorageID, IsSent, IsCancelImport, ProviderID, "
        "ShouldPay, UserID) Values (:code, :type, :date, -99, :sent, 0, :prov, :should, 1)"_s,
        u"StockBillID"_s,
        {{u":code"_s, bill.code}, {u":type"_s, bill.typeId}, {u":date"_s, DbDate::value(bill.date)},
         {u":sent"_s, bill.posted ? 1 : 0}, {u":prov"_s, bill.providerId}, {u":should"_s, bill.shouldPay}});
    for (InLine &l : bill.lines) {
        if (!l.storageId)
            l.storageId = d.storages[0].id;
        l.detailId = insertReturningKey(db(),
                                        u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                                        "Values (:b, :g, :s, :a, :p)"_s,
                                        u"DetailID"_s,
                                        {{u":b"_s, bill.id}, {u":g"_s, l.goodsId}, {u":s"_s, l.storageId},
                                         {u":a"_s, l.amount}, {u":p"_s, l.unitPrice}});
    }
    d.stockBills << bill;
}

// A batch is a separate record of stock and does not follow from the bill line; build() writes
// both and has to keep them in step.
void writeBatch(Data &d, Batch b)
{
    if (!b.storageId)
        b.storageId = d.storages[0].id;
    // The bill and source batch become NULL when their id is 0. AddDate is midnight on the first
    // day of the report month for each batch, whatever the date of its bill.
    b.detailId = insertReturningKey(
        db(),
        u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, SubDetailID, AddDate) "
        "Values (:g, :s, :a, :r, :p, :b, :sub, :d)"_s,
        u"DetailID"_s,
        {{u":g"_s, b.goodsId}, {u":s"_s, b.storageId}, {u":a"_s, b.amount}, {u":r"_s, b.retain}, {u":p"_s, b.price},
         {u":b"_s, nullable(b.stockBillId)}, {u":sub"_s, nullable(b.subDetailId)},
         {u":d"_s, DbDate::value(QDateTime(MonthStart, QTime()))}});
    d.batches << b;
}

// One writer for both tables; receivable selects the table, its columns and its key. What was
// already paid is derived as should - balance: 200 with 50 open means 150 paid.
void writeAccount(QList<Account> &list, bool receivable, const Party &party, double should, double balance)
{
    Account a{0, party.id, party.name, should, balance};
    a.id = receivable
               ? insertReturningKey(db(), u"Insert Into AccountReceivable (CustomerID, CustomerName, ShouldReceive, "
                                          "RealReceive, Balance, HappenDate) Values (:p, :n, :s, :r, :b, :d)"_s,
                                    u"ReceivableID"_s,
                                    {{u":p"_s, party.id}, {u":n"_s, party.name}, {u":s"_s, should},
                                     {u":r"_s, should - balance}, {u":b"_s, balance},
                                     {u":d"_s, DbDate::value(QDateTime(MonthStart, QTime()))}})
               : insertReturningKey(db(), u"Insert Into AccountPayable (ProviderID, ProviderName, ShouldPay, RealPay, "
                                          "Balance, HappenDate) Values (:p, :n, :s, :r, :b, :d)"_s,
                                    u"PayableID"_s,
                                    {{u":p"_s, party.id}, {u":n"_s, party.name}, {u":s"_s, should},
                                     {u":r"_s, should - balance}, {u":b"_s, balance},
                                     {u":d"_s, DbDate::value(QDateTime(MonthStart, QTime()))}});
    list << a;
}

} // namespace

const Goods &Data::goodsById(int id) const
{
    for (const Goods &g : goods)
        if (g.id == id)
            return g;
    // Static, so that the reference returned for an unknown id stays valid after the call. Callers
    // get an empty Goods, not an error.
    static const Goods none;
    return none;
}

// The rebate is the percentage still to be paid: 90 means 90% of the price. Null and 0 both count
// as no discount and give 100.
double Data::rebateOf(const ShipmentBill &bill)
{
    const double r = bill.rebate.isNull() ? 0 : bill.rebate.toDouble();
    return r == 0 ? 100 : r;
}

// Pass false when the tables already exist. References from an earlier call show the new records
// afterwards.
const Data &build(bool withSchema)
{
    // Without this reset a second call would append to the old lists, and the positions used below
    // would point at goods of the earlier run.
    g_data = Data();
    Data &d = g_data;
    if (withSchema)
        createFullDatabase(db());
    // Goods and parties come before all else: the bills need their ids, and the party references
    // taken below stay valid because those lists do not grow any more.
    writeGoods(d);
    writeParties(d);
    const auto g = [&d](int i) { return d.goods[i].id; };
    const Party &zhang = d.customers[0], &li = d.customers[1], &wang = d.customers[2];
    const Party &huayuan = d.providers[0], &dongfang = d.providers[1];
    const Party &workshop = d.departments[0], &office = d.departments[1];
    const int main = d.storages[0].id, branch = d.storages[1].id;

    // Stock-in bills of every kind, posted and not.
    const auto stockIn = [&d](int type, bool posted, QDateTime date, const Party &party, QList<InLine> lines) {
        // Line fields run detail id, goods, storage, amount, price; the id is 0 until the writer
        // fills it in.
        StockBill b;
        b.typeId = type;
        b.posted = posted;
        b.date = date;
        b.providerId = party.id;
        b.partyName = party.name;
        b.lines = lines;
        writeStockBill(d, b);
        return d.stockBills.last().id;
    };
    // Before the report month, yet its batches still hold stock in March. The ids of four bills
    // are kept because the batches below name the bill they came from.
    const int buyFeb = stockIn(1, true, at(2, 10), huayuan, {{0, g(0), main, 50, 3.6}, {0, g(2), main, 10, 10}});
    const int buyMar = stockIn(1, true, at(3, 2), dongfang, {{0, g(0), main, 100, 3}, {0, g(1), main, 40, 4}});
    // Unposted, like two more below, so a report that forgets the posted flag shows too much.
    stockIn(1, false, at(3, 3), dongfang, {{0, g(2), main, 5, 10}});
    stockIn(2, true, at(3, 12), zhang, {{0, g(0), main, 1, 5}});
    const int made = stockIn(3, true, at(3, 13), workshop, {{0, g(4), main, 20, 6}});
    stockIn(3, false, at(3, 13, 9, 30), workshop, {{0, g(4), main, 3, 6.5}});
    stockIn(4, true, at(3, 14), office, {{0, g(4), main, 1, 7}});
    const int borrowed = stockIn(5, true, at(3, 15), li, {{0, g(3), main, 30, 1.2}});
    // Late on the last day of the month: a range that ends at midnight on 31 March would lose it.
    // The next bill, at midnight on 1 April, must stay out.
    stockIn(6, true, at(3, 31, 17, 45), zhang, {{0, g(1), main, 1, 6}});
    stockIn(6, false, at(4, 1), zhang, {{0, g(1), main, 2, 6}});

    // The batches those bills received; the production batch was partly moved to the branch
    // storage, whose copy keeps the bill's id and names the batch it came from.
    writeBatch(d, {0, g(0), main, 50, 10, 3.6, buyFeb});
    // The amounts left are written by hand. Nothing subtracts the shipments below, so changing a
    // shipment does not change them.
    writeBatch(d, {0, g(2), main, 10, 3, 10, buyFeb});
    writeBatch(d, {0, g(0), main, 100, 84, 3, buyMar});
    writeBatch(d, {0, g(1), main, 40, 31, 4, buyMar});
    writeBatch(d, {0, g(4), main, 20, 9, 6, made});
    // Takes the id of the batch written just before it, so these two lines must stay together and
    // in this order.
    writeBatch(d, {0, g(4), branch, 5, 5, 6, made, d.batches.last().detailId});
    writeBatch(d, {0, g(3), main, 30, 5, 1.2, borrowed});
    writeBatch(d, {0, g(2), main, 0, 0, 99, 0}); // an emptied row: no weight in any average

    // Shipments of every kind; the sales carry every form of discount (90, none stored, 0, 100).
    const auto out = [&d](int type, bool posted, QDateTime date, const Party &party, QVariant rebate,
                          QList<OutLine> lines, const QString &paper = {}, const QString &manager = {}) {
        // Line fields run detail id, goods, storage, amount, price, the two cost prices and a
        // remark. The party may be a customer, a supplier or a department, and its id goes into
        // CustomerID in each case.
        ShipmentBill b;
        b.typeId = type;
        b.posted = posted;
        b.date = date;
        b.customerId = party.id;
        b.customerName = party.name;
        b.rebate = rebate;
        b.lines = lines;
        b.paperCode = paper;
        b.manager = manager;
        writeShipment(d, b);
    };
    // A typed null, which is not the same as the 0.0 used for other bills.
    const QVariant none(QMetaType(QMetaType::Double));
    // Its first line is the one place where the two cost prices differ (3.2 and 3.3), so it shows
    // which of them a report uses.
    out(2, true, at(3, 5), zhang, 90.0,
        {{0, g(0), main, 10, 5, 3.2, 3.3, u"首单"_s}, {0, g(1), main, 4, 6.5, 4, 4}}, u"ZS-01"_s, u"赵经理"_s);
    // The stored rebate of 0 must read as full price, 5 * 5.2 + 20 * 2 = 66; taken literally it
    // would bring the bill to 0.
    out(2, true, at(3, 5, 14, 20), li, 0.0, {{0, g(0), main, 5, 5.2, 3, 3}, {0, g(3), main, 20, 2, 1.2, 1.2}},
        u"LS-01"_s, u"钱经理"_s);
    out(2, true, at(3, 20), zhang, none,
        {{0, g(2), main, 7, 12.3456, 10, 10}, {0, g(4), main, 3, 8, 6, 6}, {0, g(7), main, 3, 4, 2, 2}}, u"ZS-02"_s,
        u"赵经理"_s);
    // Takes back the 3 soaps sold on 20 March, so that goods has sales in the month but a quantity
    // of 0. The bill still totals -12 + 12 + 5 = 5.
    out(2, true, at(3, 31, 18, 0), wang, 100.0,
        {{0, g(7), main, -3, 4, 2, 2, u"退回"_s}, {0, g(1), branch, 2, 6, 4, 4}, {0, g(0), main, 1, 5, 3, 3}});
    // Unposted and large: 100 bottles would stand out at once in a sum that wrongly includes them.
    out(2, false, at(3, 10), zhang, 100.0, {{0, g(0), main, 100, 5, 3, 3}, {0, g(5), main, 5, 1, 0.5, 0.5}});
    // One minute before March begins; together with the bill at midnight on 1 April it brackets
    // the month from both sides.
    out(2, true, at(2, 28, 23, 59), li, 100.0, {{0, g(0), main, 50, 4, 3.6, 3.6}, {0, g(3), main, 1, 2, 1.2, 1.2}});
    out(2, true, at(4, 1), li, 100.0, {{0, g(1), main, 9, 6, 4, 4}});
    // A gift: nothing to receive but a cost of 4, so the line has a loss and no revenue to take a
    // percentage of.
    out(2, true, at(3, 16), li, 0.0, {{0, g(1), main, 1, 0, 4, 4, u"赠品"_s}});
    out(1, true, at(3, 6), huayuan, 100.0, {{0, g(3), main, 2, 1.5, 1.2, 1.2}});
    out(3, true, at(3, 7), workshop, 100.0, {{0, g(4), main, 4, 7, 6, 6}});
    out(3, false, at(3, 8), workshop, 100.0, {{0, g(4), main, 1, 7, 6, 6}});
    out(3, true, at(3, 31, 16, 0), office, 100.0, {{0, g(0), main, 2, 5, 3, 3}});
    out(4, true, at(3, 9), li, 100.0, {{0, g(1), main, 1, 6, 4, 4}});
    out(5, true, at(3, 11), li, 100.0, {{0, g(3), main, 1, 2, 1.2, 1.2}});
    out(5, false, at(3, 12), li, 100.0, {{0, g(3), main, 1, 2, 1.2, 1.2}});

    // Receivables: 王五 has settled everything; payables: 东方饮料公司 has.
    writeAccount(d.receivables, true, zhang, 60, 0);
    // The same customer has one settled and one open entry, so a total per customer is 100 owed in
    // all with 40 still open.
    writeAccount(d.receivables, true, zhang, 40, 40);
    writeAccount(d.receivables, true, li, 50, 50);
    writeAccount(d.receivables, true, wang, 30, 0);
    writeAccount(d.payables, false, huayuan, 200, 50);
    // A negative balance: 25 was paid on 20. Together with the entry above, the supplier is still
    // owed 50 - 5 = 45.
    writeAccount(d.payables, false, huayuan, 20, -5);
    writeAccount(d.payables, false, dongfang, 80, 0);
    return d;
}

// Gives the records of the latest build() without touching the database; before the first build()
// the lists are empty.
const Data &data()
{
    return g_data;
}

}
