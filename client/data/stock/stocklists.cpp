#include "client/data/stock/stocklists.h"

#include "client/data/auth/rights.h"
#include "client/data/db/sqlrun.h"
#include "client/data/query/csvtext.h"

#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace StockLists {

namespace {

const QString CustomFields = u"B.CustomField1, B.CustomField2, B.CustomField3, B.CustomField4, B.CustomField5, "
                             "B.CustomField6, B.CustomField7, B.CustomField8, B.CustomField9, B.CustomField10"_s;

QString contained(const QString &typed)
{
    return u'%' + typed.trimmed() + u'%';
}

QList<ListColumn> customFieldColumns()
{
    QList<ListColumn> columns;
    for (int i = 1; i <= 10; ++i)
        columns.append({u"CustomField"_s + QString::number(i), u"自定义"_s + QString::number(i), 70,
                        ListColumn::Total::None, true});
    return columns;
}

QList<ListColumn> withoutPrices(QList<ListColumn> columns, bool withPrices)
{
    if (!withPrices)
        columns.removeIf([](const ListColumn &c) { return c.price; });
    return columns;
}

} // namespace

bool mayViewPrices(const QSqlDatabase &db, int userId, int rightId)
{
    const QVariant type = queryScalar(db, u"Select UserType From UserInfo Where UserID=:u"_s, {{u":u"_s, userId}});
    return HasViewPriceRight(db, userId, type.isNull() ? -1 : type.toInt(), rightId);
}

QList<ListColumn> summaryColumns(bool withPrices)
{
    using T = ListColumn::Total;
    return withoutPrices(QList<ListColumn>{
        {u"GoodsTypeName"_s, u"商品分类"_s, 90},
        {u"GoodsName"_s, u"商品名称"_s, 150, T::Count},
        {u"GoodCode"_s, u"商品编码"_s, 90},
        {u"Spec"_s, u"商品规格"_s, 80},
        {u"Model"_s, u"商品型号"_s, 80},
        {u"ProducingArea"_s, u"产地"_s, 70},
        {u"GoodsUnitName"_s, u"单位"_s, 50},
        {u"Amount"_s, u"数量"_s, 80, T::Sum},
        {u"SubUnitName"_s, u"子单位"_s, 60},
        {u"SubUnitAmount"_s, u"子单位数量"_s, 80, T::Sum},
        {u"Price"_s, u"平均进价"_s, 80, T::None, false, true},
        {u"TotalPrice"_s, u"总成本"_s, 90, T::Sum, false, true},
        {u"SalePrice"_s, u"预售价"_s, 80},
        {u"SaleTotalPrice"_s, u"预售总值"_s, 90, T::Sum},
    } + customFieldColumns(), withPrices);
}

QList<ListColumn> batchColumns(bool withPrices)
{
    using T = ListColumn::Total;
    return withoutPrices(QList<ListColumn>{
        {u"GoodsName"_s, u"商品名称"_s, 150, T::Count},
        {u"GoodsTypeName"_s, u"商品分类"_s, 90},
        {u"GoodCode"_s, u"商品编码"_s, 90},
        {u"Spec"_s, u"商品规格"_s, 80},
        {u"Model"_s, u"商品型号"_s, 80, T::None, true},
        {u"ProducingArea"_s, u"产地"_s, 70},
        {u"NewStockTypeName"_s, u"入库方式"_s, 90},
        {u"StorageName"_s, u"所在仓库"_s, 90},
        {u"GoodsUnitName"_s, u"单位"_s, 50},
        {u"Amount"_s, u"入库数量"_s, 80, T::Sum},
        {u"OutAmount"_s, u"出库数量"_s, 80},
        {u"RetainAmount"_s, u"剩余数量"_s, 80, T::Sum},
        {u"SubUnitName"_s, u"子单位"_s, 60},
        {u"SubRetainAmount"_s, u"子单位剩余数量"_s, 100},
        {u"Price"_s, u"进价"_s, 80, T::None, false, true},
        {u"TotalPrice"_s, u"价值"_s, 90, T::Sum, false, true},
        {u"SalePrice"_s, u"预设售价"_s, 80},
        {u"ProduceDate"_s, u"生产日期"_s, 90, T::None, false, false, true},
        {u"PeriodOfValidity"_s, u"有效期止"_s, 90, T::None, false, false, true},
        {u"AddDate"_s, u"入库日期"_s, 90, T::None, false, false, true},
    } + customFieldColumns(), withPrices);
}

