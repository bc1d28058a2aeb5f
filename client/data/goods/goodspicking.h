#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

class BillLineModel;
class QSqlRecord;

// What the goods pickers read and hand back, without widgets: the goods lists of the
// pickers, the rows of the pick list ("所选列表"), sub-unit conversion, the bar-code
// lookups and the lines a bill receives. Rows are column -> value maps with the column
// names of GoodsInfo (GoodsID, GoodsName, GoodCode, Spec, Model, GoodsUnitName, ...).
// Lines reach a stored bill only through BillLineModel, so a posted bill refuses them.
namespace GoodsPicking {

// ---- Goods lists ----

// Which goods a list shows:
//  Receiving: live goods (the stock-in picker); a category lists its live goods.
//  Sale: one row per goods and storage that holds stock, with Amount (remaining),
//        AvePrice (average cost of the remaining batches) and StorageID; a category lists
//        its goods whatever their IsValid, a keyword only live goods.
//  Single: as Receiving, but a category lists soft-deleted goods too and the keyword
//        does not look at pinyin initials.
enum class ListKind { Receiving, Sale, Single };

// Each returns the executed statement, ready for a QSqlQueryModel; rows ordered by
// GoodsID (and StorageID). `onlyStorageId` > 0 keeps the Sale rows of one storage.
// Keywords are trimmed and travel as bound values. Throw DbError.
QSqlQuery goodsOfCategory(const QSqlDatabase &db, ListKind kind, int goodsTypeId, int onlyStorageId = 0);
QSqlQuery goodsMatching(const QSqlDatabase &db, ListKind kind, const QString &keyword, int onlyStorageId = 0);

// A row of those lists (or of any goods statement) keyed by the column names as written
// here, whatever case the back end reports them in.
QVariantMap rowOf(const QSqlRecord &record);

// Stock of the goods in every storage, and in one storage.
double stockAmount(const QSqlDatabase &db, int goodsId);
double stockAmountIn(const QSqlDatabase &db, int goodsId, int storageId);

// ---- Sub-units ----

// A goods record offers its sub-unit only with HasSubUnit 1 and a rate above 0; a rate
// of 0 or none leaves the base unit alone (nothing is divided by it).
bool offersSubUnit(const QVariantMap &goods);
double subUnitRate(const QVariantMap &goods);
// The name of the goods' sub-unit ("" without one).
QString subUnitName(const QSqlDatabase &db, const QVariantMap &goods);
// A quantity and price entered in the sub-unit, as the bill stores them (base unit):
// quantity ÷ rate and price × rate. Nothing changes for a rate that is not above 0.
void subUnitToBase(double rate, double *quantity, double *price);

// ---- Pick-list rows ----

// A stock-in pick row from a goods row of the list: price = StockPrice, or UnitPrice when
// StockPrice is 0; quantity 1; StockAmount = stock in all storages; HasSubUnit,
// SubUnitID, SubUnitRate copied.
QVariantMap stockInPickRow(const QSqlDatabase &db, const QVariantMap &goods);
// A sale pick row from a Sale list row: StockPrice = AvePrice, UnitPrice = the price of
// `priceKind` for the customer, RetainAmount = the row's Amount, StorageID, quantity 1.
QVariantMap salePickRow(const QSqlDatabase &db, const QVariantMap &goods, int customerId, int priceKind);
// The expiry date a production date gives: plus the goods' KeepQualityTerm days; a null
// date when the goods keeps no term.
QDate expiryFor(const QSqlDatabase &db, int goodsId, const QDate &produceDate);

// ---- Bar codes (a bar code or a goods code, compared whole) ----

// Receiving: live goods with that code (GoodsID, GoodsName, Spec, Model, GoodCode,
// BarCode, ProduceDate, StockPrice, Color, GoodsUnitName), in GoodsID order.
QList<QVariantMap> receivingBarCodeRows(const QSqlDatabase &db, const QString &code);
// Shipping: one row per storage holding the goods (goods columns, Amount, AvePrice,
// StorageID), in GoodsID and StorageID order; goods without stock are not found.
QList<QVariantMap> shippingBarCodeRows(const QSqlDatabase &db, const QString &code);
// The line the bar-code dialogs start with: the first row, quantity 1. Receiving: price
// StockPrice, storage the bill's. Shipping: storage and RetainAmount of the first row,
// price of `priceKind` for the customer or the goods' SalePrice when that gives 0.
QVariantMap receivingBarCodeLine(const QVariantMap &row, int billStorageId);
QVariantMap shippingBarCodeLine(const QSqlDatabase &db, const QVariantMap &row, int customerId, int priceKind);

// ---- Lines for the bill ----

// The line a bill's line list receives from a pick row. Receiving: GoodsID, GoodsName,
// GoodCode, Spec, Model, GoodsUnitName, Amount, the price (as `priceField`),
// ProduceDate, PeriodOfValidity, Remark, and StorageID when `storageId` > 0.
// Shipping: the same without the dates, plus StockPrice and StorageID of the row.
enum class Direction { Receiving, Shipping };
QVariantMap billLine(Direction direction, const QVariantMap &pickRow, int storageId = 0,
                     const QString &priceField = QStringLiteral("UnitPrice"));

// A scanned line into the bill: a line of the same goods and storage (and no batch of its
// own) takes the quantity on top of its own; otherwise the line is appended. A stored bill
// is written at once and a posted one refuses (Refusal). Returns whether a line grew.
enum class ScanOutcome { Added, Incremented };
ScanOutcome addScannedLine(const QSqlDatabase &db, BillLineModel &lines, const QVariantMap &line);

// ---- Single goods ----

// The single goods picker's answer: GoodsID -1 when nothing was chosen; texts cut to
// their widths (120, 50, 120, 120).
struct SelectedGoods
{
    int goodsId = -1;
    QString goodsName;
    QString goodCode;
    QString spec;
    QString model;
};
SelectedGoods selectedGoodsFrom(const QVariantMap &goods);

// ---- Quick add ----

// A new goods row from the quick-add form: no duplicate test, no pinyin initials, IsValid 1,
// AddDate now. Refuses an empty name ("商品名称不能为空,请输入!"). Returns the GoodsID.
int quickAddGoods(const QSqlDatabase &db, const QVariantMap &values);
// "请先到商品管理处添加商品分类!" unless a category exists.
bool hasCategory(const QSqlDatabase &db);

}
