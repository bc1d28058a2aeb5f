/*
 * Describes nine sales and customer reports as data (SQL text, filter boxes, computed expressions,
 * columns and callbacks) and hands them out through salesReports(). Building a declaration runs no
 * query; the database is reached only from callbacks that are given a connection. The parts are
 * tied together by name: filters use the table aliases of the statement whose {where} they fill,
 * computed expressions read a result row as R, and columns, sort order and export use its field
 * names. The daily, monthly and summary reports prepare stored discounts with normaliseRebates,
 * and the monthly one gets its dates from closingPeriod.
 */
#include "client/data/reports/salesreports.h"
#include "client/data/reports/reportparts.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Reports {

namespace {

using Kind = ReportFilter::Kind;
using Test = ReportFilter::Test;
using Start = ReportFilter::Start;
using Total = ReportColumn::Total;

// A figure of the report whose field name is also a goods field: the user's caption for that
// goods field must not replace it.
ReportColumn keptCol(const QString &field, const QString &caption, int width = 90)
{
    ReportColumn c{field, caption, width};
    c.keepCaption = true;
    return c;
}

// Shared by the detail lists of the sales summary and the category summary. Both detail statements
// have to deliver these field names, so an alias renamed in one of them, such as Price or
// TotalPrice, must be changed here and in the other as well. Only the caption of the price differs
// between the two.
QList<ReportColumn> detailLineColumns(const QString &priceCaption)
{
    return {ReportColumn{u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption},
            ReportColumn{u"GoodCode"_s, u"商品编码"_s, 90},
            ReportColumn{u"Spec"_s, u"商品规格"_s, 90},
            ReportColumn{u"Model"_s, u"商品型号"_s, 90},
            ReportColumn{u"GoodsUnitName"_s, u"单位"_s, 50},
            ReportColumn{u"ShipmentDate"_s, u"出库日期"_s, 90, Total::None, false, false, u"date"_s},
            ReportColumn{u"Amount"_s, u"数量"_s, 70, Total::Sum},
            ReportColumn{u"Price"_s, priceCaption, 80},
            ReportColumn{u"TotalPrice"_s, u"总价"_s, 90, Total::Sum},
            ReportColumn{u"Remark"_s, u"备注"_s, 150}};
}

// Rows of sold goods name their goods by these columns.
const QString GoodsJoin = u") A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                          "Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID)"_s;

// ---- 销售日报 ----------------------------------------------------------------------------

ReportDeclaration saleDaily()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportSaleDaily"_s;
    r.caption = u"销售日报"_s;
    r.command = u"salesDaily"_s;
    r.reportType = 9;
    r.twoType = 1;
    r.kindName = u"销售日报表"_s;
    r.printTitle = u"销售日报表"_s;
    // The condition goes into the inner query, where T1 is the shipment bill. It could not name A,
    // B or C, which exist only outside the grouping.
    ReportFilter day = dateBox(u"报表日期"_s, u":day"_s, Test::Day, u"T1.ShipmentDate"_s, Start::Today);
    day.requiredMessage = u"请选择报表日期!"_s;
    r.filters = {day};
    // The two parentheses opened after From are closed by GoodsJoin, so the two texts fit only
    // together. AvePrice is weighted by quantity and taken after discount: 2 pieces at 10 with
    // Rebate 90 and 1 piece at 12 with Rebate 100 give (9*2+12*1)/3 = 10. NullIf turns a quantity
    // sum of 0 into no average instead of a division by zero. Rebate is used as stored, so a 0
    // would count the line as free; the prepare step sets such bills to 100 first.
    r.statement = u"Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsUnitName,A.* From (("
                  "Select T2.GoodsID,Sum(T2.Amount) As Amount,"
                  "Sum((T2.UnitPrice*T1.Rebate/100)*T2.Amount)/NullIf(Sum(T2.Amount),0) As AvePrice "
                  "From ShipmentBill T1,ShipmentDetail T2 Where T1.ShipmentBillID=T2.ShipmentBillID "
                  "And T1.ShipmentTypeID=2 And T1.IsSent=1{where} Group By T2.GoodsID"_s
                  + GoodsJoin;
    // A quantity or average that is 0 or null fails the test, and the amount stays null rather
    // than 0.
    r.computed = {{u"TotalMoney"_s, u"Case When R.Amount<>0 And R.AvePrice<>0 Then R.Amount*R.AvePrice End"_s}};
    r.columns = {col(u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption),
                 col(u"GoodCode"_s, u"商品编码"_s),
                 col(u"Spec"_s, u"商品规格"_s),
                 hiddenCol(u"Model"_s, u"商品型号"_s),
                 col(u"GoodsUnitName"_s, u"商品单位名称"_s, 80),
                 col(u"Amount"_s, u"销售数量"_s, 80, Total::Sum),
                 col(u"AvePrice"_s, u"销售均价"_s, 80),
                 col(u"TotalMoney"_s, u"销售金额"_s, 90, Total::Sum)};
    r.orderBy = u"GoodsID"_s;
    // The inner query groups by GoodsID, so the key occurs once in the result.
    r.keyField = u"GoodsID"_s;
    // Passing false covers bills with nothing to receive as well, because the statement multiplies
    // by Rebate without a fallback.
    r.prepare = [](const QSqlDatabase &db) { normaliseRebates(db, false); };
    r.subtitle = [](const ReportValues &v) { return dayText(v.value(u"报表日期"_s)); };
    r.exportTitle = [](const ReportValues &v) { return u"销售日报("_s + dayText(v.value(u"报表日期"_s)) + u')'; };
    // The export is not bound to what the list shows: Model is offered here although its column is
    // hidden.
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"Model"_s, u"商品型号"_s}, {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"销售数量"_s},
                      {u"AvePrice"_s, u"销售均价"_s}, {u"TotalMoney"_s, u"销售总金额"_s}};
    return r;
}

