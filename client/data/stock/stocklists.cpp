#include "client/data/stock/stocklists.h"

#include "client/data/db/sqlrun.h"

using namespace Qt::Literals::StringLiterals;

namespace StockLists {

namespace {

const QString CustomFields = u"B.CustomField1, B.CustomField2, B.CustomField3, B.CustomField4, B.CustomField5, "
                             "B.CustomField6, B.CustomField7, B.CustomField8, B.CustomField9, B.CustomField10"_s;

QString contained(const QString &typed)
{
    return u'%' + typed.trimmed() + u'%';
}

} // namespace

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
                     "A.Amount*B.SalePrice As SaleTotal, "_s;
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