int writeCsv(QTextStream &out, const QSqlDatabase &db, const ListQuery &query, const QList<ListColumn> &columns,
             const QString &orderBy)
{
    QStringList line;
    for (const ListColumn &c : columns)
        line << CsvText::field(c.caption);
    out << line.join(u',') << "\r\n";
    QList<double> sums(columns.size(), 0.0);
    int rows = 0;
    QSqlQuery q = runForward(db, query.statement(orderBy), query.values());
    while (q.next()) {
        ++rows;
        line.clear();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QVariant value = q.value(columns[i].field);
            line << CsvText::field(CsvText::stored(value));
            if (columns[i].total == ListColumn::Total::Sum)
                sums[i] += value.toDouble();
        }
        out << line.join(u',') << "\r\n";
    }
    line.clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i == 0)
            line << u"合计"_s;
        else if (columns[i].total == ListColumn::Total::Sum)
            line << QString::number(sums[i], 'g', 15);
        else if (columns[i].total == ListColumn::Total::Count)
            line << QString::number(rows);
        else
            line << QString();
    }
    out << line.join(u',') << "\r\n";
    return rows;
}

ListQuery summaryQuery(const SummaryFilter &filter)
{
    // The storage and the goods filters go into the grouped subquery: only the batches of
    // the goods asked for are summed, and the rows are the same as filtering afterwards.
    QString inner = u"Select GoodsID, Sum(RetainAmount) As Amount"_s;
    if (filter.withPrices)
        inner += u", (Case When Sum(Amount)<>0 Then Sum(Amount*Price)/Sum(Amount) When Sum(Amount)=0 Then 0 End) As AvePrice"_s;
    inner += u" From GoodsStockDetail Where 2>1"_s;
    if (filter.storageId > 0)
        inner += u" And StorageID = :storageId"_s;
    const bool byName = !filter.goodsName.trimmed().isEmpty();
    const bool byCode = !filter.goodCode.trimmed().isEmpty();
    if (byName || byCode) {
        inner += u" And GoodsID In (Select GoodsID From GoodsInfo Where 2>1"_s;
        if (byName)
            inner += u" And GoodsName like :goodsName"_s;
        if (byCode)
            inner += u" And GoodCode like :goodCode"_s;
        inner += u')';
    }
    inner += u" Group By GoodsID Having Sum(Amount) <> 0"_s;

    QString select = u"Select A.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.ProducingArea, B.SalePrice, "
                     "B.SubUnitRate, C.GoodsTypeName, A.Amount, D.GoodsUnitName, E.GoodsUnitName As SubUnitName, "
                     "(Case When B.SubUnitRate>0 Then A.Amount*B.SubUnitRate End) As SubUnitAmount, "
                     "A.Amount*B.SalePrice As SaleTotalPrice, "_s;
    if (filter.withPrices)
        select += u"A.AvePrice As Price, A.Amount*A.AvePrice As TotalPrice, "_s;
    select += CustomFields;
    ListQuery query(select + u" From ((("_s + inner + u") A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                    "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) "
                    "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID) "
                    "Left Join GoodsUnit E On (B.SubUnitID=E.GoodsUnitID) Where 2>1"_s);
    if (filter.storageId > 0)
        query.bind(u":storageId"_s, filter.storageId);
    if (byName)
        query.bind(u":goodsName"_s, contained(filter.goodsName));
    if (byCode)
        query.bind(u":goodCode"_s, contained(filter.goodCode));
    if (!filter.showZero)
        query.where(u"A.Amount<>0"_s);
    return query;
}