// ---- 销售月报 ----------------------------------------------------------------------------

ReportDeclaration saleMonth()
{
    // Starts from a copy of the daily report, so the prepare step, computed amount, columns, sort
    // order, key and export fields carry over. A change to any of these in saleDaily() reaches the
    // monthly report too, unless it is set again below.
    ReportDeclaration r = saleDaily();
    r.name = u"Fm_ReportSaleMonth"_s;
    r.caption = u"销售月报"_s;
    r.command = u"salesMonthly"_s;
    r.twoType = 2;
    r.kindName = u"销售月报表"_s;
    r.printTitle = u"销售月报表"_s;

    const ReportFilter year = yearBox(u"报表年份"_s, u":year"_s, 2006);
    const ReportFilter month = monthBox(u"报表月份"_s, u":month"_s);
    ReportFilter closing;
    closing.caption = u"结帐日"_s;
    closing.kind = Kind::Choice;
    closing.placeholder = u":closingDay"_s;
    closing.start = Start::Initial;
    closing.initial = u"0"_s;
    closing.choices = [](const QSqlDatabase &, const QDate &) {
        QList<ReportChoice> days;
        // The list stops at 28 because every month has that day, so closingPeriod can build a
        // valid date from each choice in any month.
        for (int d = 1; d <= 28; ++d)
            days.append({QString::number(d) + u"号"_s, QString::number(d)});
        // The stored value 0 lies outside 1 to 28, which closingPeriod takes as the whole calendar
        // month. It is also the initial value of the box.
        days.append({u"最后一天"_s, u"0"_s});
        return days;
    };
    closing.settingsKey = u"System/ClosingDay"_s;
    closing.width = 80;
    // Replaces the single day box of the daily report. The statement below has no {where}: these
    // three values do not test a column each but are turned into one date range in bindExtra.
    r.filters = {year, month, closing};

    // The average is the undiscounted one, over a period that ends before its last bound.
    r.statement = u"Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsUnitName,A.* From (("
                  "Select T2.GoodsID,Sum(T2.Amount) As Amount,"
                  "Sum(T2.Amount*T2.UnitPrice)/NullIf(Sum(T2.Amount),0) As AvePrice "
                  "From ShipmentBill T1,ShipmentDetail T2 Where T1.ShipmentBillID=T2.ShipmentBillID "
                  "And T1.ShipmentTypeID=2 And T1.IsSent=1 "
                  "And T1.ShipmentDate >= :periodStart And T1.ShipmentDate < :periodEnd Group By T2.GoodsID"_s
                  + GoodsJoin;
    // The values are looked up by filter caption, so a caption changed above must be changed here
    // and in yearMonth too. The end is bound as an exclusive bound: with an end of 26 March, a
    // bill dated 25 March at 18:30 still counts and one dated 26 March does not.
    r.bindExtra = [](ListQuery &query, const ReportValues &v) {
        const auto [start, end] = closingPeriod(v.value(u"报表年份"_s).toInt(), v.value(u"报表月份"_s).toInt(),
                                                v.value(u"结帐日"_s).toInt());
        query.bind(u":periodStart"_s, DbDate::value(start));
        query.bind(u":periodEnd"_s, DbDate::value(end));
    };
    // Reaches the column by its position in the list built by saleDaily(). A column inserted
    // before it, or a new order there, would unhide a different one.
    r.columns[3].hidden = false; // 商品型号 is shown here
    const auto yearMonth = [](const ReportValues &v) {
        return v.value(u"报表年份"_s).toString() + u"年"_s + v.value(u"报表月份"_s).toString() + u"月"_s;
    };
    r.subtitle = yearMonth;
    // yearMonth is captured by copy because the declaration, and this callback with it, outlives
    // the function.
    r.exportTitle = [yearMonth](const ReportValues &v) { return u"销售月报("_s + yearMonth(v) + u')'; };
    return r;
}

