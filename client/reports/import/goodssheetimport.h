#pragma once

#include "client/data/spreadsheet/sheetimport.h"
#include "client/data/spreadsheet/sheetreader.h"

#include <QDialog>

class FieldMapGrid;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;

// The frame of a dialog that imports the goods rows of a workbook's first sheet: the sheet's
// columns mapped to the import's fields, "商品判重条件" (the name always; the code, spec and
// model as ticked, the code at first), and "导入" / "取消". A dialog of its own kind adds
// what differs and does the import; the workbook is only read.
class GoodsSheetImportDialog : public QDialog
{
    Q_OBJECT
public:
    // Reads the workbook (a warning and false when it cannot be read; the map stays empty).
    bool openWorkbook(const QString &fileName);
    void setSheet(const SheetData &sheet);
    FieldMapGrid *mapGrid() const { return m_map; }
    QCheckBox *sameCode() const { return m_code; }
    QCheckBox *sameSpec() const { return m_spec; }
    QCheckBox *sameModel() const { return m_model; }
    // "导入": true when the rows were imported; the dialog then closes.
    virtual bool import() = 0;
    int importedCount() const { return m_imported; }

protected:
    GoodsSheetImportDialog(const QString &objectName, const QString &title, const QList<SheetImport::Field> &fields,
                           QSize size, QWidget *parent);
    // The sheet's rows, each cell under the field its column is mapped to.
    QList<SheetImport::MappedRow> mappedRows() const;
    // For a button of the kind's own, placed before "导入".
    QDialogButtonBox *buttons() const { return m_buttons; }

    int m_imported = 0;

private:
    QList<SheetImport::Field> m_fields;
    SheetData m_sheet;
    FieldMapGrid *m_map;
    QCheckBox *m_code;
    QCheckBox *m_spec;
    QCheckBox *m_model;
    QDialogButtonBox *m_buttons;
};
