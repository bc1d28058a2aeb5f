#pragma once

#include "client/reports/import/goodssheetimport.h"

// "库存导入" (Fm_StockMapField): the columns of a workbook's first sheet mapped to the
// opening-stock fields, and the conditions that tell goods apart ("商品判重条件"). "导入"
// adds one opening row per sheet row, all or none.
class Fm_StockMapField : public GoodsSheetImportDialog
{
    Q_OBJECT
public:
    explicit Fm_StockMapField(QWidget *parent = nullptr);

    bool import() override;
};