// ---- 销售汇总表 --------------------------------------------------------------------------

ReportDeclaration saleCol()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportSaleCol"_s;
    r.caption = u"销售汇总表"_s;
    r.command = u"salesSummary"_s;
    r.reportType = 9;
    r.twoType = 3;
    r.kindName = u"销售汇总表"_s;
    r.printTitle = u"销售汇总表"_s;
    // The aliases are the reverse of the daily report: here T2 is the bill and T1 its lines, so
    // the date test has to name T2.
    r.filters = periodBoxes(u"T2.ShipmentDate"_s, Start::MonthStart, Start::Today);
    // The cost price is the average purchase price of all batches of the goods.
    r.statement = u"Select A.GoodsID,B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,"
                  "E.AvePrice As StockPrice,A.AvePrice As Price,D.GoodsUnitName,B.SalePrice From (((("
                  "Select T1.GoodsID,Sum(T1.Amount) As Amount,"
                  "Sum(T1.Amount*T1.UnitPrice)/NullIf(Sum(T1.Amount),0) As AvePrice "
                  "From ShipmentDetail T1,ShipmentBill T2 Where T1.ShipmentBillID=T2.ShipmentBillID "
                  "And T2.IsSent=1 And T2.ShipmentTypeID=2{where} Group By T1.GoodsID) A "
                  "Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                  "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
                  "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
                  "Left Join (Select GoodsID,Sum(Amount*Price)/NullIf(Sum(Amount),0) As AvePrice "
                  "From GoodsStockDetail Where Amount<>0 Group By GoodsID) E On (A.GoodsID=E.GoodsID)"_s;
    // Price is the average sale price and StockPrice the average cost, so 5 pieces sold at 12 with
    // a cost of 9 give a TotalPrice of 60 and a Gain of (12-9)*5 = 15. Goods without any stock
    // batch of non-zero quantity have a null StockPrice from the left join, and their Gain is then
    // null, not the full sale amount.
    r.computed = {{u"TotalPrice"_s, u"R.Price*R.Amount"_s},
                  {u"Gain"_s, u"(R.Price-R.StockPrice)*R.Amount"_s}};
    r.columns = {col(u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption),
                 col(u"GoodCode"_s, u"商品编码"_s),
                 col(u"Spec"_s, u"商品规格"_s),
                 col(u"Model"_s, u"商品型号"_s),
                 col(u"GoodsUnitName"_s, u"单位"_s, 60),
                 col(u"Amount"_s, u"销售数量"_s, 80, Total::Sum),
                 keptCol(u"StockPrice"_s, u"成本价"_s, 80),
                 col(u"Price"_s, u"平均售价"_s, 80),
                 col(u"TotalPrice"_s, u"总金额"_s, 90, Total::Sum),
                 col(u"Gain"_s, u"利润"_s, 90, Total::Sum)};
    r.orderBy = u"GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    // With true, bills whose ShouldReceive is 0 or less keep their stored discount. The detail
    // statement therefore still has to treat 0 or null as full price by itself.
    r.prepare = [](const QSqlDatabase &db) { normaliseRebates(db, true); };
    // The posted stock-out lines of the current goods in the period searched.
    r.detailCaption = u"销售明细"_s;
    // :key stands for the GoodsID of the row, and detailPeriod supplies the two date bounds, of
    // which the upper one is exclusive. Each line is priced with the discount of its bill: 3
    // pieces at 50 with Rebate 80 show 40 and 120, while Rebate 0 or null becomes 100 and shows 50
    // and 150. Testing E.IsSent in Where also drops lines that have no bill, despite the left
    // join. DetailID settles the order of lines with the same date.
    r.detailStatement =
        u"Select B.GoodsName,B.GoodCode,B.Spec,B.Model,A.Amount,"
        "A.UnitPrice*Coalesce(NullIf(E.Rebate,0),100)/100 As Price,"
        "(Case When A.Amount<>0 And A.UnitPrice<>0 Then A.Amount*A.UnitPrice*Coalesce(NullIf(E.Rebate,0),100)/100 End) "
        "As TotalPrice,A.DetailID,A.Remark,D.GoodsUnitName,E.ShipmentDate "
        "From ((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
        "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
        "Left Join ShipmentBill E On (A.ShipmentBillID=E.ShipmentBillID) "
        "Where E.IsSent=1 And A.GoodsID=:key And E.ShipmentDate>=:detailFrom And E.ShipmentDate<:detailTo "
        "Order By E.ShipmentDate, A.DetailID"_s;
    r.detailColumns = detailLineColumns(u"单价"_s);
    r.detailValues = detailPeriod;
    r.subtitle = periodText;
    r.exportTitle = [](const ReportValues &) { return u"销售汇总"_s; };
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"Model"_s, u"商品型号"_s}, {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"销售数量"_s},
                      {u"StockPrice"_s, u"成本价"_s}, {u"Price"_s, u"平均售价"_s}, {u"TotalPrice"_s, u"总金额"_s},
                      {u"Gain"_s, u"利润"_s}};
    return r;
}

