/*
 * Shows one month's income or expense split by category, as a table with percentages and as a pie
 * or bar chart. The kind box and the two spin boxes are the only input: a search reads them,
 * replaces m_rows from the database and rebuilds table and chart from that list. Changing a box
 * loads nothing until the next search. The first show searches by itself unless a search has
 * already run.
 */
#include "client/businessreports/fm_balancetypestat.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/reports/charts/chartpanel.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The model's column order, which the cells appended in fillTable must follow.
const QStringList Fields{u"TypeName"_s, u"Money"_s, u"Percent"_s};

// Button texts for the chart page. The letter after & is the keyboard shortcut, so each one here
// is different.
ChartPanel::Captions captions()
{
    ChartPanel::Captions c;
    c.zoomIn = u"放大(&I)"_s;
    c.zoomOut = u"缩小(&O)"_s;
    c.restore = u"恢复(&R)"_s;
    c.settings = u"设置(&B)"_s;
    c.save = u"保存(&S)"_s;
    c.print = u"打印(&P)"_s;
    c.close = u"关闭(&C)"_s;
    return c;
}
}

// The kind passed in is only the starting choice; afterwards the box holds the kind and kind()
// reads it from there.
Fm_BalanceTypeStat::Fm_BalanceTypeStat(int kind, QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget)
    , m_kind(new QComboBox)
    , m_year(new QSpinBox)
    , m_month(new QSpinBox)
    , m_grid(new DataGrid)
    , m_model(new QStandardItemModel(0, int(Fields.size()), this))
    , m_chart(new ChartPanel({{u"饼图"_s, ReportChart::Kind::Pie, false}, {u"方柱图"_s, ReportChart::Kind::Bars}},
                             captions()))
{
    setObjectName(u"Fm_BalanceTypeStat"_s);
    setWindowTitle(u"分类汇总"_s);
    setModal(true);

    m_kind->addItems({u"收入"_s, u"支出"_s});
    // Index 0 is income and index 1 expense; kind() turns the index back into 1 or 2, so the order
    // of the two items must stay.
    m_kind->setCurrentIndex(kind == 1 ? 0 : 1);
    const QDate today = QDate::currentDate();
    // The range has to come before the value: a spin box starts with 0 to 99 and would cut 2024
    // down to 99.
    m_year->setRange(1900, 2200);
    m_year->setValue(today.year());
    m_month->setRange(1, 12);
    m_month->setValue(today.month());

    auto *tablePage = new QWidget;
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"类型"_s));
    bar->addWidget(m_kind);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(u"统计时期"_s));
    bar->addWidget(m_year);
    bar->addWidget(new QLabel(u"年"_s));
    bar->addWidget(m_month);
    bar->addWidget(new QLabel(u"月"_s));
    bar->addSpacing(12);
    auto *run = new QPushButton(u"统计(&S)"_s);
    auto *exportButton = new QPushButton(u"导出(&E)"_s);
    auto *close = new QPushButton(u"关闭(&C)"_s);
    bar->addWidget(run);
    bar->addWidget(exportButton);
    bar->addWidget(close);
    bar->addStretch(1);
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->addLayout(bar);
    tableLayout->addWidget(m_grid, 1);

    GridColumn money = sumColumn(u"Money"_s, u"金额"_s, 120);
    money.formatLike = u"TotalMoney"_s;
    GridColumn percent = column(u"Percent"_s, u"百分比"_s, 100);
    m_grid->setColumns({column(u"TypeName"_s, u"收支分类"_s, 180), money, percent});
    m_grid->setSourceModel(m_model, Fields);
    m_grid->setLayoutName(u"Fm_BalanceTypeStat"_s);
    SetupGrid(m_grid);
    // Follows setColumns and setLayoutName, so the grid knows its columns and its name by then.
    m_grid->restoreLayout();

    ReportChart *chart = m_chart->chart();
    chart->setTextFont(QFont(u"宋体"_s, 9), Qt::black);
    chart->setValueMarksVisible(true);

    m_pages->addTab(tablePage, u"统计表"_s);
    m_pages->addTab(m_chart, u"统计图"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(860, 580);

    connect(run, &QPushButton::clicked, this, &Fm_BalanceTypeStat::search);
    connect(exportButton, &QPushButton::clicked, this, &Fm_BalanceTypeStat::exportRows);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_chart, &ChartPanel::closeRequested, this, &QDialog::reject);
}

// Runs before the child widgets are deleted, so the grid can still be asked for its layout.
Fm_BalanceTypeStat::~Fm_BalanceTypeStat()
{
    m_grid->saveLayout();
}

// Searching waits for the first show, so a caller can still set the period after construction
// without a wasted query.
void Fm_BalanceTypeStat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_searched)
        search();
}

// Translates the box index into the number categoryTotals and categoryChartTitle are called with.
int Fm_BalanceTypeStat::kind() const
{
    return m_kind->currentIndex() == 0 ? 1 : 2;
}

// The spin boxes keep values within their ranges, so month 13 becomes 12. The new period is loaded
// by the next search.
void Fm_BalanceTypeStat::setPeriod(int year, int month)
{
    m_year->setValue(year);
    m_month->setValue(month);
}

void Fm_BalanceTypeStat::search()
{
    // Set first, so that a search ending in a database error is not repeated by a later show.
    m_searched = true;
    try {
        m_rows = BusinessReports::categoryTotals(Database::connection(), m_year->value(), m_month->value(), kind());
    } catch (const DbError &error) {
        // An error leaves no rows, so table and chart are emptied below and do not keep figures of
        // another month or kind.
        m_rows.clear();
        ShellMessages::dbError(this, error);
    }
    fillTable();
    m_chart->setTitle(BusinessReports::categoryChartTitle(kind()));
    drawChart();
}

void Fm_BalanceTypeStat::fillTable()
{
    // Takes out the rows but leaves the columns the grid was set up with.
    m_model->removeRows(0, m_model->rowCount());
    for (const BusinessReports::CategoryTotal &row : std::as_const(m_rows)) {
        QList<QStandardItem *> items;
        // The money is converted to double and the percentage is passed on as the query routine
        // delivered it; nothing is recalculated here.
        for (const QVariant &value : {QVariant(row.typeName), QVariant(row.money.toDouble()), QVariant(row.percent)}) {
            auto *cell = new QStandardItem;
            cell->setData(value, Qt::DisplayRole);
            items << cell;
        }
        // From here on the model owns the cells.
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
}

void Fm_BalanceTypeStat::drawChart()
{
    QStringList names;
    QList<double> amounts;
    for (const BusinessReports::CategoryTotal &row : std::as_const(m_rows)) {
        // Names and amounts are parallel lists: the entry at one index in both belongs to the same
        // category.
        names << row.typeName;
        amounts << row.money.toDouble();
    }
    // The chart gets amounts, not the percentages of the table.
    m_chart->chart()->setShares(names, amounts);
}

void Fm_BalanceTypeStat::exportRows()
{
    // Field names and headings match by position, for example Money with 金额, so both lists must
    // change together.
    ExportDataSetToExcel(this, m_grid->gridModel(), {u"RecId"_s, u"TypeName"_s, u"Money"_s, u"Percent"_s},
                         {u"序号"_s, u"收支分类"_s, u"金额"_s, u"百分比"_s}, u"分类汇总"_s);
}
