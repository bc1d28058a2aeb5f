#pragma once

#include "client/reports/import/goodssheetimport.h"

class Fm_DepostingBill;

// "导入入库单" (Fm_ImportDespostingBill): the columns of a workbook's first sheet mapped to
// the line fields; "导入" adds one line per named row to the editor's bill, all or none:
// into memory for a new bill, stored at once (refused when posted) for a stored one. The
// workbook is only read; no file is written or deleted.
class Fm_ImportDespostingBill : public GoodsSheetImportDialog
{
    Q_OBJECT
public:
    Fm_ImportDespostingBill(Fm_DepostingBill *editor, QWidget *parent = nullptr);

    bool import() override;

private:
    Fm_DepostingBill *m_editor;
};

// "查看Excel格式": a sample of the sheet the import expects.
class Fm_ImportSample : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_ImportSample(QWidget *parent = nullptr);
};
void ShowImportSample(QWidget *parent);