// ---- 销售明细 ----------------------------------------------------------------------------

ReportDeclaration saleDetail()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportSaleDetail"_s;
    r.caption = u"销售明细"_s;
    r.command = u"salesDetail"_s;
    r.reportType = 9;
    r.twoType = 4;
    r.kindName = u"销售明细表"_s;
    r.printTitle = u"销售明细表"_s;
    // This statement has no grouping and {where} stands in its outer Where, so the filters can
    // name any joined table: B for the goods and E for the bill.
    r.filters = periodBoxes(u"E.ShipmentDate"_s, Start::Empty, Start::Empty);
    ReportFilter brand = textBox(u"品牌"_s, u":brand"_s, u"B.Brand"_s, 90);
    // Built as a text box to get the condition on B.Brand, then turned into a choice box. Because
    // it stays editable, a brand can be typed as well as picked.
    brand.kind = Kind::Choice;
    brand.editable = true;
    brand.choices = [](const QSqlDatabase &db, const QDate &) {
        // The first entry is blank, so the user can go back to no brand. The query leaves out null
        // and empty brands, which would otherwise add a second blank line.
        QList<ReportChoice> brands{{QString(), QString()}};
        QSqlQuery q = runForward(db, u"Select Distinct Brand From GoodsInfo Where Brand Is Not Null And Brand<>'' "
                                     "Order By Brand"_s);
        while (q.next())
            brands.append({q.value(0).toString(), q.value(0).toString()});
        return brands;
    };
    r.filters << textBox(u"商品名称"_s, u":goodsName"_s, u"B.GoodsName"_s)
              << textBox(u"客户名称"_s, u":customerName"_s, u"E.CustomerName"_s)
              << brand
              << textBox(u"商品编码"_s, u":goodCode"_s, u"B.GoodCode"_s, 90)
              << textBox(u"原始单号"_s, u":paperCode"_s, u"E.PaperCode"_s, 90)
              << textBox(u"经办人"_s, u":manager"_s, u"E.Manager"_s, 70)
              << textBox(u"出库单号"_s, u":billCode"_s, u"E.ShipmentBillCode"_s, 90);
    // Gives one row per shipment line, keyed by DetailID. The left joins keep a line whose goods,
    // type, unit or storage is not found, with nulls in those fields; a line without a posted bill
    // is dropped by the test on E.IsSent.
    r.statement = u"Select B.GoodsName,B.GoodCode,B.Brand,B.Spec,B.Model,C.GoodsTypeName,A.Amount,A.StockPrice,"
                  "A.StockPrice2,A.UnitPrice As Price,A.DetailID,A.Remark,D.GoodsUnitName,E.ShipmentDate,"
                  "E.CustomerName,E.Rebate,E.PaperCode,E.Manager,E.ShipmentBillCode,F.StorageName "
                  "From ((((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                  "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
                  "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
                  "Left Join StorageInfo F On (A.StorageID=F.StorageID)) "
                  "Left Join ShipmentBill E On (A.ShipmentBillID=E.ShipmentBillID) Where E.IsSent=1{where}"_s;
    // A discount of 0 (or none) is full price; the discounted price is kept to 3 decimals.
    const QString rebatePrice = u"Round(Cast(R.Price*Coalesce(NullIf(R.Rebate,0),100)/100 As Numeric),3)"_s;
    // The rounded price is spelled out in all three discounted figures, so total and gain are
    // worked out from the very price shown. With Price 12.34, Rebate 87, Amount 10 and StockPrice2
    // 8, the price 10.7358 becomes 10.736, the total 107.36 and the gain 27.36. The cast is needed
    // because PostgreSQL rounds to a number of decimals only for Numeric. TotalPrice and Gain
    // leave the discount out.
    r.computed = {{u"TotalPrice"_s, u"R.Price*R.Amount"_s},
                  {u"Gain"_s, u"(R.Price-R.StockPrice2)*R.Amount"_s},
                  {u"RebatePrice"_s, rebatePrice},
                  {u"RebateTotalPrice"_s, rebatePrice + u"*R.Amount"_s},
                  {u"RebateGain"_s, u"("_s + rebatePrice + u"-R.StockPrice2)*R.Amount"_s}};
    const ReportColumn cost = keptCol(u"StockPrice2"_s, u"成本价"_s, 80);
    r.columns = goodsColumns(false)
        + QList<ReportColumn>{col(u"CustomerName"_s, u"客户名称"_s, 120),
                              ReportColumn{u"ShipmentDate"_s, u"销售日期"_s, 90, Total::None, false, false, u"date"_s},
                              col(u"StorageName"_s, u"出货仓库"_s, 80),
                              col(u"Amount"_s, u"数量"_s, 70, Total::Sum),
                              cost,
                              col(u"RebatePrice"_s, u"售价"_s, 80),
                              col(u"RebateTotalPrice"_s, u"总价"_s, 90, Total::Sum),
                              col(u"RebateGain"_s, u"利润"_s, 90, Total::Sum),
                              col(u"ShipmentBillCode"_s, u"出库单号"_s, 110),
                              col(u"PaperCode"_s, u"原始单号"_s, 90),
                              col(u"Remark"_s, u"备注"_s, 120),
                              col(u"Manager"_s, u"经办人"_s, 70),
                              hiddenCol(u"Model"_s, u"商品型号"_s),
                              // What the export offers: the undiscounted figures.
                              hiddenCol(u"StockPrice"_s, u"成本价(出库)"_s),
                              hiddenCol(u"Price"_s, u"原价"_s),
                              hiddenCol(u"TotalPrice"_s, u"原价总价"_s),
                              hiddenCol(u"Gain"_s, u"原价利润"_s)};
    // Lines of the same date follow their DetailID, which keeps their order the same from one
    // search to the next.
    r.orderBy = u"ShipmentDate, DetailID"_s;
    r.keyField = u"DetailID"_s;
    r.subtitle = periodText;
    r.exportTitle = [](const ReportValues &) { return u"销售明细"_s; };
    // Some captions match the list but stand for other fields: 售价 is Price here and RebatePrice on
    // screen. For a unit price of 100 with discount 90, the list shows 90 and the export gives
    // 100.
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"GoodsUnitName"_s, u"单位"_s}, {u"CustomerName"_s, u"客户名称"_s}, {u"Amount"_s, u"数量"_s},
                      {u"StockPrice"_s, u"成本价"_s}, {u"Price"_s, u"售价"_s}, {u"TotalPrice"_s, u"总价"_s},
                      {u"Gain"_s, u"利润"_s}, {u"Remark"_s, u"备注"_s}};
    return r;
}

