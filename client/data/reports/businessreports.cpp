/*
 * Declares the business reports on purchases, production, goods claimed from stock, payables and
 * the cash journal as data: SQL text, filter boxes, computed fields, columns, sort order and
 * export headings. Each report has a builder that fills a ReportDeclaration and returns it by
 * value, and businessReports() gathers the results. The parts are tied together by plain text: a
 * filter names an SQL alias, {where} marks where the conditions go, columns and export pairs name
 * result fields, and lambdas look up box values by caption. A renamed alias, field or caption must
 * therefore be changed in each of these places. Several builders share SQL fragments and column
 * lists, so an edit to a shared piece reaches more than one report.
 */
#include "client/data/reports/businessreports.h"
#include "client/data/reports/reportparts.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Reports {

namespace {

using Kind = ReportFilter::Kind;
using Test = ReportFilter::Test;
using Start = ReportFilter::Start;
using Total = ReportColumn::Total;

// An editable list of the names a statement finds, with a blank entry first.
ReportFilter nameList(const QString &caption, const QString &placeholder, const QString &column, const QString &names)
{
    // Starts as a text box so that caption, placeholder and column are set in the usual way. The
    // lines below then turn it into an editable choice; whatever textBox set and they don't touch
    // stays in force.
    ReportFilter f = textBox(caption, placeholder, column, 140);
    f.kind = Kind::Choice;
    f.editable = true;
    // The statement text is captured by value because the lambda is kept in the returned filter
    // and runs after this function has returned. The names are queried anew on each call, so the
    // list follows the database passed in rather than the state at declaration time.
    f.choices = [names](const QSqlDatabase &db, const QDate &) {
        // The blank first entry lets the user go back to no name at all after picking one.
        QList<ReportChoice> list{{QString(), QString()}};
        QSqlQuery q = runForward(db, names);
        // Null and empty names both read as an empty string and are skipped, so the blank entry
        // above isn't repeated. The name serves as both label and value, because the filter
        // compares a name column and not an ID.
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                list.append({q.value(0).toString(), q.value(0).toString()});
        return list;
    };
    return f;
}

ReportColumn dateCol(const QString &field, const QString &caption)
{
    // ReportColumn is filled by position, so a member added or moved in that struct shifts the
    // meaning of these values. Such columns take no part in the totals row.
    return ReportColumn{field, caption, 90, Total::None, false, false, u"date"_s};
}

ReportColumn percentCol(const QString &caption)
{
    // The field name is fixed, so a report using this column must supply a field called Percent;
    // providerTop and claimingTopByDept do so through their computed entries. The shares are
    // summed in the totals row.
    return ReportColumn{u"Percent"_s, caption, 80, Total::Sum, false, false, u"TotalMoney"_s};
}

std::function<QString(const ReportValues &)> fixedTitle(const QString &title)
{
    // The title is copied into the lambda, since the parameter is gone by the time the export asks
    // for it. The report values are ignored, so the title stays the same whatever period was
    // searched.
    return [title](const ReportValues &) { return title; };
}

// The goods of a summary row, named by the catalogue.
const QString GoodsTypeUnitJoin = u") A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                                  "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
                                  "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)"_s;

// The lower grid of the purchase and production summaries: the current goods' posted
// stock-in lines of every kind within the bounds of the last search.
const QString StockLinesOfGoods =
    u"Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,A.UnitPrice As Price,"
    "Case When A.Amount<>0 And A.UnitPrice<>0 Then A.Amount*A.UnitPrice End As TotalPrice,"
    "A.DetailID,A.StorageID,A.ProduceDate,A.Remark,D.GoodsUnitName,E.StockDate,S.StorageName "
    "From ((((StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
    "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
    "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
    "Left Join StockBill E On (A.StockBillID=E.StockBillID)) "
    "Left Join StorageInfo S On (A.StorageID=S.StorageID) "
    "Where E.IsSent=1 And A.GoodsID=:key And E.StockDate>=:detailFrom And E.StockDate<:detailTo "
    "Order By E.StockDate,A.DetailID"_s;

// Shared by the lower grids of stockCol and produceCol and by the main grids of stockDetail and
// produceDetail, so a field added here must come from both underlying statements. TotalPrice
// arrives in two ways: StockLinesOfGoods selects it itself, while reports built on
// stockLinesOfKind have to add it as a computed field.
QList<ReportColumn> stockLineColumns()
{
    return goodsColumns()
        + QList<ReportColumn>{dateCol(u"StockDate"_s, u"入库日期"_s),
                              dateCol(u"ProduceDate"_s, u"生产日期"_s),
                              col(u"Amount"_s, u"数量"_s, 70, Total::Sum),
                              col(u"Price"_s, u"单价"_s, 80),
                              col(u"TotalPrice"_s, u"总价"_s, 90, Total::Sum),
                              col(u"StorageName"_s, u"收入仓库"_s, 80),
                              col(u"Remark"_s, u"备注"_s, 120)};
}

// Stock-in lines of one kind of posted bill, for the purchase and production details.
QString stockLinesOfKind(int stockTypeId)
{
    // The kind is written into the text through %1, while {where} is left in place for the filter
    // conditions. The Where clause tests columns of E, so a line without a bill drops out despite
    // the left join; a line whose provider or storage isn't found stays, with an empty name.
    // Filters on this statement must use its aliases: E for the bill, B for the goods, F for the
    // provider.
    return u"Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,A.UnitPrice As Price,"
           "A.DetailID,A.StorageID,A.ProduceDate,A.Remark,D.GoodsUnitName,E.StockDate,F.CustomerName,S.StorageName "
           "From (((((StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
           "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
           "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
           "Left Join StockBill E On (A.StockBillID=E.StockBillID)) "
           "Left Join CustomerInfo F On (E.ProviderID=F.CustomerID)) "
           "Left Join StorageInfo S On (A.StorageID=S.StorageID) "
           "Where E.StockTypeID=%1 And E.IsSent=1{where}"_s.arg(stockTypeId);
}

QList<QPair<QString, QString>> stockLineExport(bool withProvider)
{
    // Pairs of result field and export heading, in the order the export is meant to have. The
    // supplier goes second, straight after the goods name, which is why the list is built in
    // steps.
    QList<QPair<QString, QString>> fields{{u"GoodsName"_s, u"商品名称"_s}};
    // Purchases export the supplier and production lines don't, although stockLinesOfKind selects
    // CustomerName for both.
    if (withProvider)
        fields.append({u"CustomerName"_s, u"供货商"_s});
    // TotalPrice isn't among the columns of stockLinesOfKind, so a report that exports these
    // fields needs the computed TotalPrice entry as well.
    fields += QList<QPair<QString, QString>>{
        {u"GoodCode"_s, u"商品编码"_s},  {u"Spec"_s, u"商品规格"_s},    {u"Model"_s, u"商品型号"_s},
        {u"GoodsUnitName"_s, u"单位"_s}, {u"StockDate"_s, u"入库日期"_s}, {u"ProduceDate"_s, u"生产日期"_s},
        {u"Amount"_s, u"数量"_s},        {u"Price"_s, u"单价"_s},        {u"TotalPrice"_s, u"总价"_s},
        {u"StorageName"_s, u"收入仓库"_s}, {u"Remark"_s, u"备注"_s}};
    return fields;
}

// ---- 采购汇总表 --------------------------------------------------------------------------

ReportDeclaration stockCol()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportStockCol"_s;
    r.caption = u"采购汇总表"_s;
    r.command = u"purchaseSummary"_s;
    r.printTitle = u"采购汇总表"_s;
    // T2 is the bill's alias inside the inner select, where {where} stands before Group By. The
    // period therefore limits the lines that are summed, not the finished rows; the outer aliases
    // A to D can't be used here.
    r.filters = periodBoxes(u"T2.StockDate"_s, Start::MonthStart, Start::Today);
    // Posted bills only, as the lines below it and every other report count them.
    r.statement = u"Select A.GoodsID,B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,"
                  "A.AvePrice As Price,D.GoodsUnitName,B.SalePrice From ((("
                  "Select T1.GoodsID,Sum(T1.Amount) As Amount,"
                  "Sum(T1.Amount*T1.UnitPrice)/NullIf(Sum(T1.Amount),0) As AvePrice "
                  "From StockDetail T1,StockBill T2 Where T1.StockBillID=T2.StockBillID "
                  "And T2.StockTypeID=1 And T2.IsSent=1{where} Group By T1.GoodsID Having Sum(T1.Amount)<>0"_s
                  + GoodsTypeUnitJoin;
    // R stands for the rows of the statement above. Price is the average weighted by quantity: 10
    // pieces at 2.00 and 30 at 4.00 give 140/40 = 3.50, and 40 × 3.50 brings back the total of
    // 140. Goods whose quantities add up to 0 were already dropped by the Having clause, and
    // NullIf keeps the division from failing on them.
    r.computed = {{u"TotalPrice"_s, u"R.Amount*R.Price"_s}};
    r.columns = goodsColumns()
        + QList<ReportColumn>{col(u"Amount"_s, u"采购数量"_s, 80, Total::Sum),
                              col(u"Price"_s, u"平均进价"_s, 80),
                              col(u"TotalPrice"_s, u"总成本"_s, 90, Total::Sum)};
    r.orderBy = u"GoodsID"_s;
    // The key of the current row is what the lower grid's statement compares as :key, so this has
    // to remain the field that holds the goods ID.
    r.keyField = u"GoodsID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"采购汇总表"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"Model"_s, u"商品型号"_s}, {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"采购数量"_s},
                      {u"Price"_s, u"单价"_s}, {u"TotalPrice"_s, u"总成本"_s}};
    r.detailCaption = u"采购明细"_s;
    // These lines are not limited to purchases, so their total can differ from the row above. With
    // 10 pieces purchased and 4 taken back from a sale in the same period, the upper grid shows 10
    // and the lower one adds up to 14.
    r.detailStatement = StockLinesOfGoods;
    // Supplies the :detailFrom and :detailTo bounds that the lower statement names. The upper
    // bound is compared with <, so it is the first moment no longer included.
    r.detailValues = detailPeriod;
    r.detailColumns = stockLineColumns();
    return r;
}

