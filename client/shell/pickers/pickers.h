#pragma once

#include "client/data/goods/goodspicking.h"

#include <QString>

#include <functional>

class BillLineModel;
struct BillKind;
class QWidget;

// The goods pickers as the bill editors call them. Every picker that returns lines hands
// them to the editor's BillLineModel: kept in memory while the bill is new, stored at once
// for a saved bill, refused (the message shown, the picker left open with its list) for a
// posted one.
namespace Pickers {

using Direction = GoodsPicking::Direction;
using SelectedGoods = GoodsPicking::SelectedGoods;

// Where picked lines go, and what the bill tells the picker.
struct Target
{
    BillLineModel *lines = nullptr;
    // Receiving: the stock-in picker "选择商品" and the dialog "确认商品" (收入仓库);
    // Shipping: the sale picker and the shipping "确认商品" (出货仓库).
    Direction direction = Direction::Receiving;
    int storageId = 0;  // the bill's storage: stock-in lines take it; the receiving bar-code preset
    int customerId = 0; // the bill's customer: the sale prices
    // The line field that takes the price (a move's lines keep it in "Price").
    QString priceField = QStringLiteral("UnitPrice");
    // Shipping: list only the stock of this storage (0: every storage).
    int onlyStorageId = 0;
};

// Receiving for stock-in bills, Shipping for shipment bills, moves and checks.
Direction directionOf(const BillKind &kind);

// Fm_SelectGoods or Fm_SaleSelGoods, modal. Returns the number of lines the bill received
// (0 when cancelled).
int pickLines(QWidget *parent, const Target &target);

// The editor's bar-code box on Enter. Nothing found: NotFound, nothing shown. Otherwise
// with `confirm` the bar-code dialog "确认商品" opens for quantity, price, storage and
// remark; without, the line goes in with quantity 1. A line of the same goods and storage
// grows by the quantity instead of a second line (Incremented). A refused or failed write
// is shown and gives Failed.
enum class ScanResult { NotFound, Added, Incremented, Cancelled, Failed };
ScanResult scanBarCode(QWidget *parent, const Target &target, const QString &code, bool confirm = true);

// The sale line dialog "商品出库" on one of the editor's own lines (unit fixed to the base
// unit). Returns whether the line was changed.
bool editSaleLine(QWidget *parent, BillLineModel *lines, int row, int customerId);

// Fm_SelectSingelGood: one goods record, goodsId -1 when cancelled or nothing listed.
SelectedGoods SelectSingleGoods(QWidget *parent);

// Fm_QuickAddGoods pre-set to the category; the new GoodsID, 0 when cancelled.
int QuickAddGoods(QWidget *parent, int goodsTypeId);

// The unit list the quick add's "…" opens; the goods area sets it at start (the shell
// cannot see that window). Without one the button is disabled.
using UnitListOpener = std::function<void(QWidget *parent)>;
void setUnitListOpener(UnitListOpener open);
UnitListOpener unitListOpener();

}