// ---- 商品销售排行榜 and 滞销商品排行 -----------------------------------------------------

const QString RankingColumnsSelect = u"Select T2.GoodsName,T2.GoodCode,T2.Spec,T2.Model,T3.GoodsUnitName,T1.GoodsID,"
                                     "T1.Amount,T1.SalePrice,T1.TotalMoney From (("_s;
// Closes the two parentheses that RankingColumnsSelect opens, so a ranking query has to be placed
// between the two. That inner query must deliver GoodsID, Amount, SalePrice and TotalMoney under
// these names; goods texts and unit are added here. The left joins keep goods that are no longer
// in the catalogue.
const QString RankingJoin = u") T1 Left Join GoodsInfo T2 On (T1.GoodsID=T2.GoodsID)) "
                            "Left Join GoodsUnit T3 On (T2.GoodsUnitID=T3.GoodsUnitID)"_s;

QList<ReportColumn> rankingColumns()
{
    return {col(u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption),
            col(u"GoodCode"_s, u"商品编码"_s),
            col(u"Spec"_s, u"商品规格"_s),
            col(u"GoodsUnitName"_s, u"商品单位"_s, 60),
            col(u"Amount"_s, u"销售数量"_s, 80, Total::Sum),
            // The average price sold at, not the goods' preset price of the same field name.
            keptCol(u"SalePrice"_s, u"销售均价"_s, 80),
            col(u"TotalMoney"_s, u"销售金额"_s, 90, Total::Sum)};
}

QList<QPair<QString, QString>> rankingExport()
{
    return {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
            {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"销售数量"_s}, {u"SalePrice"_s, u"销售均价"_s},
            {u"TotalMoney"_s, u"销售金额"_s}};
}