// ---- 采购明细 ----------------------------------------------------------------------------

ReportDeclaration stockDetail()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportStockDetail"_s;
    r.caption = u"采购明细"_s;
    r.command = u"purchaseDetail"_s;
    r.printTitle = u"采购明细表"_s;
    r.searchCaption = u"查询(&F)"_s;
    // Both date boxes start empty here, whereas the summary opens on the current month up to
    // today.
    r.filters = periodBoxes(u"E.StockDate"_s, Start::Empty, Start::Empty);
    // Two sets of aliases meet in these calls. The column argument belongs to the report's own
    // statement, where F is the supplier, while the list query is a statement of its own, in which
    // B is GoodsInfo the first time and CustomerInfo the second. The lists offer names that occur
    // on stock-in lines or bills of whatever kind, not just purchases.
    r.filters << nameList(u"商品名称"_s, u":goodsName"_s, u"B.GoodsName"_s,
                          u"Select Distinct B.GoodsName From StockDetail A,GoodsInfo B "
                          "Where (A.GoodsID=B.GoodsID) Order By B.GoodsName"_s)
              << nameList(u"供货商"_s, u":providerName"_s, u"F.CustomerName"_s,
                          u"Select Distinct B.CustomerName From StockBill A,CustomerInfo B "
                          "Where (A.ProviderID=B.CustomerID) Order By B.CustomerName"_s);
    r.statement = stockLinesOfKind(1);
    r.computed = {{u"TotalPrice"_s, u"R.Amount*R.Price"_s}};
    // The supplier leads the grid and takes over the caption of the totals row. The shared columns
    // are appended after it, which moves each of them one place to the right.
    r.columns = {col(u"CustomerName"_s, u"供货商"_s, 140, Total::Caption)};
    for (const ReportColumn &c : stockLineColumns())
        r.columns << c;
    // Index 1 is the first shared column, now behind the supplier. Its total setting is cleared so
    // that it doesn't compete with the caption in column 0; putting another column in front would
    // make this index point at the wrong one.
    r.columns[1].total = Total::None;
    // DetailID settles the order of lines with the same date, so repeated searches list them
    // alike. It has to stay in the statement although no column shows it.
    r.orderBy = u"StockDate, DetailID"_s;
    r.keyField = u"DetailID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"采购明细"_s);
    r.exportFields = stockLineExport(true);
    return r;
}

// ---- 供应商供货排行 ----------------------------------------------------------------------

