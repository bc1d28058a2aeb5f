/*
 * Imports goods from a sheet whose columns the user assigns to goods fields. The sheet arrives
 * through openWorkbook() or setSheet(), and both store it in m_sheet and show it in the grid.
 * import() then combines m_sheet with the assignments read from the grid, so the two must hold the
 * same sheet.
 */
#include "client/goods/tools/fm_goodmapfield.h"

#include "client/data/db/database.h"
#include "client/data/goods/goodsimport.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/shell/helpers/dataaction.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_GoodMapField::Fm_GoodMapField(int goodsTypeId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_goodsTypeId(goodsTypeId)
    , m_map(new FieldMapGrid(this))
{
    setObjectName(u"Fm_GoodMapField"_s);
    setWindowTitle(u"导入商品"_s);
    m_map->setNote(u"    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n"
                   "认Excel文件中，第一行为字段名。"_s);
    m_map->setHeaderCaptions(u"序号"_s, u"Excel文件字段"_s, u"本系统字段(可重新选择)"_s);
    m_map->setTargets(GoodsImport::goodsImportFields());
    auto *buttons = new QDialogButtonBox(this);
    // ActionRole triggers neither accepted nor rejected in the button box, so the dialog closes
    // here only after import() has succeeded.
    connect(buttons->addButton(u"导入"_s, QDialogButtonBox::ActionRole), &QPushButton::clicked, this, [this] {
        if (import())
            accept();
    });
    connect(buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_map, 1);
    layout->addWidget(buttons);
    resize(560, 460);
}

bool Fm_GoodMapField::openWorkbook(const QString &fileName)
{
    if (!readImportWorkbook(this, fileName, &m_sheet))
        return false;
    m_map->setSheet(m_sheet);
    return true;
}

void Fm_GoodMapField::setSheet(const SheetData &sheet)
{
    m_sheet = sheet;
    m_map->setSheet(m_sheet);
}

bool Fm_GoodMapField::import()
{
    // One entry per sheet column, in sheet order, so the list index is the column number: three
    // columns give targets[0] to targets[2].
    QList<int> targets;
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        targets << m_map->targetFor(c);
    const QList<SheetImport::MappedRow> rows = SheetImport::mappedRows(m_sheet, targets, GoodsImport::goodsImportFields());
    return DataAction::succeeded(DataAction::run(this, {}, [this, &rows] {
        // Assigned only once the import returns; if it throws, importedCount() keeps its earlier
        // value, initially 0.
        m_imported = GoodsImport::ImportGoodsFromExcel(Database::connection(), m_goodsTypeId, rows);
    }));
}