// Needs no prepare step, since the discount fallback is part of the statement. Sales of 3 pieces
// at 20 with no discount stored and 2 pieces at 10 with Rebate 50 give a TotalMoney of 60+10 = 70
// and a SalePrice of 70/5 = 14. Lines with quantity 0 are left out before grouping.
ReportDeclaration saleTop()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportSaleTop"_s;
    r.caption = u"商品销售排行榜"_s;
    r.command = u"goodsSalesRanking"_s;
    r.printTitle = u"商品销售排行表"_s;
    r.filters = periodBoxes(u"A.ShipmentDate"_s, Start::MonthStart, Start::Today);
    // A bill without a stored discount sells at full price here too, whether or not a
    // report that stores 100 for it has run yet (it would otherwise count as given away).
    r.statement = RankingColumnsSelect
                  + u"Select B.GoodsID,Sum(B.Amount) As Amount,"
                    "Sum(B.Amount*(B.UnitPrice*Coalesce(NullIf(A.Rebate,0),100)/100))/NullIf(Sum(B.Amount),0) As SalePrice,"
                    "Sum(B.Amount*(B.UnitPrice*Coalesce(NullIf(A.Rebate,0),100)/100)) As TotalMoney "
                    "From ShipmentBill A,ShipmentDetail B "
                    "Where B.Amount<>0 And A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1 And A.ShipmentTypeID=2"
                    "{where} Group By B.GoodsID"_s
                  + RankingJoin;
    r.columns = rankingColumns();
    // Best sellers by money come first; GoodsID gives goods with equal money a fixed order.
    r.orderBy = u"TotalMoney Desc, GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    r.subtitle = periodText;
    r.exportTitle = [](const ReportValues &) { return u"商品销售排行榜"_s; };
    r.exportFields = rankingExport();
    return r;
}

ReportDeclaration unSalableGoods()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportUnSalableGoods"_s;
    r.caption = u"滞销商品排行"_s;
    r.command = u"unsalableRanking"_s;
    r.printTitle = u"滞销商品排行榜"_s;
    // The period narrows only the first half of the union, where A is the bill. The second half
    // looks for a posted shipment of any date, so goods found in the first half cannot come up
    // again there, and Union All yields no duplicates.
    r.filters = periodBoxes(u"A.ShipmentDate"_s, Start::MonthStart, Start::Today);
    // Has no column of its own to test: the limit applies to a sum, which Where cannot see, so the
    // statement names :below itself in Having. The comparison is strict, so with the initial 5 a
    // goods that sold 4 is listed and one that sold 5 is not.
    ReportFilter below;
    below.caption = u"销售数量小于"_s;
    below.kind = Kind::Number;
    below.placeholder = u":below"_s;
    below.start = Start::Initial;
    below.initial = 5;
    below.width = 60;
    below.requiredMessage = u"请输入销售数量!"_s;
    r.filters << below;
    // The goods sold below the threshold in the period, and every goods that stands on no
    // posted shipment at all (with quantity 0 and no price).
    r.statement = RankingColumnsSelect
                  + u"Select B.GoodsID,Sum(B.Amount) As Amount,"
                    "Sum(B.Amount*B.UnitPrice)/NullIf(Sum(B.Amount),0) As SalePrice,"
                    "Sum(B.Amount*B.UnitPrice) As TotalMoney From ShipmentBill A,ShipmentDetail B "
                    "Where B.Amount<>0 And A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1 And A.ShipmentTypeID=2"
                    "{where} Group By B.GoodsID Having Sum(B.Amount) < :below "
                    "Union All Select G.GoodsID,0,Null,Null From GoodsInfo G Where Not Exists ("
                    "Select 1 From ShipmentDetail D,ShipmentBill S Where D.GoodsID=G.GoodsID "
                    "And D.ShipmentBillID=S.ShipmentBillID And S.IsSent=1)"_s
                  + RankingJoin;
    r.columns = rankingColumns();
    // Goods closest to the limit come first, and those without any posted shipment follow with
    // their quantity of 0.
    r.orderBy = u"Amount Desc, GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    // The shortest form prints the limit without padding, so 5 appears as 5 and 2.5 as 2.5.
    r.subtitle = [](const ReportValues &v) {
        return periodText(v) + u"销售数据小于"_s
               + QString::number(v.value(u"销售数量小于"_s).toDouble(), 'g', QLocale::FloatingPointShortest);
    };
    r.exportTitle = [](const ReportValues &) { return u"滞销商品排行榜"_s; };
    r.exportFields = rankingExport();
    return r;
}

// ---- 销售分类汇总表 ----------------------------------------------------------------------