ReportDeclaration providerTop()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportProviderTop"_s;
    r.caption = u"供应商供货排行"_s;
    r.command = u"providerRanking"_s;
    r.printTitle = u"供应商供货排行"_s;
    // StockDate needs no alias, because the inner select that holds {where} reads StockBill alone.
    r.filters = periodBoxes(u"StockDate"_s, Start::Empty, Start::Empty);
    // Bills are summed per supplier before the name is joined, so the join can't multiply amounts
    // as long as CustomerID is unique. A supplier not found in CustomerInfo keeps its row and its
    // share, with an empty name. The amount is the bills' own ShouldPay, not quantity times price
    // of their lines.
    r.statement = u"Select A.ProviderID,A.ShouldPay,B.CustomerName From ("
                  "Select ProviderID,Sum(ShouldPay) As ShouldPay From StockBill "
                  "Where StockTypeID=1 And IsSent=1{where} Group By ProviderID) A "
                  "Left Join CustomerInfo B On (A.ProviderID=B.CustomerID)"_s;
    r.computed = {{u"Percent"_s, percentOf(u"ShouldPay"_s)}};
    r.columns = {col(u"CustomerName"_s, u"供应商名"_s, 180, Total::Caption),
                 col(u"ShouldPay"_s, u"供货总额"_s, 100, Total::Sum), percentCol(u"百分比"_s)};
    // Largest amount first; ProviderID fixes the order of suppliers with equal amounts.
    r.orderBy = u"ShouldPay Desc, ProviderID"_s;
    r.keyField = u"ProviderID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"供应商供货排行"_s);
    r.exportFields = {{u"CustomerName"_s, u"供应商名称"_s}, {u"ShouldPay"_s, u"供货总额"_s},
                      {u"Percent"_s, u"百分比"_s}};
    return r;
}

// ---- 生产汇总表 --------------------------------------------------------------------------

ReportDeclaration produceCol()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportProduceCol"_s;
    r.caption = u"生产汇总表"_s;
    r.command = u"productionSummary"_s;
    r.printTitle = u"生产汇总表"_s;
    // As in stockCol, the period applies to the bill inside the inner select, so the date that
    // counts is the production bill's and not one kept with the batch.
    r.filters = periodBoxes(u"T2.StockDate"_s, Start::MonthStart, Start::Today);
    // The batches a production bill received. A batch moved to another storage keeps the
    // bill's StockBillID; only the bill's own batches (no SubDetailID) count, once each.
    r.statement = u"Select A.GoodsID,B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,"
                  "A.AvePrice As Price,D.GoodsUnitName,B.SalePrice From ((("
                  "Select T1.GoodsID,Sum(T1.Amount) As Amount,"
                  "Sum(T1.Amount*T1.Price)/NullIf(Sum(T1.Amount),0) As AvePrice "
                  "From GoodsStockDetail T1,StockBill T2 Where T1.StockBillID=T2.StockBillID "
                  "And T2.StockTypeID=3 And T2.IsSent=1 And T1.SubDetailID Is Null{where} Group By T1.GoodsID"_s
                  + GoodsTypeUnitJoin;
    // Built like the purchase total, but the inner select has no Having clause. Goods whose
    // batches add up to 0 keep their row: NullIf makes their average null, and the product with
    // it, so price and total have no value.
    r.computed = {{u"TotalPrice"_s, u"R.Amount*R.Price"_s}};
    r.columns = goodsColumns()
        + QList<ReportColumn>{col(u"Amount"_s, u"生产数量"_s, 80, Total::Sum),
                              col(u"Price"_s, u"成本价"_s, 80),
                              col(u"TotalPrice"_s, u"总金额"_s, 90, Total::Sum)};
    r.orderBy = u"GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"生产汇总表"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"Model"_s, u"商品型号"_s}, {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"生产数量"_s},
                      {u"Price"_s, u"单价"_s}, {u"TotalPrice"_s, u"总金额"_s}};
    r.detailCaption = u"生产明细"_s;
    // The upper grid sums batches from GoodsStockDetail, while these lines come from StockDetail
    // and cover each kind of stock-in bill. The two grids therefore need not add up to the same
    // quantity.
    r.detailStatement = StockLinesOfGoods;
    r.detailValues = detailPeriod;
    r.detailColumns = stockLineColumns();
    return r;
}

// ---- 生产明细表 --------------------------------------------------------------------------

ReportDeclaration produceDetail()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportProduceDetail"_s;
    r.caption = u"生产明细表"_s;
    r.command = u"productionDetail"_s;
    r.printTitle = u"生产明细表"_s;
    r.filters = periodBoxes(u"E.StockDate"_s, Start::Empty, Start::Empty);
    // Unlike the purchase details, the name is typed into a plain box with no list behind it.
    r.filters << textBox(u"商品名称"_s, u":goodsName"_s, u"B.GoodsName"_s, 120);
    // Kind 3 is the production receipt, the same StockTypeID that produceCol sums; kind 1 in
    // stockDetail is the purchase.
    r.statement = stockLinesOfKind(3);
    r.computed = {{u"TotalPrice"_s, u"R.Amount*R.Price"_s}};
    r.columns = stockLineColumns();
    r.orderBy = u"StockDate, DetailID"_s;
    r.keyField = u"DetailID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"生产明细"_s);
    r.exportFields = stockLineExport(false);
    return r;
}

// ---- 领用日报 and 领用月报表 --------------------------------------------------------------

QString claimedGoods(const QString &period)
{
    // The period text goes in just before Group By, so it must be empty or continue the Where
    // clause with And. The daily report passes the {where} marker to be filled from its date box,
    // the monthly one passes fixed conditions with its own placeholders. A.* hands GoodsID, Amount
    // and AvePrice to the outer row; GoodsID is needed there for the sort order and the key.
    // Quantities adding up to 0 give a null average rather than a division by zero.
    return u"Select B.GoodsName,B.GoodCode,B.Brand,B.Model,B.Spec,C.GoodsUnitName,A.* From (("
           "Select T2.GoodsID,Sum(T2.Amount) As Amount,"
           "Sum(T2.UnitPrice*T2.Amount)/NullIf(Sum(T2.Amount),0) As AvePrice "
           "From ShipmentBill T1,ShipmentDetail T2 Where T1.ShipmentBillID=T2.ShipmentBillID "
           "And T1.ShipmentTypeID=3 And T1.IsSent=1"_s
           + period
           + u" Group By T2.GoodsID) A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
             "Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID)"_s;
}

