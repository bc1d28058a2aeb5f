#include "client/data/goods/goodsprices.h"

#include "client/data/db/sqlrun.h"
#include "client/data/settings/sysconfig.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsPrices {

namespace {

const auto PresetPrices = uR"(Select SalePrice, SalePrice1, SalePrice2, SalePrice3, SalePrice4, SalePrice5, UnitPrice
    From GoodsInfo Where GoodsID=:goods)"_s;

// Posted sales only.
const auto AverageSale = uR"(Select Sum(B.Amount*B.UnitPrice)/NullIf(Sum(B.Amount), 0) As AvePrice
    From ShipmentBill A, ShipmentDetail B
    Where B.GoodsID=:goods And A.ShipmentBillID=B.ShipmentBillID And A.IsSent=1 And A.ShipmentTypeID=2)"_s;

// The average received cost per storage; the goods is filtered before grouping, and the
// storage with the lowest id answers, so both back ends give the same row.
const auto AverageStock = uR"(Select C.AvePrice
    From GoodsInfo A Inner Join (Select GoodsID, StorageID, Sum(RetainAmount) As Amount,
        Sum(Amount*Price)/NullIf(Sum(Amount), 0) As AvePrice
        From GoodsStockDetail Where GoodsID=:goods Group By GoodsID, StorageID) C On (A.GoodsID=C.GoodsID)
    Where A.GoodsID=:goods2 Order By C.StorageID Limit 1)"_s;

// The latest posted sale to the customer; sales of one day are told apart by bill and
// line, later ones first, so both back ends give the same row.
const auto LastToCustomer = uR"(Select A.UnitPrice From ShipmentDetail A, ShipmentBill B
    Where A.GoodsID=:goods And B.CustomerID=:customer And A.ShipmentBillID=B.ShipmentBillID
      And B.IsSent=1 And B.ShipmentTypeID=2
    Order By B.ShipmentDate Desc, B.ShipmentBillID Desc, A.DetailID Desc Limit 1)"_s;

const auto Reference = u"Select UnitPrice From GoodsInfo Where GoodsID=:goods"_s;

double firstValue(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return queryScalar(db, sql, values).toDouble(); // null (no row, no stock) reads as 0
}

} // namespace

double GoodsPriceByKind(const QSqlDatabase &db, int kind, int goodsId, int customerId)
{
    const QVariantMap goods{{u":goods"_s, goodsId}};
    if (kind <= 5) {
        QSqlQuery q = runForward(db, PresetPrices, goods);
        if (!q.next())
            return 0.0;
        const QString field = kind <= 1 ? u"SalePrice"_s : u"SalePrice%1"_s.arg(kind);
        const double price = q.value(field).toDouble();
        while (q.next()) {
        }
        return price;
    }
    switch (kind) {
    case AverageSalePrice:
        return firstValue(db, AverageSale, goods);
    case AverageStockPrice:
        return firstValue(db, AverageStock, {{u":goods"_s, goodsId}, {u":goods2"_s, goodsId}});
    case LastPriceToCustomer:
        return firstValue(db, LastToCustomer, {{u":goods"_s, goodsId}, {u":customer"_s, customerId}});
    case ReferencePrice:
        return firstValue(db, Reference, goods);
    default:
        return 0.0;
    }
}

const QList<PriceKindEntry> &priceKindMenu()
{
    static const QList<PriceKindEntry> menu = {
        {PresetSalePrice, u"预设售价"_s},   {PresetSalePrice2, u"预设售价2"_s},  {PresetSalePrice3, u"预设售价3"_s},
        {PresetSalePrice4, u"预设售价4"_s}, {PresetSalePrice5, u"预设售价5"_s},  {AverageSalePrice, u"平均售价"_s},
        {AverageStockPrice, u"平均进价"_s}, {LastPriceToCustomer, u"上次对该客户的售价"_s},
    };
    return menu;
}

int salePriceType(const QSqlDatabase &db)
{
    return ReadSysParamInt(db, u"SalePriceType"_s, 1);
}

int shipmentFocusIndex(const QSqlDatabase &db)
{
    return ReadSysParamInt(db, u"ShipmentBillFocusIndex"_s, 1);
}

}
