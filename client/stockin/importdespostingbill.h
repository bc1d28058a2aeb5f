#pragma once

#include "client/data/spreadsheet/sheetreader.h"

#include <QDialog>

class FieldMapGrid;
class Fm_DepostingBill;
class QCheckBox;

// "导入入库单" (Fm_ImportDespostingBill): the columns of a workbook's first sheet mapped to
// the line fields; "导入" adds one line per named row to the editor's bill, all or none:
// into memory for a new bill, stored at once (refused when posted) for a stored one. The
// workbook is only read; no file is written or deleted.
class Fm_ImportDespostingBill : public QDialog
{
    Q_OBJECT
public:
    Fm_ImportDespostingBill(Fm_DepostingBill *editor, QWidget *parent = nullptr);

    bool openWorkbook(const QString &fileName);
    void setSheet(const SheetData &sheet);
    FieldMapGrid *mapGrid() const { return m_map; }
    QCheckBox *sameCode() const { return m_code; }
    QCheckBox *sameSpec() const { return m_spec; }
    QCheckBox *sameModel() const { return m_model; }
    // "导入": true when the lines were added; the dialog then closes.
    bool import();
    int importedCount() const { return m_imported; }

private:
    Fm_DepostingBill *m_editor;
    SheetData m_sheet;
    FieldMapGrid *m_map;
    QCheckBox *m_code = nullptr;
    QCheckBox *m_spec = nullptr;
    QCheckBox *m_model = nullptr;
    int m_imported = 0;
};

// "查看Excel格式": a sample of the sheet the import expects.
class Fm_ImportSample : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_ImportSample(QWidget *parent = nullptr);
};
void ShowImportSample(QWidget *parent);