// Without a quantity or a price the result is null, not 0, because the Case has no Else branch; a
// null input ends the same way. For example, 5 pieces at 2.40 give 12.00, while 5 pieces at 0 give
// no value.
const QString ClaimedMoney = u"Case When R.Amount<>0 And R.AvePrice<>0 Then R.Amount*R.AvePrice End"_s;

ReportDeclaration claimingDaily()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportClaimingDaily"_s;
    r.caption = u"领用日报"_s;
    r.command = u"claimDaily"_s;
    r.printTitle = u"生产领用日报表"_s;
    // A single-day test on the bill's date, inserted where claimedGoods was given {where}. The box
    // starts on today, and the message set below belongs to a search without a date, since this
    // report has no open-ended form.
    ReportFilter day = dateBox(u"报表日期"_s, u":day"_s, Test::Day, u"T1.ShipmentDate"_s, Start::Today);
    day.requiredMessage = u"请选择报表日期!"_s;
    r.filters = {day};
    r.statement = claimedGoods(u"{where}"_s);
    r.computed = {{u"TotalMoney"_s, ClaimedMoney}};
    r.columns = {col(u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption),
                 col(u"GoodCode"_s, u"商品编码"_s),
                 col(u"Spec"_s, u"商品规格"_s),
                 col(u"GoodsUnitName"_s, u"商品单位名称"_s, 80),
                 col(u"Amount"_s, u"领用数量"_s, 80, Total::Sum),
                 col(u"Brand"_s, u"品牌"_s, 80),
                 col(u"Model"_s, u"型号"_s, 80),
                 hiddenCol(u"AvePrice"_s, u"领用均价"_s),
                 hiddenCol(u"TotalMoney"_s, u"领用总金额"_s, 90)};
    // Gives the money column its sum after the list is built, as the call above sets none. It
    // relies on TotalMoney being the last entry, so a column appended after it would receive the
    // sum instead.
    r.columns.last().total = Total::Sum;
    r.orderBy = u"GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    // The value is looked up by the caption of the date box, so the two texts have to change
    // together.
    r.subtitle = [](const ReportValues &v) { return dayText(v.value(u"报表日期"_s)); };
    r.exportTitle = fixedTitle(u"生产领用日报表"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"领用数量"_s}};
    return r;
}

ReportDeclaration claimingMonth()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportClaimingMonth"_s;
    r.caption = u"领用月报表"_s;
    r.command = u"claimMonthly"_s;
    r.printTitle = u"生产领用月报表"_s;
    // The boxes don't act through {where}, which this report's statement doesn't contain. Their
    // values reach the query through bindExtra below, which finds them by these captions.
    r.filters = {yearBox(u"报表年份"_s, u":year"_s, 2006), monthBox(u"报表月份"_s, u":month"_s)};
    // From the first of the month up to, not including, the first of the next.
    r.statement = claimedGoods(u" And T1.ShipmentDate>=:periodStart And T1.ShipmentDate<:periodEnd"_s);
    // Turns year and month into the two bounds the statement names. For 2008 and 12 they are
    // 2008-12-01 and 2009-01-01; addMonths carries over into the next year. Comparing with <
    // against the next month's first day also takes in entries of the last day that carry a time.
    r.bindExtra = [](ListQuery &query, const ReportValues &v) {
        const QDate start(v.value(u"报表年份"_s).toInt(), v.value(u"报表月份"_s).toInt(), 1);
        query.bind(u":periodStart"_s, DbDate::value(start));
        query.bind(u":periodEnd"_s, DbDate::value(start.addMonths(1)));
    };
    r.computed = {{u"TotalMoney"_s, ClaimedMoney}};
    r.columns = {col(u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption),
                 col(u"GoodCode"_s, u"商品编码"_s),
                 col(u"Spec"_s, u"商品规格"_s),
                 col(u"GoodsUnitName"_s, u"商品单位名称"_s, 80),
                 col(u"Amount"_s, u"领用数量"_s, 80, Total::Sum),
                 col(u"AvePrice"_s, u"销售均价"_s, 80),
                 col(u"TotalMoney"_s, u"总金额"_s, 90, Total::Sum),
                 col(u"Brand"_s, u"品牌"_s, 80),
                 col(u"Model"_s, u"型号"_s, 80)};
    r.orderBy = u"GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    r.subtitle = [](const ReportValues &v) {
        return v.value(u"报表年份"_s).toString() + u"年"_s + v.value(u"报表月份"_s).toString() + u"月"_s;
    };
    r.exportTitle = fixedTitle(u"领用月报"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"领用数量"_s}, {u"AvePrice"_s, u"销售均价"_s},
                      {u"TotalMoney"_s, u"总金额"_s}};
    return r;
}

// ---- 生产领用汇总表 ----------------------------------------------------------------------

