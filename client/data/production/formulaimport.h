#pragma once

#include "client/data/spreadsheet/sheetimport.h"

#include <QSqlDatabase>

#include <functional>

// Formula lines from a workbook ("导入配方"): each sheet row names a material, found in the
// catalogue by name (and code, spec, model as chosen) or added to "导入产品分类".
namespace FormulaImport {

// 0 "不导入", 1 商品名称 … 8 备注; "UnitName" stands for the unit's name.
const QList<SheetImport::Field> &formulaImportFields();

// Which columns, besides the name, must agree for a catalogue goods to be the row's goods.
struct SameGoods
{
    bool code = true;
    bool spec = false;
    bool model = false;
};

// Appends one line per mapped row with a goods name to the formula, in one transaction: a
// damaged row (a 数量 that is not a number, a database failure) refuses the whole import
// with a SheetImport::RowError naming the row, and nothing is written. Rows without a name
// are passed over. Units are found or added (FindOrAddGoodsUnit), each name once. Returns
// the number of lines added.
int ImportFormulaLines(const QSqlDatabase &db, int formulaId, const QList<SheetImport::MappedRow> &rows,
                       const SameGoods &same, const std::function<void(int done, int total)> &progress = {});

// The category new goods of an import are filed under.
inline constexpr const char16_t *ImportCategoryName = u"导入产品分类";

}
