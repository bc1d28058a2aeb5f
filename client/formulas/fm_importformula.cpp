#include "client/formulas/fm_importformula.h"

#include "client/data/db/database.h"
#include "client/data/production/formulaimport.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/workprogress.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_ImportFormula::Fm_ImportFormula(int formulaId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_formulaId(formulaId)
    , m_map(new FieldMapGrid(this))
{
    setObjectName(u"Fm_ImportFormula"_s);
    setWindowTitle(u"导入配方"_s);
    m_map->setNote(u"    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n"
                   "认Excel文件中，第一行为字段名。"_s);
    m_map->setHeaderCaptions(u"序号"_s, u"Excel文件字段"_s, u"本系统字段(可重新选择)"_s);
    m_map->setTargets(FormulaImport::formulaImportFields());

    auto *same = new QGroupBox(u"商品判重条件"_s, this);
    auto *sameLayout = new QHBoxLayout(same);
    auto *name = new QCheckBox(u"名称相同"_s, same);
    name->setChecked(true);
    name->setEnabled(false);
    m_code = new QCheckBox(u"编码相同"_s, same);
    m_code->setChecked(true);
    m_spec = new QCheckBox(u"规格相同"_s, same);
    m_model = new QCheckBox(u"型号相同"_s, same);
    for (QCheckBox *box : {name, m_code, m_spec, m_model})
        sameLayout->addWidget(box);
    sameLayout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(u"导入"_s, QDialogButtonBox::ActionRole), &QPushButton::clicked, this, [this] {
        if (import())
            accept();
    });
    connect(buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_map, 1);
    layout->addWidget(same);
    layout->addWidget(buttons);
    resize(560, 500);
}

bool Fm_ImportFormula::openWorkbook(const QString &fileName)
{
    if (!readImportWorkbook(this, fileName, &m_sheet))
        return false;
    m_map->setSheet(m_sheet);
    return true;
}

void Fm_ImportFormula::setSheet(const SheetData &sheet)
{
    m_sheet = sheet;
    m_map->setSheet(m_sheet);
}

bool Fm_ImportFormula::import()
{
    QList<int> targets;
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        targets << m_map->targetFor(c);
    const QList<SheetImport::MappedRow> rows =
        SheetImport::mappedRows(m_sheet, targets, FormulaImport::formulaImportFields());
    const FormulaImport::SameGoods same{m_code->isChecked(), m_spec->isChecked(), m_model->isChecked()};
    return DataAction::succeeded(DataAction::run(this, {}, [this, &rows, &same] {
        WorkProgress progress(this, u"正在导入配方,请稍候..."_s);
        m_imported = FormulaImport::ImportFormulaLines(Database::connection(), m_formulaId, rows, same,
                                                       [&progress](int done, int total) { progress.step(done, total); });
    }));
}

bool ImportFormulaLines(const QString &fileName, int formulaId, QWidget *parent)
{
    Fm_ImportFormula window(formulaId, parent);
    if (!window.openWorkbook(fileName))
        return false;
    return window.exec() == QDialog::Accepted && window.importedCount() > 0;
}