ListQuery batchQuery(const BatchFilter &filter)
{
    QString select = u"Select A.DetailID, A.GoodsID, A.StorageID, A.Amount, A.RetainAmount, "
                     "A.Amount-A.RetainAmount As OutAmount, A.ProduceDate, A.PeriodOfValidity, A.AddDate, "
                     "A.StockBillID, A.MoveID, A.BatchNo, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.SalePrice, "
                     "B.ProducingArea, B.SubUnitRate, C.GoodsUnitName, E.StockTypeName, F.StorageName, "
                     "G.GoodsUnitName As SubUnitName, H.GoodsTypeName, "
                     "(Case When B.SubUnitRate>0 Then A.RetainAmount*B.SubUnitRate End) As SubRetainAmount, "
                     "(Case When D.StockBillID Is Not Null Then E.StockTypeName "
                     "When A.MoveID Is Null Or A.MoveID<1 Then '初始化入库' Else '调拨入库' End) As NewStockTypeName, "_s;
    if (filter.withPrices)
        select += u"A.Price, A.Amount*A.Price As TotalPrice, "_s;
    select += CustomFields;
    ListQuery query(select + u" From ((((GoodsStockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                    "Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID)) "
                    "Left Join StockBill D On (A.StockBillID=D.StockBillID)) "
                    "Left Join StockType E On (D.StockTypeID=E.StockTypeID)) "
                    "Left Join GoodsUnit G On (B.SubUnitID=G.GoodsUnitID) "
                    "Left Join GoodsType H On (B.GoodsTypeID=H.GoodsTypeID) "
                    "Left Join StorageInfo F On (A.StorageID=F.StorageID) Where 2>1"_s);
    if (filter.storageId > 0)
        query.where(u"A.StorageID = :storageId"_s, u":storageId"_s, filter.storageId);
    if (filter.goodsId > 0)
        query.where(u"A.GoodsID = :goodsId"_s, u":goodsId"_s, filter.goodsId);
    query.whereContains(u"B.GoodsName"_s, u":goodsName"_s, filter.goodsName);
    query.whereContains(u"B.GoodCode"_s, u":goodCode"_s, filter.goodCode);
    query.whereContains(u"B.Spec"_s, u":spec"_s, filter.spec);
    if (!filter.showZero)
        query.where(u"A.RetainAmount<>0"_s);
    return query;
}

void deleteEmptyBatches(const QSqlDatabase &db)
{
    runBound(db, u"Delete From GoodsStockDetail Where (GoodsID Is Null) And (Amount Is Null)"_s);
}

double goodsStockAmount(const QSqlDatabase &db, int goodsId)
{
    return queryScalar(db, u"Select Sum(RetainAmount) As StockAmount From GoodsStockDetail Where GoodsID=:g"_s,
                       {{u":g"_s, goodsId}}).toDouble();
}

const QString GoodsInfoStatement =
    u"Select A.*, B.GoodsUnitName From GoodsInfo A Left Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID) "
    "Where A.GoodsID=:GoodsID"_s;

const QString OpeningStockStatement =
    u"Select A.InitID, A.IsImport, A.InitDate, A.StorageID, B.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, "
    "C.GoodsTypeName, A.Amount, A.Price, A.Remark, (A.Amount*A.Price) As Cost, D.GoodsUnitName, B.SalePrice, "
    "E.StorageName, F.UserName From ((((StockInit A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
    "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) "
    "Left Join StorageInfo E On (A.StorageID=E.StorageID)) Left Join UserInfo F On (A.UserID=F.UserID) "
    "Where A.GoodsID=:GoodsID Order By A.InitDate Desc, A.InitID Desc"_s;

// The party of a production, claiming or claim-return bill is a department.
const QString StockInStatement =
    u"Select A.StockDate, A.ProviderID, A.StockTypeID, B.DetailID, B.Amount, B.UnitPrice, "
    "B.Amount*B.UnitPrice As TotalPrice, B.Remark, "
    "(Case When A.StockTypeID In (3, 4) Then G.DeptName Else C.CustomerName End) As CustomerName, D.UserName "
    "From (((StockBill A Inner Join StockDetail B On (A.StockBillID=B.StockBillID)) "
    "Left Join CustomerInfo C On (A.ProviderID=C.CustomerID)) Left Join UserInfo D On (A.UserID=D.UserID)) "
    "Left Join DeptInfo G On (A.ProviderID=G.DeptID) "
    "Where A.IsSent=1 And B.GoodsID=:GoodsID Order By A.StockDate, B.DetailID"_s;

const QString StockOutStatement =
    u"Select A.ShipmentDate, B.DetailID, B.Amount, B.UnitPrice, B.Amount*B.UnitPrice As TotalPrice, B.Remark, "
    "A.CustomerName, D.UserName From (ShipmentBill A Inner Join ShipmentDetail B On (A.ShipmentBillID=B.ShipmentBillID)) "
    "Left Join UserInfo D On (A.UserID=D.UserID) "
    "Where A.IsSent=1 And B.GoodsID=:GoodsID Order By A.ShipmentDate, B.DetailID"_s;

const QString StockCheckStatement =
    u"Select A.CheckDate, A.Manager, B.CheckDetailID, B.Amount, B.CheckAmount, B.Remark, D.UserName "
    "From (StockCheck A Inner Join StockCheckDetail B On (A.CheckID=B.CheckID)) "
    "Left Join UserInfo D On (A.UserID=D.UserID) "
    "Where A.IsUpdate=1 And B.GoodsID=:GoodsID Order By A.CheckDate, B.CheckDetailID"_s;

}
