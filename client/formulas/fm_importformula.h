#pragma once

#include "client/data/spreadsheet/sheetreader.h"

#include <QDialog>

class FieldMapGrid;
class QCheckBox;

// "导入配方" (Fm_ImportFormula): the columns of a workbook's first sheet mapped to the
// material fields, with "商品判重条件"; "导入" adds one line per sheet row with a goods name
// to the formula, all or none.
class Fm_ImportFormula : public QDialog
{
    Q_OBJECT
public:
    Fm_ImportFormula(int formulaId, QWidget *parent = nullptr);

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
    int m_formulaId;
    int m_imported = 0;
    SheetData m_sheet;
    FieldMapGrid *m_map;
    QCheckBox *m_code = nullptr;
    QCheckBox *m_spec = nullptr;
    QCheckBox *m_model = nullptr;
};

// The import window for a workbook and a formula (modal); true when lines were added.
bool ImportFormulaLines(const QString &fileName, int formulaId, QWidget *parent = nullptr);
