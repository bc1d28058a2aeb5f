#include "client/stockmoves/fm_stockmapfield.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/documents/openingstockimport.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/workprogress.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

Fm_StockMapField::Fm_StockMapField(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_map(new FieldMapGrid(this))
{
    setObjectName(u"Fm_StockMapField"_s);
    setWindowTitle(u"库存导入"_s);
    m_map->setNote(u"    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n"
                   "认Excel文件中，第一行为字段名。"_s);
    m_map->setHeaderCaptions(u"序号"_s, u"Excel文件字段"_s, u"本系统字段(可重新选择)"_s);
    m_map->setTargets(OpeningStockImport::fields());

    auto *match = new QGroupBox(u"商品判重条件"_s, this);
    auto *name = new QCheckBox(u"名称相同"_s, match);
    name->setChecked(true);
    name->setEnabled(false);
    m_code = new QCheckBox(u"编码相同"_s, match);
    m_code->setChecked(true);
    m_spec = new QCheckBox(u"规格相同"_s, match);
    m_model = new QCheckBox(u"型号相同"_s, match);
    auto *matchLayout = new QHBoxLayout(match);
    for (QCheckBox *box : {name, m_code, m_spec, m_model})
        matchLayout->addWidget(box);

    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(u"导入"_s, QDialogButtonBox::ActionRole), &QPushButton::clicked, this, [this] {
        if (import())
            accept();
    });
    connect(buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_map, 1);
    layout->addWidget(match);
    layout->addWidget(buttons);
    resize(580, 500);
}

bool Fm_StockMapField::openWorkbook(const QString &fileName)
{
    if (!readImportWorkbook(this, fileName, &m_sheet))
        return false;
    m_map->setSheet(m_sheet);
    return true;
}

void Fm_StockMapField::setSheet(const SheetData &sheet)
{
    m_sheet = sheet;
    m_map->setSheet(m_sheet);
}

bool Fm_StockMapField::import()
{
    QList<int> targets;
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        targets << m_map->targetFor(c);
    const QList<SheetImport::MappedRow> rows = SheetImport::mappedRows(m_sheet, targets, OpeningStockImport::fields());
    OpeningStockImport::GoodsMatch match;
    match.sameCode = m_code->isChecked();
    match.sameSpec = m_spec->isChecked();
    match.sameModel = m_model->isChecked();
    const int userId = currentUser().CurrentUserID;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        // The progress shows while the one transaction runs; it takes no input meanwhile.
        auto progress = std::make_unique<WorkProgress>(this, u"正在导入..."_s);
        m_imported = int(OpeningStockImport::importRows(Database::connection(), userId, QDate::currentDate(), rows, match,
                                                        [&](int done, int total) {
                                                            if (done == total || done % 200 == 0)
                                                                progress->step(done, total);
                                                        })
                             .initIds.size());
    }));
}