ReportDeclaration claimingCol()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportClaimingCol"_s;
    r.caption = u"生产领用汇总表"_s;
    r.command = u"claimSummary"_s;
    r.printTitle = u"生产领用汇总表"_s;
    // Kind 3 in the statement below is the claim, as in claimedGoods, but here the bill is T2 and
    // the line T1. The filter column has to follow this statement's aliases, not those of the
    // daily report.
    r.filters = periodBoxes(u"T2.ShipmentDate"_s, Start::MonthStart, Start::Today);
    // Posted bills only, as the lines below it and every other report count them.
    r.statement = u"Select A.GoodsID,B.GoodsName,B.GoodCode,B.Brand,B.Spec,B.Model,C.GoodsTypeName,A.Amount,"
                  "A.AvePrice As Price,D.GoodsUnitName,B.SalePrice From ((("
                  "Select T1.GoodsID,Sum(T1.Amount) As Amount,"
                  "Sum(T1.Amount*T1.UnitPrice)/NullIf(Sum(T1.Amount),0) As AvePrice "
                  "From ShipmentDetail T1,ShipmentBill T2 Where T1.ShipmentBillID=T2.ShipmentBillID "
                  "And T2.ShipmentTypeID=3 And T2.IsSent=1{where} Group By T1.GoodsID"_s
                  + GoodsTypeUnitJoin;
    r.computed = {{u"TotalPrice"_s, u"R.Amount*R.Price"_s}};
    r.columns = goodsColumns()
        + QList<ReportColumn>{col(u"Amount"_s, u"领用数量"_s, 80, Total::Sum),
                              col(u"Price"_s, u"平均售价"_s, 80),
                              col(u"TotalPrice"_s, u"总金额"_s, 90, Total::Sum),
                              col(u"Brand"_s, u"品牌"_s, 80)};
    r.orderBy = u"GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"领用汇总表"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"领用数量"_s}, {u"Price"_s, u"销售均价"_s},
                      {u"TotalPrice"_s, u"总金额"_s}};
    // The current goods' posted stock-out lines of every kind within the last search's bounds.
    r.detailCaption = u"销售明细"_s;
    // :key is the GoodsID of the current upper row. Since the bill kind isn't tested, sales and
    // other stock-out lines of the same goods appear too, and the total below can exceed the
    // claimed quantity above. The conditions on E drop a line whose bill isn't found, in spite of
    // the left join.
    r.detailStatement =
        u"Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,A.UnitPrice As Price,"
        "Case When A.Amount<>0 And A.UnitPrice<>0 Then A.Amount*A.UnitPrice End As TotalPrice,"
        "A.DetailID,A.StorageID,A.Remark,D.GoodsUnitName,E.ShipmentDate "
        "From (((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
        "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
        "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
        "Left Join ShipmentBill E On (A.ShipmentBillID=E.ShipmentBillID) "
        "Where E.IsSent=1 And A.GoodsID=:key And E.ShipmentDate>=:detailFrom And E.ShipmentDate<:detailTo "
        "Order By E.ShipmentDate,A.DetailID"_s;
    // Fills the same two placeholders as for the stock-in grids, so this statement must keep the
    // names :detailFrom and :detailTo although it filters on the shipment date.
    r.detailValues = detailPeriod;
    r.detailColumns = goodsColumns()
        + QList<ReportColumn>{dateCol(u"ShipmentDate"_s, u"出库日期"_s),
                              col(u"Amount"_s, u"数量"_s, 70, Total::Sum),
                              col(u"Price"_s, u"单价"_s, 80),
                              col(u"TotalPrice"_s, u"总价"_s, 90, Total::Sum),
                              col(u"Remark"_s, u"备注"_s, 120)};
    return r;
}

// ---- 生产领用明细表 ----------------------------------------------------------------------

ReportDeclaration claimingDetail()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportClaimingDetail"_s;
    r.caption = u"生产领用明细表"_s;
    r.command = u"claimDetail"_s;
    r.printTitle = u"生产领用明细表"_s;
    r.filters = periodBoxes(u"E.ShipmentDate"_s, Start::Empty, Start::Empty);
    r.filters << textBox(u"商品名称"_s, u":goodsName"_s, u"B.GoodsName"_s, 120);
    // CustomerName is read from the bill itself, not joined from CustomerInfo, so it shows the
    // name as written on the bill. claimingTopByDept groups by the same field and calls it the
    // department.
    r.statement = u"Select B.GoodsName,B.GoodCode,B.Brand,B.Spec,B.Model,C.GoodsTypeName,A.Amount,"
                  "A.UnitPrice As Price,A.DetailID,A.Remark,D.GoodsUnitName,E.ShipmentDate,E.CustomerName "
                  "From (((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                  "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
                  "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
                  "Left Join ShipmentBill E On (A.ShipmentBillID=E.ShipmentBillID) "
                  "Where E.IsSent=1 And E.ShipmentTypeID=3{where}"_s;
    r.computed = {{u"TotalPrice"_s, u"R.Amount*R.Price"_s}};
    // CustomerName and the claim date follow the goods columns, while Brand and Model are added at
    // the far end. Both must stay in the statement for these columns to have a value.
    r.columns = goodsColumns(false)
        + QList<ReportColumn>{col(u"CustomerName"_s, u"客户名称"_s, 120),
                              dateCol(u"ShipmentDate"_s, u"领用日期"_s),
                              col(u"Amount"_s, u"数量"_s, 70, Total::Sum),
                              col(u"Price"_s, u"单价"_s, 80),
                              col(u"TotalPrice"_s, u"总金额"_s, 90, Total::Sum),
                              col(u"Remark"_s, u"备注"_s, 120),
                              col(u"Brand"_s, u"品牌"_s, 80),
                              col(u"Model"_s, u"型号"_s, 80)};
    r.orderBy = u"ShipmentDate, DetailID"_s;
    r.keyField = u"DetailID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"领用明细表"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"领用数量"_s}, {u"Price"_s, u"销售均价"_s},
                      {u"TotalPrice"_s, u"总金额"_s}};
    return r;
}

// ---- 领用排行榜 --------------------------------------------------------------------------

ReportDeclaration claimingTop()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportClaimingTop"_s;
    r.caption = u"领用排行榜(按商品)"_s;
    r.command = u"claimRankingByGoods"_s;
    r.printTitle = u"商品领用排行表"_s;
    // In this statement A is the bill and B the line, and only inside the inner select; outside it
    // the names are T1 to T3.
    r.filters = periodBoxes(u"A.ShipmentDate"_s, Start::MonthStart, Start::Today);
    r.statement = u"Select T2.GoodsName,T2.GoodCode,T2.Spec,T2.Model,T2.Brand,T3.GoodsUnitName,T1.GoodsID,"
                  "T1.Amount,T1.SalePrice,T1.TotalMoney From (("
                  "Select B.GoodsID,Sum(B.Amount) As Amount,"
                  "Sum(B.Amount*B.UnitPrice)/NullIf(Sum(B.Amount),0) As SalePrice,"
                  "Sum(B.Amount*B.UnitPrice) As TotalMoney From ShipmentBill A,ShipmentDetail B "
                  "Where B.Amount<>0 And A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1 And A.ShipmentTypeID=3"
                  "{where} Group By B.GoodsID) T1 Left Join GoodsInfo T2 On (T1.GoodsID=T2.GoodsID)) "
                  "Left Join GoodsUnit T3 On (T2.GoodsUnitID=T3.GoodsUnitID)"_s;
    // TotalMoney is summed directly from the lines, so it needs no computed entry and doesn't
    // depend on the average price. Lines with quantity 0 are left out, yet the rest can still
    // cancel out, such as 5 and −5, and the price is then null through NullIf.
    r.columns = {col(u"GoodsName"_s, u"商品名称"_s, 150, Total::Caption),
                 col(u"GoodCode"_s, u"商品编码"_s),
                 col(u"Spec"_s, u"商品规格"_s),
                 col(u"Model"_s, u"型号"_s, 80),
                 col(u"Brand"_s, u"品牌"_s, 80),
                 col(u"GoodsUnitName"_s, u"商品单位"_s, 60),
                 col(u"Amount"_s, u"领用数量"_s, 80, Total::Sum),
                 col(u"SalePrice"_s, u"销售均价"_s, 80),
                 col(u"TotalMoney"_s, u"总金额"_s, 90, Total::Sum)};
    // Ranked by money, not by quantity. GoodsID decides between goods with the same total.
    r.orderBy = u"TotalMoney Desc, GoodsID"_s;
    r.keyField = u"GoodsID"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"领用排行表"_s);
    r.exportFields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s}, {u"Spec"_s, u"商品规格"_s},
                      {u"GoodsUnitName"_s, u"单位"_s}, {u"Amount"_s, u"领用数量"_s}, {u"SalePrice"_s, u"销售均价"_s},
                      {u"TotalMoney"_s, u"总金额"_s}};
    return r;
}

