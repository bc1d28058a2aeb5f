/*
 * Turns the warning rows into a purchase proposal that can be recalculated by three rules, printed
 * and exported. makePlan derives m_rows once from the warnings; a mode button sends its rule
 * through setMode, which recalculates m_rows in place and has fill rewrite m_model. Grid, print
 * and export all draw on that model, so they show the mode chosen last. Nothing is written to the
 * database here.
 */
#include "client/stock/stockplandialog.h"

#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using StockWarning::PlanMode;

namespace {
// Column order of m_model, shared by fill, the grid and the print request. Amount is the present
// stock, while StockAmount is the suggested purchase quantity and not a stock figure.
const QStringList Fields{u"GoodsName"_s, u"GoodCode"_s, u"GoodsSpec"_s, u"GoodsModal"_s, u"UnitName"_s,
                         u"Amount"_s, u"StockAmount"_s};
}

StockPlanDialog::StockPlanDialog(const QList<StockWarning::WarnRow> &warnings, QWidget *parent)
    : QDialog(parent)
    , m_rows(StockWarning::makePlan(warnings))
    , m_grid(new DataGrid(this))
    , m_model(new QStandardItemModel(0, int(Fields.size()), this))
{
    setObjectName(u"Fm_StockPlan"_s);
    setWindowTitle(u"生成采购计划"_s);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // modeButton uses the numeric value of PlanMode as an index into m_modes, so this order has to
    // match the enum's values, counted from 0.
    const QList<QPair<QString, PlanMode>> modes{{u"按最低库存生成"_s, PlanMode::Lower},
                                                {u"按最高库存生成"_s, PlanMode::Top},
                                                {u"按平均库存生成"_s, PlanMode::Average}};
    for (const auto &[text, mode] : modes) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setCheckable(true);
        // A QButtonGroup is exclusive by default: checking one mode releases the others.
        group->addButton(button);
        connect(button, &QToolButton::clicked, this, [this, mode] { setMode(mode); });
        bar->addWidget(button);
        m_modes << button;
    }
    // Checking the button by code does not emit clicked, so setMode does not run here; the first
    // fill shows the quantities as makePlan returned them.
    m_modes.first()->setChecked(true);
    const auto add = [&](const QString &text, auto run) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
    };
    add(u"打印(&P)"_s, [this] { print(); });
    add(u"导出"_s, [this] { exportRows(); });
    add(u"退出(&X)"_s, [this] { reject(); });
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    m_grid->setColumns({column(u"GoodsName"_s, u"商品名称"_s, 150), column(u"GoodCode"_s, u"商品编码"_s, 90),
                        column(u"GoodsSpec"_s, u"商品规格"_s, 90), column(u"GoodsModal"_s, u"商品型号"_s, 90),
                        column(u"UnitName"_s, u"单位"_s, 50), column(u"Amount"_s, u"库存数量"_s, 80),
                        column(u"StockAmount"_s, u"建议采购数量"_s, 100)});
    m_grid->setFooterVisible(false);
    m_grid->setSourceModel(m_model, Fields);
    SetupGrid(m_grid);
    fill();
    resize(760, 420);
}

QToolButton *StockPlanDialog::modeButton(PlanMode mode) const
{
    // value gives a null pointer for an index outside the list, which is why setMode tests the
    // result.
    return m_modes.value(int(mode));
}

void StockPlanDialog::setMode(PlanMode mode)
{
    // Recalculation works on m_rows itself and has to come before fill, which only copies what the
    // rows hold.
    StockWarning::applyPlanMode(m_rows, mode);
    // After a click the button is already down; this line matters when setMode is called from
    // code, and since setChecked emits no clicked signal it does not start setMode again.
    if (QToolButton *button = modeButton(mode))
        button->setChecked(true);
    fill();
}

void StockPlanDialog::fill()
{
    // Rows are removed but the columns stay, so the grid keeps its binding to the model across
    // mode changes.
    m_model->removeRows(0, m_model->rowCount());
    for (const StockWarning::PlanRow &row : std::as_const(m_rows)) {
        QList<QStandardItem *> items;
        // The seven values stand in the order of Fields. A swapped pair would appear under the
        // wrong caption in the grid, the printout and the export alike.
        for (const QVariant &value : {QVariant(row.goodsName), QVariant(row.goodCode), QVariant(row.goodsSpec),
                                      QVariant(row.goodsModal), QVariant(row.unitName), QVariant(row.amount),
                                      QVariant(row.stockAmount)}) {
            auto *cell = new QStandardItem;
            cell->setData(value, Qt::DisplayRole);
            items << cell;
        }
        m_model->appendRow(items);
    }
}

void StockPlanDialog::print()
{
    PrintRequest request;
    request.kindName = u"采购计划"_s;
    // The layout refers to fields by name, so its order is free: GoodsModal comes last here but
    // fourth in Fields. RecNo, the running number, is not a column of m_model.
    request.builtIn = tabularLayout(u"采购计划"_s, {{u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
                                                    {u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
                                                    {u"GoodCode"_s, u"商品编码"_s, 1, Aggregate::None},
                                                    {u"GoodsSpec"_s, u"商品规格"_s, 1, Aggregate::None},
                                                    {u"UnitName"_s, u"单位"_s, 0.6, Aggregate::None},
                                                    {u"Amount"_s, u"库存数量"_s, 0.8, Aggregate::None},
                                                    {u"StockAmount"_s, u"采购数量"_s, 0.8, Aggregate::None},
                                                    {u"GoodsModal"_s, u"商品型号"_s, 1, Aggregate::None}});
    // The model carries no field names of its own, so Fields goes along to tell the report which
    // column is which.
    request.model = m_model;
    request.fieldNames = Fields;
    ReportPrinting::preview(this, request);
}

void StockPlanDialog::exportRows()
{
    // Fields and captions are paired by position, eight of each, and have to be changed together.
    // The running number is called RecId here, while the print layout calls it RecNo.
    ExportDataSetToExcel(this, m_grid->gridModel(),
                         {u"RecId"_s, u"GoodsName"_s, u"GoodCode"_s, u"GoodsSpec"_s, u"GoodsModal"_s, u"UnitName"_s,
                          u"Amount"_s, u"StockAmount"_s},
                         {u"序号"_s, u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"商品型号"_s, u"单位"_s, u"库存数量"_s,
                          u"建议采购数量"_s},
                         QString());
}
