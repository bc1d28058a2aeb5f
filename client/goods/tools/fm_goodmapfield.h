#pragma once

#include "client/data/spreadsheet/sheetreader.h"

#include <QDialog>

class FieldMapGrid;

// "导入商品" (Fm_GoodMapField): the columns of a workbook's first sheet mapped to the goods
// fields; "导入" adds one goods per sheet row to the category, all or none.
class Fm_GoodMapField : public QDialog
{
    Q_OBJECT
public:
    Fm_GoodMapField(int goodsTypeId, QWidget *parent = nullptr);

    // Reads the workbook (a warning and false when it cannot be read; the map stays empty).
    bool openWorkbook(const QString &fileName);
    // For callers that read the sheet themselves.
    void setSheet(const SheetData &sheet);
    FieldMapGrid *mapGrid() const { return m_map; }
    // "导入": true when the rows were added; the dialog then closes.
    bool import();
    int importedCount() const { return m_imported; }

private:
    int m_goodsTypeId;
    int m_imported = 0;
    SheetData m_sheet;
    FieldMapGrid *m_map;
};
