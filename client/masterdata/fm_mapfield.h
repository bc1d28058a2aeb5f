#pragma once

#include "client/data/spreadsheet/sheetreader.h"

#include <QDialog>

class FieldMapGrid;

// "映射输入字段" (Fm_MapField): the columns of a workbook's first sheet mapped to the contact
// fields; "导入" adds one contact per sheet row, all or none.
class Fm_MapField : public QDialog
{
    Q_OBJECT
public:
    Fm_MapField(int kind, int groupId, QWidget *parent = nullptr);

    // Reads the workbook (a warning and false when it cannot be read).
    bool openWorkbook(const QString &fileName);
    FieldMapGrid *mapGrid() const { return m_map; }
    // "导入": true when the rows were added; the dialog then closes.
    bool import();
    int importedCount() const { return m_imported; }

private:
    int m_kind;
    int m_groupId;
    int m_imported = 0;
    SheetData m_sheet;
    FieldMapGrid *m_map;
};
