/*
 * Shows the formulas in an upper grid and, below it, the materials the selected one needs for a
 * planned quantity. A change of row, the button and Enter in the quantity box all lead to
 * compute(), which refills m_rows. The lower grid, the print preview and the report designer share
 * that model, so a report shows the rows last computed. The window saves the layout of both grids
 * when it closes.
 */
#include "client/formulas/fm_formulalistview.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/production/formulas.h"
#include "client/formulas/requirementmodel.h"
#include "client/reports/designer/reportdesign.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrequests.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/pickers/formulapicker.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Printing and designing must pass the same pair of numbers, so that both refer to the same
// report.
constexpr int FormulaReportKind = 53;
constexpr int FormulaReportSubKind = 1;
}

Fm_FormulaListView::Fm_FormulaListView(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(u"Fm_FormulaListView"_s);
    setWindowTitle(u"查看配方"_s);

    m_model = new QSqlQueryModel(this);
    m_formulas = new DataGrid(this);
    m_formulas->setColumns(formulaGridColumns());
    m_formulas->setSourceModel(m_model);
    m_formulas->setFooterVisible(false);
    // The two grids use different file endings, so neither overwrites the other's layout. The name
    // has to be set before restoreLayout(), which depends on it.
    m_formulas->setLayoutName(AppState::layoutFolder() + objectName() + u"MainCfg.Ini"_s);
    m_formulas->restoreLayout();

    auto *lines = new QGroupBox(u"配方明细"_s, this);
    auto *linesLayout = new QVBoxLayout(lines);
    auto *quantityRow = new QHBoxLayout;
    quantityRow->addWidget(new QLabel(u"计划生产数量"_s, lines));
    m_quantity = new QLineEdit(u"1"_s, lines);
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setMaximumWidth(110);
    quantityRow->addWidget(m_quantity);
    auto *computeButton = new QPushButton(u" 计算 "_s, lines);
    // Push buttons in a QDialog are auto-default, so Enter in the quantity box would also click
    // one of them. With this off on every button here, Enter only triggers compute().
    computeButton->setAutoDefault(false);
    quantityRow->addWidget(computeButton);
    quantityRow->addStretch(1);
    linesLayout->addLayout(quantityRow);
    m_rows = new RequirementModel(this);
    m_grid = new DataGrid(lines);
    m_grid->setColumns(requirementColumns(true));
    m_grid->setSourceModel(m_rows, RequirementModel::fields());
    m_grid->setFooterVisible(false);
    m_grid->setLayoutName(AppState::layoutFolder() + objectName() + u"DetailCfg.Ini"_s);
    m_grid->restoreLayout();
    linesLayout->addWidget(m_grid, 1);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_formulas);
    split->addWidget(lines);
    // The lower pane, index 1, takes the extra height when the window grows.
    split->setStretchFactor(1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *print = new QPushButton(u"打印(&P)"_s, this);
    auto *design = new QPushButton(u"报表设计(&D)"_s, this);
    auto *close = new QPushButton(u"关闭(&X)"_s, this);
    for (QPushButton *b : {print, design, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(split, 1);
    outer->addLayout(buttons);

    connect(computeButton, &QPushButton::clicked, this, &Fm_FormulaListView::compute);
    connect(m_quantity, &QLineEdit::returnPressed, this, &Fm_FormulaListView::compute);
    connect(print, &QPushButton::clicked, this, &Fm_FormulaListView::print);
    connect(design, &QPushButton::clicked, this, &Fm_FormulaListView::designReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_formulas, &DataGrid::currentRowChanged, this, [this] { compute(); });
    // QDialog emits finished however the dialog is closed, by the button, Esc or the title bar, so
    // one connection covers these cases.
    connect(this, &QDialog::finished, this, [this] {
        m_formulas->saveLayout();
        m_grid->saveLayout();
    });
    resize(1200, 640);

    try {
        m_model->setQuery(runBound(Database::connection(), Formulas::FormulaList + u" Order By A.FormulaID"_s));
        // QSqlQueryModel may load a long result in batches. Fetching the rest now lets rowCount()
        // and the search in selectFormula() cover the whole list.
        while (m_model->canFetchMore())
            m_model->fetchMore();
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    if (m_model->rowCount() > 0)
        m_formulas->view()->setCurrentIndex(m_formulas->gridModel()->index(0, 0));
    // With no formulas there is no change of row to trigger it, so this call makes sure the lower
    // grid starts in a defined state. Where a row was just selected it may simply compute the same
    // result again.
    compute();
}

// Searches the grid's own model, so the row found is valid for the view in its present order. If
// the formula is not listed, the selection stays as it was.
bool Fm_FormulaListView::selectFormula(int formulaId)
{
    GridModel *g = m_formulas->gridModel();
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, u"FormulaID"_s).toInt() == formulaId) {
            m_formulas->view()->setCurrentIndex(g->index(r, 0));
            return true;
        }
    return false;
}

// Having no current formula counts as success with an empty result. False means that the quantity
// was not a number or the database failed; in both cases the rows computed earlier stay in the
// grid.
bool Fm_FormulaListView::compute()
{
    const int row = m_formulas->currentRow();
    if (row < 0) {
        m_rows->setRows({});
        return true;
    }
    bool ok = false;
    const double quantity = m_quantity->text().trimmed().toDouble(&ok);
    if (!ok) {
        ShellMessages::error(this, u"“"_s + m_quantity->text() + u"”不是有效的数字"_s);
        return false;
    }
    GridModel *g = m_formulas->gridModel();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QList<RequirementRow> rows = ComputeMaterialRequirement(
            Database::connection(), g->value(row, u"FormulaID"_s).toInt(), g->value(row, u"GoodsName"_s).toString(),
            g->value(row, u"GoodsCode"_s).toString(), quantity);
        m_rows->setRows(rows);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const DbError &failure) {
        // The wait cursor is removed before the message opens, otherwise it would stay over the
        // message box. Override cursors stack, so each path has to restore exactly once.
        QApplication::restoreOverrideCursor();
        ShellMessages::dbError(this, failure);
    }
    return false;
}