ReportDeclaration saleTypeStat()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportSaleTypeStat"_s;
    r.caption = u"销售分类汇总表"_s;
    r.command = u"salesByCategory"_s;
    r.printTitle = u"销售分类汇总表"_s;
    // The period is applied inside the inner query, before the sums per goods. Two goods of one
    // category with 3 pieces at 10 and 2 pieces at 20 then give an Amount of 5 and a TotalPrice of
    // 70. Max() merely picks the category name, which is not part of the grouping. Goods without a
    // matching category fall out through the inner joins and count in no row.
    r.filters = periodBoxes(u"T2.ShipmentDate"_s, Start::MonthStart, Start::Today);
    // Posted bills only, as every other sales report counts them.
    // The lines are summed per goods first, so the catalogue is joined once per goods rather
    // than once per line.
    r.statement = u"Select T3.GoodsTypeID,Max(T4.GoodsTypeName) As GoodsTypeName,Sum(A.Amount) As Amount,"
                  "Sum(A.TotalPrice) As TotalPrice From (Select T1.GoodsID,Sum(T1.Amount) As Amount,"
                  "Sum(T1.Amount*T1.UnitPrice) As TotalPrice From ShipmentDetail T1,ShipmentBill T2 "
                  "Where T1.ShipmentBillID=T2.ShipmentBillID And T2.ShipmentTypeID=2 And T2.IsSent=1{where} "
                  "Group By T1.GoodsID) A,GoodsInfo T3,GoodsType T4 "
                  "Where A.GoodsID=T3.GoodsID And T3.GoodsTypeID=T4.GoodsTypeID Group By T3.GoodsTypeID"_s;
    r.computed = {{u"Percent"_s, percentOf(u"TotalPrice"_s)}};
    r.columns = {col(u"GoodsTypeName"_s, u"商品分类"_s, 150, Total::Caption),
                 col(u"Amount"_s, u"销售数量"_s, 80, Total::Sum),
                 col(u"TotalPrice"_s, u"销售额"_s, 100, Total::Sum),
                 ReportColumn{u"Percent"_s, u"百分比(%)"_s, 80, Total::Sum, false, false, u"TotalMoney"_s}};
    r.orderBy = u"GoodsTypeID"_s;
    r.keyField = u"GoodsTypeID"_s;
    // The posted sale lines of the current category in the period searched.
    r.detailCaption = u"销售明细"_s;
    // :key is the GoodsTypeID here, which lives on the goods and not on the line, hence the inner
    // join to GoodsInfo. Prices are left undiscounted as in the category sums, so the lines add up
    // to the row they belong to.
    r.detailStatement =
        u"Select T3.GoodsName,T3.GoodCode,T3.Spec,T3.Model,T1.Amount,T1.UnitPrice As Price,"
        "(Case When T1.Amount<>0 And T1.UnitPrice<>0 Then T1.Amount*T1.UnitPrice End) As TotalPrice,"
        "T1.DetailID,T1.Remark,T2.ShipmentDate,T5.GoodsUnitName "
        "From ShipmentDetail T1 Inner Join ShipmentBill T2 On (T1.ShipmentBillID=T2.ShipmentBillID) "
        "Inner Join GoodsInfo T3 On (T1.GoodsID=T3.GoodsID) Left Join GoodsUnit T5 On (T3.GoodsUnitID=T5.GoodsUnitID) "
        "Where T2.ShipmentTypeID=2 And T2.IsSent=1 And T3.GoodsTypeID=:key "
        "And T2.ShipmentDate>=:detailFrom And T2.ShipmentDate<:detailTo Order By T2.ShipmentDate, T1.DetailID"_s;
    r.detailColumns = detailLineColumns(u"价格"_s);
    r.detailValues = detailPeriod;
    r.subtitle = periodText;
    r.exportTitle = [](const ReportValues &) { return u"销售分类汇总表"_s; };
    r.exportFields = {{u"GoodsTypeName"_s, u"商品分类名称"_s}, {u"TotalPrice"_s, u"销售额"_s},
                      {u"Percent"_s, u"百分比%"_s}};
    return r;
}

// ---- 客户排行榜 --------------------------------------------------------------------------

ReportDeclaration customerTop()
{
    ReportDeclaration r;
    r.name = u"Fm_CustomerTop"_s;
    r.caption = u"客户排行榜"_s;
    r.command = u"customerRanking"_s;
    r.printTitle = u"客户排行榜"_s;
    // The statement reads a single table without an alias, so the date field is named bare.
    r.filters = periodBoxes(u"ShipmentDate"_s, Start::Empty, Start::Empty);
    // Customers are grouped by the name on the bill.
    r.statement = u"Select Max(CustomerID) As CustomerID,Sum(ShouldReceive) As ShouldReceive,CustomerName "
                  "From ShipmentBill Where ShipmentTypeID=2 And IsSent=1{where} Group By CustomerName"_s;
    r.computed = {{u"Percent"_s, percentOf(u"ShouldReceive"_s)}};
    r.columns = {col(u"CustomerName"_s, u"客户名称"_s, 180, Total::Caption),
                 col(u"ShouldReceive"_s, u"采购总额"_s, 100, Total::Sum),
                 ReportColumn{u"Percent"_s, u"百分比(%)"_s, 80, Total::Sum, false, false, u"TotalMoney"_s}};
    r.orderBy = u"ShouldReceive Desc, CustomerName"_s;
    // The id does not define the group. If one name was billed under the ids 4 and 9, there is one
    // row for both, and its key is 9.
    r.keyField = u"CustomerID"_s;
    r.subtitle = periodText;
    r.exportTitle = [](const ReportValues &) { return u"客户排行榜"_s; };
    r.exportFields = {{u"CustomerName"_s, u"客户名称"_s}, {u"ShouldReceive"_s, u"采购总额"_s},
                      {u"Percent"_s, u"百分比"_s}};
    return r;
}

