#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The price a sale line starts with, by kind: one of the goods' preset sale prices, the
// average of its posted sales, the average cost of its receipts, the last price this
// customer paid, or its reference price. Every kind reads the live rows; an empty result,
// an unknown kind or a missing goods record gives 0.
namespace GoodsPrices {

enum PriceKind {
    PresetSalePrice = 1,  // SalePrice ("预设售价")
    PresetSalePrice2 = 2, // SalePrice2 ... SalePrice5
    PresetSalePrice3 = 3,
    PresetSalePrice4 = 4,
    PresetSalePrice5 = 5,
    AverageSalePrice = 6,     // posted sales of the goods, all customers
    AverageStockPrice = 7,    // received batches of the goods, the storage with the lowest id
    LastPriceToCustomer = 8,  // the customer's latest posted sale of the goods
    ReferencePrice = 9,       // UnitPrice
};

// Throws DbError.
double GoodsPriceByKind(const QSqlDatabase &db, int kind, int goodsId, int customerId);

// The "…" menu of the sale line dialog: kind and caption, in menu order.
struct PriceKindEntry
{
    int kind = 0;
    QString caption;
};
const QList<PriceKindEntry> &priceKindMenu();

// The kind a new sale line starts with: the setting "SalePriceType" (1 when unset).
int salePriceType(const QSqlDatabase &db);
// Which box the sale line dialog focuses: "ShipmentBillFocusIndex", 1 price (default), 2 quantity.
int shipmentFocusIndex(const QSqlDatabase &db);

}