ReportDeclaration claimingTopByDept()
{
    ReportDeclaration r;
    r.name = u"FM_ReportClaimingTopByDept"_s;
    r.caption = u"领用排行榜(按部门)"_s;
    r.command = u"claimRankingByDept"_s;
    r.printTitle = u"领用排行榜(按部门)"_s;
    // The statement reads ShipmentBill alone, so the date column carries no alias.
    r.filters = periodBoxes(u"ShipmentDate"_s, Start::Empty, Start::Empty);
    // Departments are grouped by the name on the bill; the amount is the bills' own total.
    r.statement = u"Select 1 As CustomerID,CustomerName,Sum(ShouldReceive) As ShouldReceive From ShipmentBill "
                  "Where ShipmentTypeID=3 And IsSent=1{where} Group By CustomerName"_s;
    // The share is taken from the field summed per department, so the name passed here must match
    // the alias in the statement.
    r.computed = {{u"Percent"_s, percentOf(u"ShouldReceive"_s)}};
    r.columns = {col(u"CustomerName"_s, u"领用部门"_s, 180, Total::Caption),
                 col(u"ShouldReceive"_s, u"总金额"_s, 100, Total::Sum), percentCol(u"百分比(%)"_s)};
    // Department names are the grouping key and hence unique in the result, which makes them a
    // sufficient tie-breaker. CustomerID is the constant 1 in each row and can't tell rows apart;
    // no key field is set.
    r.orderBy = u"ShouldReceive Desc, CustomerName"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"领用排行表"_s);
    r.exportFields = {{u"CustomerName"_s, u"部门名称"_s}, {u"ShouldReceive"_s, u"总金额"_s},
                      {u"Percent"_s, u"百分比"_s}};
    return r;
}

// ---- 应付款统计(按供应商) ----------------------------------------------------------------

ReportDeclaration shouldPayByProvider()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportShouldPayByProvider"_s;
    r.caption = u"应付款统计(按供应商)"_s;
    r.command = u"payableByProvider"_s;
    r.reportType = 52;
    r.twoType = -1;
    r.kindName = u"应付款统计(按供应商)"_s;
    r.printTitle = u"应付款统计"_s;
    // The one filter is the supplier's name. The statement's 2>1 is true for each row and is there
    // so that a condition can be joined on with And, or left out, without changing the rest of the
    // Where clause.
    r.filters = {textBox(u"客户名称"_s, u":customerName"_s, u"B.CustomerName"_s, 140)};
    r.statement = u"Select A.ProviderID As CustomerID,Max(B.CustomerName) As CustomerName,"
                  "Sum(A.ShouldPay) As ShouldPay,Sum(A.ShouldPay-A.Balance) As RealPay,"
                  "Sum(A.Balance) As Balance From AccountPayable A "
                  "Left Join CustomerInfo B On (A.ProviderID=B.CustomerID) Where 2>1{where} "
                  "Group By A.ProviderID Having Sum(A.Balance)<>0"_s;
    // RealPay is derived as ShouldPay minus Balance: 1000 owed with 300 still open shows 700 paid.
    // Suppliers whose open balances add up to 0 are removed by the Having clause. The name is
    // wrapped in Max because the rows are grouped by the ID alone.
    r.columns = {col(u"CustomerName"_s, u"供应商名称"_s, 180, Total::Caption),
                 col(u"ShouldPay"_s, u"应付"_s, 100, Total::Sum),
                 col(u"RealPay"_s, u"实付"_s, 100, Total::Sum),
                 col(u"Balance"_s, u"差额"_s, 100, Total::Sum)};
    r.orderBy = u"CustomerID"_s;
    r.keyField = u"CustomerID"_s;
    // There is no period box here, so the subtitle is explicitly empty instead of using
    // periodText.
    r.subtitle = [](const ReportValues &) { return QString(); };
    r.exportTitle = fixedTitle(u"应付款统计(按供应商)"_s);
    r.exportFields = {{u"CustomerName"_s, u"供应商名称"_s}, {u"ShouldPay"_s, u"应付"_s},
                      {u"RealPay"_s, u"实付"_s}, {u"Balance"_s, u"差额"_s}};
    return r;
}

// ---- 财务分析 ----------------------------------------------------------------------------

