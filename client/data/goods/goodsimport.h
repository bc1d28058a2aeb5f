#pragma once

#include "client/data/spreadsheet/sheetimport.h"

#include <QSqlDatabase>

#include <functional>

// The goods import from a workbook: its target fields, and the writing of the mapped rows.
namespace GoodsImport {

// 0 "不导入", 1 商品名称 … 16 备注, in the map's order; "UnitName" stands for the unit's name.
const QList<SheetImport::Field> &goodsImportFields();

// Appends one live goods row per mapped row to the category, in one transaction: unit names
// become GoodsUnitID through FindOrAddGoodsUnit (each name looked up once), 单价 that is not a
// plain number becomes 0, other numbers must read as numbers. A damaged row (a number that is
// not one, a row without a name) refuses the whole import with a SheetImport::RowError
// naming the row; nothing is imported then. `progress(done, total)` is told per row.
// Returns the number of goods added.
int ImportGoodsFromExcel(const QSqlDatabase &db, int goodsTypeId, const QList<SheetImport::MappedRow> &rows,
                         const std::function<void(int done, int total)> &progress = {});

}