ReportLayout Fm_FormulaListView::builtInLayout()
{
    return tabularLayout(u"生产配方"_s,
                         {{u"RecNo"_s, u"序号"_s, 0.5},
                          {u"SourceGoodsName"_s, u"原料名称"_s, 1.5},
                          {u"SourceGoodCode"_s, u"原料编码"_s, 1.1},
                          {u"SourceGoodsSpec"_s, u"原料规格"_s},
                          {u"SourceGoodsModal"_s, u"原料型号"_s},
                          {u"SourcePercent"_s, u"添加量%"_s, 0.8},
                          {u"SourceAmount"_s, u"需要原料数量"_s},
                          {u"StockAmount"_s, u"仓库原料数量"_s},
                          {u"SourceRetainAmount"_s, u"剩余原料数量"_s},
                          {u"IsProduce"_s, u"可否生产"_s, 0.7},
                          {u"Remark"_s, u"备注"_s, 1.2}},
                         true);
}

PrintRequest Fm_FormulaListView::printRequest() const
{
    PrintRequest request;
    request.typeId = FormulaReportKind;
    request.twoTypeId = FormulaReportSubKind;
    request.kindName = u"生产配方"_s;
    request.builtIn = builtInLayout();
    request.model = m_rows;
    request.fieldNames = RequirementModel::fields();
    const int row = m_formulas->currentRow();
    const GridModel *g = m_formulas->gridModel();
    // Without a current row there is nothing to read, so name and code stay empty and the request
    // is still built.
    const QString name = row < 0 ? QString() : g->value(row, u"GoodsName"_s).toString();
    const QString code = row < 0 ? QString() : g->value(row, u"GoodsCode"_s).toString();
    request.parameters.insert(u"GoodsName"_s, name);
    request.parameters.insert(u"GoodsCode"_s, code);
    request.parameters.insert(u"ProduceAmount"_s, m_quantity->text().trimmed());
    // The three texts go into one arg() call, which replaces the placeholders in a single pass.
    // With chained calls, a goods name containing %2 would itself be taken for a placeholder.
    request.parameters.insert(u"Subtitle"_s, u"商品名称：%1    商品编码：%2    计划生产数量：%3"_s.arg(
                                                 name, code, m_quantity->text().trimmed()));
    return request;
}

void Fm_FormulaListView::print()
{
    ReportPrinting::preview(this, printRequest());
}

void Fm_FormulaListView::designReport()
{
    DesignRequest request;
    request.typeId = FormulaReportKind;
    request.twoTypeId = FormulaReportSubKind;
    request.kindName = u"生产配方"_s;
    request.builtIn = builtInLayout();
    // The row number is not among the grid's columns, yet the built-in layout uses it, so it is
    // added by hand. Names and captions are parallel lists and must grow in step.
    request.fieldNames << u"RecNo"_s;
    request.captions << u"序号"_s;
    for (const GridColumn &c : m_grid->columns()) {
        request.fieldNames << c.field;
        request.captions << c.caption;
    }
    // The designer gets the rows now in the lower grid as sample data.
    request.sample = m_rows;
    request.sampleFields = RequirementModel::fields();
    openReportDesigner(this, request);
}

void OpenFormulaView(QWidget *parent)
{
    // The window lives on the stack: exec() blocks until it closes, and it is then destroyed
    // before its parent could delete it.
    Fm_FormulaListView window(parent);
    window.exec();
}