// ---- 应收款统计(按客户) ------------------------------------------------------------------

ReportDeclaration shouldReceiveByCustomer()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportShouldReceiveByCustomer"_s;
    r.caption = u"应收款统计(按客户)"_s;
    r.command = u"receivableByCustomer"_s;
    r.reportType = 51;
    r.twoType = -1;
    r.kindName = u"应收款统计(按客户)"_s;
    r.printTitle = u"应收款统计"_s;
    r.filters = {textBox(u"客户名称"_s, u":customerName"_s, u"B.CustomerName"_s, 140)};
    // The condition 2>1 is always true and is there so that {where} can follow a condition, as in
    // the other statements, even though this one has none of its own. Entries of 100 with 40 still
    // open and 50 with nothing open give 150 receivable, 110 received and a balance of 40. Having
    // drops customers whose open balances add up to 0.
    r.statement = u"Select A.CustomerID As CustomerID,Max(B.CustomerName) As CustomerName,"
                  "Sum(A.ShouldReceive) As ShouldReceive,Sum(A.ShouldReceive-A.Balance) As RealReceive,"
                  "Sum(A.Balance) As Balance From AccountReceivable A "
                  "Left Join CustomerInfo B On (A.CustomerID=B.CustomerID) Where 2>1{where} "
                  "Group By A.CustomerID Having Sum(A.Balance)<>0"_s;
    r.columns = {col(u"CustomerName"_s, u"客户名称"_s, 180, Total::Caption),
                 col(u"ShouldReceive"_s, u"应收"_s, 100, Total::Sum),
                 col(u"RealReceive"_s, u"实收"_s, 100, Total::Sum),
                 col(u"Balance"_s, u"差额"_s, 100, Total::Sum)};
    r.orderBy = u"CustomerID"_s;
    r.keyField = u"CustomerID"_s;
    // There is no period box in this report, so there is no period to print.
    r.subtitle = [](const ReportValues &) { return QString(); };
    r.exportTitle = [](const ReportValues &) { return u"应收款统计(按客户)"_s; };
    r.exportFields = {{u"CustomerName"_s, u"客户名称"_s}, {u"ShouldReceive"_s, u"应收"_s},
                      {u"RealReceive"_s, u"实收"_s}, {u"Balance"_s, u"差额"_s}};
    return r;
}

} // namespace

QList<ReportDeclaration> salesReports()
{
    return {saleDaily(), saleMonth(), saleCol(), saleDetail(), saleTop(), unSalableGoods(), saleTypeStat(),
            customerTop(), shouldReceiveByCustomer()};
}

void normaliseRebates(const QSqlDatabase &db, bool onlyCharged)
{
    // The inner parentheses matter: And binds tighter than Or, so without them every bill with
    // Rebate 0 would match, charged or not. The same text serves the check and the update, so both
    // see the same bills, whatever their type, date or posted state.
    const QString which = onlyCharged ? u"((Rebate=0) Or (Rebate Is Null)) And ShouldReceive>0"_s
                                      : u"(Rebate=0) Or (Rebate Is Null)"_s;
    // Most searches find nothing to set: they only read, and take no write lock.
    if (queryScalar(db, u"Select ShipmentBillID From ShipmentBill Where "_s + which + u" Limit 1"_s).isNull())
        return;
    // The update repeats the condition instead of using the id found, because the check stops at
    // the first match while all matching bills must be set. Once they hold 100 they no longer
    // match, and the next call ends at the check.
    Transaction tx(db);
    runBound(db, u"Update ShipmentBill Set Rebate=100 Where "_s + which);
    tx.commit();
}

QPair<QDate, QDate> closingPeriod(int year, int month, int closingDay)
{
    // Any value outside 1 to 28 counts as the last day of the month. For February 2024 this gives
    // 1 February up to, but not including, 1 March, so the leap day needs no special care.
    if (closingDay < 1 || closingDay > 28) {
        const QDate start(year, month, 1);
        return {start, start.addMonths(1)};
    }
    // The period begins on the day after the closing day of the month before. For January 2024
    // with closing day 25 this goes from 25 January to 25 December 2023 and on to 26 December; the
    // exclusive end is 26 January 2024.
    const QDate start = QDate(year, month, closingDay).addMonths(-1).addDays(1);
    return {start, start.addMonths(1)};
}

}
