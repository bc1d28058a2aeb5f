#pragma once

#include "client/data/spreadsheet/sheetreader.h"

#include <QDialog>

class FieldMapGrid;
class QCheckBox;

// "库存导入" (Fm_StockMapField): the columns of a workbook's first sheet mapped to the
// opening-stock fields, and the conditions that tell goods apart ("商品判重条件"). "导入"
// adds one opening row per sheet row, all or none.
class Fm_StockMapField : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_StockMapField(QWidget *parent = nullptr);

    // Reads the workbook (a warning and false when it cannot be read; the map stays empty).
    bool openWorkbook(const QString &fileName);
    void setSheet(const SheetData &sheet);
    FieldMapGrid *mapGrid() const { return m_map; }
    QCheckBox *sameCodeBox() const { return m_code; }
    // "导入": true when the rows were added; the dialog then closes.
    bool import();
    int importedCount() const { return m_imported; }

private:
    SheetData m_sheet;
    FieldMapGrid *m_map;
    QCheckBox *m_code = nullptr;
    QCheckBox *m_spec = nullptr;
    QCheckBox *m_model = nullptr;
    int m_imported = 0;
};