ReportDeclaration finAnalyse()
{
    ReportDeclaration r;
    r.name = u"Fm_ReportFinAnalyse"_s;
    r.caption = u"财务分析"_s;
    r.command = u"financialAnalysis"_s;
    r.printTitle = u"财务分析"_s;
    // The bounds go into both halves of the statement by their placeholders (the slot they
    // name is not there); an empty box leaves its side open.
    r.filters = periodBoxes(QString(), Start::MonthStart, Start::Today);
    // Both boxes get the same slot name, set after periodBoxes has built them, so their conditions
    // are not inserted as text and only the placeholders remain to carry the dates.
    for (ReportFilter &f : r.filters)
        f.slot = u"bothHalves"_s;
    // The statement names :dateFrom and :dateTo whether or not a date was entered, so both need a
    // value in any case. An empty box gets a bound far outside the data, 1900-01-01 or 2200-01-01;
    // a filled box is left as it was bound. The lookups use the captions of the two period boxes.
    r.bindExtra = [](ListQuery &query, const ReportValues &v) {
        if (!v.value(u"开始日期"_s).toDate().isValid())
            query.bind(u":dateFrom"_s, DbDate::value(QDate(1900, 1, 1)));
        if (!v.value(u"结束日期"_s).toDate().isValid())
            query.bind(u":dateTo"_s, DbDate::value(QDate(2200, 1, 1)));
    };
    // The posted lines valued at their own prices, per bill kind: what came in is paid out,
    // what went out brings income. The kinds are listed whether they have lines or not.
    r.statement =
        u"Select K.SortNo,K.TypeName,"
        "Case When K.Side=2 Then L.TotalMoney End As Income,"
        "Case When K.Side=1 Then L.TotalMoney End As Payout,"
        "Case When K.Side=1 Then -L.TotalMoney Else L.TotalMoney End As Balance From ("
        "Select 1 As SortNo,1 As Side,1 As TypeID,'采购收货入库' As TypeName Union All "
        "Select 2,1,2,'销售退货入库' Union All Select 3,1,3,'生产产品入库' Union All "
        "Select 4,1,4,'领用退货入库' Union All Select 5,1,5,'借货入库' Union All "
        "Select 6,1,6,'借出还入' Union All Select 7,2,1,'采购退货出库' Union All "
        "Select 8,2,2,'销售提货出库' Union All Select 9,2,3,'领用出库' Union All "
        "Select 10,2,4,'借货出库' Union All Select 11,2,5,'借入还出') K Left Join ("
        "Select 1 As Side,A.StockTypeID As TypeID,Sum(B.Amount*B.UnitPrice) As TotalMoney "
        "From StockBill A,StockDetail B Where A.StockBillID=B.StockBillID And A.IsSent=1 "
        "And A.StockDate>=:dateFrom And A.StockDate<:dateTo Group By A.StockTypeID Union All "
        "Select 2,A.ShipmentTypeID,Sum(B.Amount*B.UnitPrice) "
        "From ShipmentBill A,ShipmentDetail B Where A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1 "
        "And A.ShipmentDate>=:dateFrom And A.ShipmentDate<:dateTo Group By A.ShipmentTypeID"
        ") L On (K.Side=L.Side And K.TypeID=L.TypeID)"_s;
    // Example: stock-in lines worth 100 show a payout of 100 and a balance of −100, stock-out
    // lines worth 150 show income and balance of 150, and the balances total 50. A kind without
    // lines in the period finds nothing in the left join and has null in all three amounts.
    r.columns = {col(u"TypeName"_s, u"类别"_s, 150, Total::Caption), col(u"Income"_s, u"收入"_s, 110, Total::Sum),
                 col(u"Payout"_s, u"支出"_s, 110, Total::Sum), col(u"Balance"_s, u"差额"_s, 110, Total::Sum)};
    // SortNo numbers the kinds across both sides and is unique. TypeID can't replace it, because 1
    // to 5 occur for stock-in and stock-out alike, which is also why the join compares Side as
    // well as TypeID.
    r.orderBy = u"SortNo"_s;
    r.keyField = u"SortNo"_s;
    r.subtitle = periodText;
    r.exportTitle = fixedTitle(u"财务分析"_s);
    return r;
}

// ---- 月收支走势分析 and 分类汇总 ----------------------------------------------------------

// Months are counted from year 0 (year × 12 + month − 1), so a period is a run of numbers
// and an entry's month is read off the start of its date text on both back ends.
const QString EntryMonthIndex = u"(Cast(Substr(Cast(A.BalanceDate As Varchar(30)),1,4) As Integer)*12"
                                "+Cast(Substr(Cast(A.BalanceDate As Varchar(30)),6,2) As Integer)-1)"_s;

// Produces one row per month of the period, whether or not the journal has entries for it, by
// joining a generated run of month numbers to the sums per month. The function for the monthly
// totals in businessjournal.h goes through this report, so its name matters beyond the window.
ReportDeclaration balanceAnalyse()
{
    ReportDeclaration r;
    r.name = u"Fm_BalanceAnalyse"_s;
    r.caption = u"月收支走势分析"_s;
    r.command = u"monthlyTrend"_s;
    r.printTitle = u"月收支走势分析"_s;
    r.searchCaption = u"统计"_s;
    // The four boxes act through bindExtra alone, as the statement has no {where}. The shared
    // JournalBoxes captions serve both as labels and as keys for looking up the values.
    r.filters = {yearBox(JournalBoxes::FromYear, u":fromYear"_s, 2003),
                 monthBox(JournalBoxes::FromMonth, u":fromMonth"_s, true),
                 yearBox(JournalBoxes::ToYear, u":toYear"_s, 2003),
                 monthBox(JournalBoxes::ToMonth, u":toMonth"_s)};
    // N starts with a row 0 that exists even when no month is wanted; the final Where
    // N.I<:monthCount removes it, so a count of 0 gives no rows. Year and month are recovered by
    // integer division: 24108/12 is 2009 with remainder 0, hence January 2009. Coalesce turns
    // months without a match into zeros. The month expression has to be the same in the inner
    // Select and its Group By. Any type other than 1 is added to PayOut.
    r.statement = u"With Recursive N(I) As (Select 0 Union All Select I+1 From N Where I+1<:monthCount) "
                  "Select (:firstMonth+N.I)/12 As Year,(:firstMonth+N.I)-((:firstMonth+N.I)/12)*12+1 As Month,"
                  "Coalesce(S.Income,0) As Income,Coalesce(S.PayOut,0) As PayOut,"
                  "Coalesce(S.Income,0)-Coalesce(S.PayOut,0) As Balance From N Left Join ("
                  "Select "_s
                  + EntryMonthIndex
                  + u" As MonthIndex,Sum(Case When A.Type=1 Then A.Money Else 0 End) As Income,"
                    "Sum(Case When A.Type=1 Then 0 Else A.Money End) As PayOut "
                    "From Balance A,BalanceType B Where A.BalanceTypeID=B.BalanceTypeID And B.IsStat=1 "
                    "And A.BalanceDate>=:periodStart And A.BalanceDate<:periodEnd Group By "_s
                  + EntryMonthIndex + u") S On (S.MonthIndex=:firstMonth+N.I) Where N.I<:monthCount"_s;
    r.bindExtra = [](ListQuery &query, const ReportValues &v) {
        // Both ends become month numbers by the rule of EntryMonthIndex. November 2008 is 2008 ×
        // 12 + 11 − 1 = 24106 and February 2009 is 24109, so the period has 24109 − 24106 + 1 = 4
        // months.
        const int first = v.value(JournalBoxes::FromYear).toInt() * 12
                          + v.value(JournalBoxes::FromMonth).toInt() - 1;
        const int last = v.value(JournalBoxes::ToYear).toInt() * 12
                         + v.value(JournalBoxes::ToMonth).toInt() - 1;
        // Reverses the numbering: 24106 / 12 is 2008 and 24106 % 12 + 1 is 11, which gives
        // 2008-11-01.
        const QDate start(first / 12, first % 12 + 1, 1);
        query.bind(u":firstMonth"_s, first);
        // An end before the start would give zero or a negative number; it is held at 0, which
        // yields an empty result.
        query.bind(u":monthCount"_s, qMax(0, last - first + 1));
        query.bind(u":periodStart"_s, DbDate::value(start));
        // The first day of the month after the last one, compared with <. For February 2009 that
        // is 2009-03-01, so the whole of the last month counts.
        query.bind(u":periodEnd"_s, DbDate::value(QDate(last / 12, last % 12 + 1, 1).addMonths(1)));
    };
    r.columns = {col(u"Year"_s, u"年份"_s, 70), col(u"Month"_s, u"月份"_s, 60),
                 col(u"Income"_s, u"收入"_s, 120, Total::Sum), col(u"PayOut"_s, u"支出"_s, 120, Total::Sum),
                 col(u"Balance"_s, u"差额"_s, 120, Total::Sum)};
    // The month numbers are not in the result, so the time order comes from year first and month
    // second.
    r.orderBy = u"Year, Month"_s;
    r.exportTitle = fixedTitle(u"月收支走势分析"_s);
    r.exportFields = {{u"Year"_s, u"年份"_s}, {u"Month"_s, u"月份"_s}, {u"Income"_s, u"收入"_s},
                      {u"PayOut"_s, u"支出"_s}, {u"Balance"_s, u"差额"_s}};
    return r;
}

