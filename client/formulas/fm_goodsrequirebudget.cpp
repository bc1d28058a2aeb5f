/*
 * Works out which materials a planned production quantity needs and shows them in a grid.
 * compute() turns the typed quantity into a number, hands it with the formula and the product's
 * name and code to ComputeMaterialRequirement, and puts the resulting rows into the model the grid
 * reads. exportRows() takes its data from that same model, so it writes what the last successful
 * computation left there. The window opens with the quantity 1 and no rows.
 */
#include "client/formulas/fm_goodsrequirebudget.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/formulas/requirementmodel.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The planned quantity as typed; a text that is no number says so.
bool plannedQuantity(QWidget *parent, const QString &typed, double *quantity)
{
    bool ok = false;
    *quantity = typed.trimmed().toDouble(&ok);
    // The message quotes the text untrimmed, as it stands in the box, while the parse ignores
    // blanks around it: " 12.5 " gives 12.5, and an empty box counts as no number.
    if (!ok)
        ShellMessages::error(parent, u"“"_s + typed + u"”不是有效的数字"_s);
    return ok;
}

} // namespace

Fm_GoodsRequireBudget::Fm_GoodsRequireBudget(int formulaId, int goodsId, const QString &productName,
                                             const QString &productCode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_formulaId(formulaId)
    , m_productName(productName)
    , m_productCode(productCode)
{
    Q_UNUSED(goodsId)
    setObjectName(u"Fm_GoodsRequireBudget"_s);
    setWindowTitle(u"物料需求预算"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"计划生产商品："_s + productName, this));
    top->addSpacing(24);
    top->addWidget(new QLabel(u"计划生产数量"_s, this));
    m_quantity = new QLineEdit(u"1"_s, this);
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setMaximumWidth(110);
    top->addWidget(m_quantity);
    auto *computeButton = new QPushButton(u"计算(&C)"_s, this);
    // An auto-default button in a dialog is clicked by Enter. The quantity box already computes on
    // Enter through returnPressed, so the buttons opt out; otherwise one key press could also set
    // off a button.
    computeButton->setAutoDefault(false);
    top->addWidget(computeButton);
    top->addStretch(1);

    m_rows = new RequirementModel(this);
    m_grid = new DataGrid(this);
    m_grid->setColumns(requirementColumns(false));
    // The model's columns are addressed by these field names, so the list has to come from
    // RequirementModel::fields(), in the model's own order.
    m_grid->setSourceModel(m_rows, RequirementModel::fields());
    m_grid->setFooterVisible(false);
    // The layout file is named after the object name, which therefore has to be set before this
    // line; here it ends in Fm_GoodsRequireBudgetMainCfg.Ini. Columns and layout name are both in
    // place before the layout is restored.
    m_grid->setLayoutName(AppState::layoutFolder() + objectName() + u"MainCfg.Ini"_s);
    m_grid->restoreLayout();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *exportButton = new QPushButton(u"导出(&P)"_s, this);
    auto *quit = new QPushButton(u"退出(&X)"_s, this);
    exportButton->setAutoDefault(false);
    quit->setAutoDefault(false);
    bottom->addWidget(exportButton);
    bottom->addWidget(quit);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_grid, 1);
    outer->addLayout(bottom);

    connect(computeButton, &QPushButton::clicked, this, &Fm_GoodsRequireBudget::compute);
    connect(m_quantity, &QLineEdit::returnPressed, this, &Fm_GoodsRequireBudget::compute);
    connect(exportButton, &QPushButton::clicked, this, &Fm_GoodsRequireBudget::exportRows);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // QDialog emits finished for every result, so the layout is stored whether the window is left
    // by the button or by Escape.
    connect(this, &QDialog::finished, m_grid, &DataGrid::saveLayout);
    resize(1180, 520);
}

bool Fm_GoodsRequireBudget::compute()
{
    double quantity = 0;
    if (!plannedQuantity(this, m_quantity->text(), &quantity))
        return false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The rows are replaced only once the computation has returned. If it throws a DbError,
        // the model is not touched and the grid keeps the rows of the previous computation.
        m_rows->setRows(ComputeMaterialRequirement(Database::connection(), m_formulaId, m_productName, m_productCode,
                                                   quantity));
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const DbError &failure) {
        // Override cursors stack, so the one set above needs exactly one restore on either path.
        // Here it comes before the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        ShellMessages::dbError(this, failure);
    }
    return false;
}

QList<QPair<QString, QString>> Fm_GoodsRequireBudget::exportFields()
{
    // Except for RecId, each field named here must also be one of RequirementModel::fields(),
    // because exportRows() uses its position there as an index.
    return {{u"RecId"_s, u"序号"_s},
            {u"GoodsName"_s, u"商品名称"_s},
            {u"ProduceAmount"_s, u"计划生产数量"_s},
            {u"SourceGoodsName"_s, u"产品原料"_s},
            {u"SourcePercent"_s, u"添加量(%)"_s},
            {u"SourceAmount"_s, u"需要原料数量"_s},
            {u"SourceGoodsSpec"_s, u"原料规格"_s},
            {u"SourceGoodsModal"_s, u"原料型号"_s},
            {u"StockAmount"_s, u"仓库原料数量"_s},
            {u"SourceRetainAmount"_s, u"剩余原料数"_s},
            {u"IsProduce"_s, u"可否生产"_s}};
}

void Fm_GoodsRequireBudget::exportRows()
{
    // The model's own columns hold the raw values; RecId, which it lacks, numbers the rows.
    QStringList fieldNames = RequirementModel::fields();
    // Captions start out as the bare field names, so a model field that exportFields() leaves out,
    // such as GoodsCode, still has an entry and the two lists stay the same length.
    QStringList captions = fieldNames;
    fieldNames << u"RecId"_s;
    captions << u"序号"_s;
    QList<int> offered;
    for (const auto &[field, caption] : exportFields()) {
        // RecId was appended last, so its position equals the number of model columns. Being first
        // in exportFields(), it makes that number the first entry of the offered list.
        const int at = int(fieldNames.indexOf(field));
        captions[at] = caption;
        offered << at;
    }
    ExportDataSetToExcel(this, m_rows, fieldNames, captions, u"物料需求预算"_s, offered);
}

void OpenGoodsRequireBudget(int formulaId, int goodsId, const QString &productName, const QString &productCode,
                            QWidget *parent)
{
    Fm_GoodsRequireBudget window(formulaId, goodsId, productName, productCode, parent);
    window.exec();
}
