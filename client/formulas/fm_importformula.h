#pragma once

#include "client/reports/import/goodssheetimport.h"

// "导入配方" (Fm_ImportFormula): the columns of a workbook's first sheet mapped to the
// material fields, with "商品判重条件"; "导入" adds one line per sheet row with a goods name
// to the formula, all or none.
class Fm_ImportFormula : public GoodsSheetImportDialog
{
    Q_OBJECT
public:
    Fm_ImportFormula(int formulaId, QWidget *parent = nullptr);

    bool import() override;

private:
    int m_formulaId;
};

// The import window for a workbook and a formula (modal); true when lines were added.
bool ImportFormulaLines(const QString &fileName, int formulaId, QWidget *parent = nullptr);