// Sums one month's journal entries of one type per category name. Besides its own window it backs
// the category totals in businessjournal.h, so the report name and the JournalBoxes captions are
// shared ground.
ReportDeclaration balanceTypeStat()
{
    ReportDeclaration r;
    r.name = u"Fm_BalanceTypeStat"_s;
    r.caption = u"分类汇总"_s;
    r.printTitle = u"分类汇总"_s;
    r.searchCaption = u"统计(&S)"_s;
    ReportFilter kind;
    kind.caption = JournalBoxes::Kind;
    kind.kind = Kind::Choice;
    kind.placeholder = u":type"_s;
    // The box opens on the choice whose value equals initial, here 1 for income. The values 1 and
    // 2 are what the statement compares with A.Type, so they must match the types stored in the
    // journal.
    kind.start = Start::Initial;
    kind.initial = 1;
    kind.choices = [](const QSqlDatabase &, const QDate &) {
        return QList<ReportChoice>{{u"收入"_s, 1}, {u"支出"_s, 2}};
    };
    kind.width = 60;
    ReportFilter year;
    year.caption = JournalBoxes::Year;
    year.kind = Kind::Number;
    year.placeholder = u":year"_s;
    year.start = Start::Initial;
    // The start value is worked out from the date handed in when it is called, not fixed when the
    // report is declared, so the box follows the calendar in a program that stays open.
    year.startValue = [](const QDate &today) { return QVariant(today.year()); };
    year.width = 60;
    // Copied after the year box is complete, so the number kind and the start mode carry over.
    // Caption, placeholder, start value and width must then be replaced; a leftover caption or
    // placeholder would clash with the year's.
    ReportFilter month = year;
    month.caption = JournalBoxes::Month;
    month.placeholder = u":month"_s;
    month.startValue = [](const QDate &today) { return QVariant(today.month()); };
    month.width = 40;
    r.filters = {kind, year, month};
    // Grouping is by name, so two category IDs with the same name become one row. Expense here
    // means type 2 exactly, whereas balanceAnalyse counts each type other than 1 as expense.
    // FirstDate and FirstID are selected for the sort order and appear in no column.
    r.statement = u"Select B.BalanceTypeName As TypeName,Sum(A.Money) As Money,"
                  "Min(A.BalanceDate) As FirstDate,Min(A.BalanceID) As FirstID "
                  "From Balance A,BalanceType B Where A.BalanceTypeID=B.BalanceTypeID And B.IsStat=1 "
                  "And A.Type=:type And A.BalanceDate>=:periodStart And A.BalanceDate<:periodEnd "
                  "Group By B.BalanceTypeName"_s;
    // February 2009 gives the bounds 2009-02-01 and 2009-03-01. For month 13 the date is invalid
    // and both bounds become 1900-01-01; no date is at once >= and < the same day, so the query
    // still runs with valid values and returns nothing.
    r.bindExtra = [](ListQuery &query, const ReportValues &v) {
        const QDate start(v.value(JournalBoxes::Year).toInt(), v.value(JournalBoxes::Month).toInt(), 1);
        // No such month: an empty period, so nothing is found.
        const QDate from = start.isValid() ? start : QDate(1900, 1, 1);
        query.bind(u":periodStart"_s, DbDate::value(from));
        query.bind(u":periodEnd"_s, DbDate::value(start.isValid() ? start.addMonths(1) : from));
    };
    r.computed = {{u"Percent"_s, percentOf(u"Money"_s)}};
    // The two amount columns are spelled out in full to set their last member to TotalMoney. The
    // percentage isn't totalled here, unlike in percentCol.
    r.columns = {col(u"TypeName"_s, u"收支分类"_s, 180, Total::Caption),
                 ReportColumn{u"Money"_s, u"金额"_s, 120, Total::Sum, false, false, u"TotalMoney"_s},
                 ReportColumn{u"Percent"_s, u"百分比"_s, 100, Total::None, false, false, u"TotalMoney"_s}};
    // Categories in the order they first appear in the month.
    r.orderBy = u"FirstDate, FirstID"_s;
    r.exportTitle = fixedTitle(u"分类汇总"_s);
    r.exportFields = {{u"TypeName"_s, u"收支分类"_s}, {u"Money"_s, u"金额"_s}, {u"Percent"_s, u"百分比"_s}};
    return r;
}

} // namespace

QList<ReportDeclaration> businessReports()
{
    // The declarations are built afresh on each call, so a caller can change its copy without
    // affecting others. The SQL fragments they use are constants initialised when the program
    // starts; calling this from the static initialiser of another source file could find them not
    // yet constructed. A new builder takes effect once it is added to this list.
    return {stockCol(),     stockDetail(),    providerTop(),       produceCol(),      produceDetail(),
            claimingDaily(), claimingMonth(), claimingCol(),       claimingDetail(),  claimingTop(),
            claimingTopByDept(), shouldPayByProvider(), finAnalyse(), balanceAnalyse(), balanceTypeStat()};
}

}
