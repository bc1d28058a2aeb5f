/*
 * Shows income and expense per month as a table and a chart, both drawn from one list of rows. A
 * search reads the period from the boxes, replaces m_rows from the database, then refills the
 * table model and redraws the chart. Choosing another chart kind redraws from the same rows
 * without a new query. The first show starts a search by itself unless one has already run.
 */
#include "client/businessreports/fm_balanceanalyse.h"

#include "client/businessreports/analysisboxes.h"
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
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The model's column order. fillTable must append its cells in the same order, since the grid is
// given these names for the model's columns. Title is in the model but has no grid column.
const QStringList Fields{u"Year"_s, u"Month"_s, u"Title"_s, u"Income"_s, u"PayOut"_s, u"Balance"_s};
// Start of both year lists; setPeriod cannot choose an earlier year.
constexpr int FirstYear = 2003;
}

Fm_BalanceAnalyse::Fm_BalanceAnalyse(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget)
    , m_fromYear(AnalysisBoxes::yearBox(FirstYear))
    , m_fromMonth(AnalysisBoxes::monthBox())
    , m_toYear(AnalysisBoxes::yearBox(FirstYear))
    , m_toMonth(AnalysisBoxes::monthBox())
    , m_grid(new DataGrid)
    , m_model(new QStandardItemModel(0, int(Fields.size()), this))
    , m_chart(new ChartPanel({{u"方柱图"_s, ReportChart::Kind::Bars}, {u"折线图"_s, ReportChart::Kind::Lines}}, {}))
{
    setObjectName(u"Fm_BalanceAnalyse"_s);
    setWindowTitle(u"月收支走势分析"_s);
    setModal(true);

    const QDate today = QDate::currentDate();
    // The default period runs from January to the current month, as both year boxes start on the
    // current year: opened in May 2024, it is 2024-01 to 2024-05.
    m_fromMonth->setCurrentIndex(0);
    m_toMonth->setCurrentIndex(today.month() - 1);

    auto *tablePage = new QWidget;
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"开始年月"_s));
    bar->addWidget(m_fromYear);
    bar->addWidget(m_fromMonth);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(u"结束年月"_s));
    bar->addWidget(m_toYear);
    bar->addWidget(m_toMonth);
    bar->addSpacing(12);
    auto *run = new QPushButton(u"统计"_s);
    auto *exportButton = new QPushButton(u"导出(&E)"_s);
    auto *close = new QPushButton(u"关闭(&C)"_s);
    bar->addWidget(run);
    bar->addWidget(exportButton);
    bar->addWidget(close);
    bar->addStretch(1);
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->addLayout(bar);
    tableLayout->addWidget(m_grid, 1);

    m_grid->setColumns({column(u"Year"_s, u"年份"_s, 70), column(u"Month"_s, u"月份"_s, 60),
                        sumColumn(u"Income"_s, u"收入"_s, 120), sumColumn(u"PayOut"_s, u"支出"_s, 120),
                        sumColumn(u"Balance"_s, u"差额"_s, 120)});
    m_grid->setSourceModel(m_model, Fields);
    m_grid->setLayoutName(u"Fm_BalanceAnalyse"_s);
    SetupGrid(m_grid);
    // Restored last, when the grid already has its columns and the layout name.
    m_grid->restoreLayout();

    m_pages->addTab(tablePage, u"统计表"_s);
    m_pages->addTab(m_chart, u"统计图"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(900, 600);

    connect(run, &QPushButton::clicked, this, &Fm_BalanceAnalyse::search);
    connect(exportButton, &QPushButton::clicked, this, &Fm_BalanceAnalyse::exportRows);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_chart, &ChartPanel::closeRequested, this, &QDialog::reject);
    // Goes straight to drawChart, so changed period boxes take effect only with the next search.
    connect(m_chart, &ChartPanel::kindChosen, this, &Fm_BalanceAnalyse::drawChart);
}

