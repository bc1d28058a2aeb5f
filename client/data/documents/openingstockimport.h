#pragma once

#include "client/data/spreadsheet/sheetimport.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>

#include <functional>

// "库存导入": opening-stock rows from a workbook. Goods, units, the import category and
// storages named in the sheet are found or made; each name is looked up once per import.
namespace OpeningStockImport {

// 0 "不导入", 1 商品名称 … 9 备注, in the map's order; "UnitName" stands for the unit's name.
const QList<SheetImport::Field> &fields();

// "商品判重条件": the goods name always decides; the code, spec and model when ticked.
struct GoodsMatch
{
    bool sameCode = true;
    bool sameSpec = false;
    bool sameModel = false;
};

struct Result
{
    QList<int> initIds;     // the rows added, in sheet order
    int goodsAdded = 0;
    int unitsAdded = 0;
    int storagesAdded = 0;
    bool categoryAdded = false;
};

// The category new goods are filed under.
QString importCategoryName();

// Appends one StockInit row (not updated) per mapped row with a goods name, in one
// transaction: a damaged row (a number that does not read) refuses the whole import with
// a SheetImport::RowError naming it, and nothing stays. A row without a goods name adds
// nothing. Empty 数量 or 单价 stay empty (updating such a row is refused). A storage is
// found by its code; a code no storage has makes a storage named after it.
// `progress(done, total)` is told per row.
Result importRows(const QSqlDatabase &db, int userId, const QDate &today, const QList<SheetImport::MappedRow> &rows,
                  const GoodsMatch &match = {}, const std::function<void(int done, int total)> &progress = {});

}
