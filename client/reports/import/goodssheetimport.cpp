/*
 * Builds the shared frame of a goods import dialog and turns the user's column choices into mapped
 * rows. A sheet, read from a workbook or handed in, goes into m_sheet, and its titles then fill
 * the map. The import button runs the derived class's import(), which can call mappedRows() to
 * join the stored sheet with the choices as they stand at that moment.
 */
#include "client/reports/import/goodssheetimport.h"

#include "client/reports/import/fieldmapgrid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

GoodsSheetImportDialog::GoodsSheetImportDialog(const QString &objectName, const QString &title,
                                               const QList<SheetImport::Field> &fields, QSize size, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_fields(fields)
    , m_map(new FieldMapGrid(this))
{
    setObjectName(objectName);
    setWindowTitle(title);
    m_map->setNote(u"    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n"
                   "认Excel文件中，第一行为字段名。"_s);
    m_map->setHeaderCaptions(u"序号"_s, u"Excel文件字段"_s, u"本系统字段(可重新选择)"_s);
    m_map->setTargets(fields);

    auto *same = new QGroupBox(u"商品判重条件"_s, this);
    auto *name = new QCheckBox(u"名称相同"_s, same);
    name->setChecked(true);
    // Ticked and disabled, so the name belongs to the duplicate test whatever else is chosen.
    name->setEnabled(false);
    m_code = new QCheckBox(u"编码相同"_s, same);
    m_code->setChecked(true);
    m_spec = new QCheckBox(u"规格相同"_s, same);
    m_model = new QCheckBox(u"型号相同"_s, same);
    auto *sameLayout = new QHBoxLayout(same);
    for (QCheckBox *box : {name, m_code, m_spec, m_model})
        sameLayout->addWidget(box);
    sameLayout->addStretch(1);

    m_buttons = new QDialogButtonBox(this);
    // An ActionRole button does not close the dialog by itself, so a false from import() leaves it
    // open.
    connect(m_buttons->addButton(u"导入"_s, QDialogButtonBox::ActionRole), &QPushButton::clicked, this, [this] {
        if (import())
            accept();
    });
    connect(m_buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_map, 1);
    layout->addWidget(same);
    layout->addWidget(m_buttons);
    resize(size);
}

bool GoodsSheetImportDialog::openWorkbook(const QString &fileName)
{
    if (!readImportWorkbook(this, fileName, &m_sheet))
        return false;
    m_map->setSheet(m_sheet);
    return true;
}

void GoodsSheetImportDialog::setSheet(const SheetData &sheet)
{
    m_sheet = sheet;
    m_map->setSheet(m_sheet);
}

QList<SheetImport::MappedRow> GoodsSheetImportDialog::mappedRows() const
{
    // Entry c is the field number of sheet column c. With the second of three columns left out the
    // list might be 4, 0, 7: the 0 holds the place, so later columns do not shift.
    QList<int> targets;
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        targets << m_map->targetFor(c);
    return SheetImport::mappedRows(m_sheet, targets, m_fields);
}