// The child widgets are deleted after this body has run, so the grid still exists here.
Fm_BalanceAnalyse::~Fm_BalanceAnalyse()
{
    m_grid->saveLayout();
}

// A caller may set a period and search before showing the dialog; m_searched then prevents a
// second query. Showing the dialog again does not search either.
void Fm_BalanceAnalyse::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_searched)
        search();
}

// Only sets the boxes; the caller runs search() to load the period. Months count from 1 and box
// indexes from 0, so month 3 selects index 2, the entry "03".
void Fm_BalanceAnalyse::setPeriod(int fromYear, int fromMonth, int toYear, int toMonth)
{
    AnalysisBoxes::chooseYear(m_fromYear, fromYear);
    m_fromMonth->setCurrentIndex(fromMonth - 1);
    AnalysisBoxes::chooseYear(m_toYear, toYear);
    m_toMonth->setCurrentIndex(toMonth - 1);
}

void Fm_BalanceAnalyse::search()
{
    // Set before the query, so a failed search counts too and a later show does not repeat it.
    m_searched = true;
    const int fromYear = m_fromYear->currentText().toInt();
    const int fromMonth = m_fromMonth->currentIndex() + 1;
    const int toYear = m_toYear->currentText().toInt();
    const int toMonth = m_toMonth->currentIndex() + 1;
    try {
        m_rows = BusinessReports::monthlyIncomeAndExpense(Database::connection(), fromYear, fromMonth, toYear, toMonth);
    } catch (const DbError &error) {
        // Without this the former period's rows would stand under the new period's title. The
        // steps below then empty the table and the chart.
        m_rows.clear();
        ShellMessages::dbError(this, error);
    }
    fillTable();
    m_chart->setTitle(BusinessReports::trendChartTitle(fromYear, fromMonth, toYear, toMonth));
    drawChart();
}

void Fm_BalanceAnalyse::fillTable()
{
    // removeRows keeps the model's columns, which the grid depends on; clear() would drop them.
    m_model->removeRows(0, m_model->rowCount());
    for (const BusinessReports::MonthTotals &row : std::as_const(m_rows)) {
        QList<QStandardItem *> items;
        // Same order as Fields. The amounts go in as doubles, so the cells hold numbers and not
        // text.
        for (const QVariant &value : {QVariant(row.year), QVariant(row.month), QVariant(row.title),
                                      QVariant(row.income.toDouble()), QVariant(row.payOut.toDouble()),
                                      QVariant(row.balance.toDouble())}) {
            auto *cell = new QStandardItem;
            cell->setData(value, Qt::DisplayRole);
            items << cell;
        }
        // The model takes ownership of the cells here.
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
}

void Fm_BalanceAnalyse::drawChart()
{
    QStringList months;
    QList<double> income;
    QList<double> payOut;
    for (const BusinessReports::MonthTotals &row : std::as_const(m_rows)) {
        // The label holds the month alone: November 2023 to February 2024 gives 11月, 12月, 1月, 2月.
        // The years of the period are passed to the title in search().
        months << QString::number(row.month) + u'月';
        income << row.income.toDouble();
        payOut << row.payOut.toDouble();
    }
    m_chart->chart()->setData(months, {{u"收入"_s, Qt::red, income}, {u"支出"_s, Qt::blue, payOut}});
}

void Fm_BalanceAnalyse::exportRows()
{
    // Exports from the grid's model and not from m_rows. The two lists pair up by position, field
    // name with heading, so a column must be added to both at the same place.
    ExportDataSetToExcel(this, m_grid->gridModel(),
                         {u"RecId"_s, u"year"_s, u"Month"_s, u"Income"_s, u"Payout"_s, u"Balance"_s},
                         {u"序号"_s, u"年份"_s, u"月份"_s, u"收入"_s, u"支出"_s, u"差额"_s}, u"月收支走势分析"_s);
}
