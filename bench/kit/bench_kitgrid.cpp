/*
 * Measures the list grid and the report renderer over a 100,000-row SQLite table: opening a list,
 * summing its footer, scrolling to its end and painting a report. main does the whole set-up in
 * order, with the offscreen platform, the application, a database file in a temporary folder and
 * the filled table, before it starts the library. The benchmarks only read the table, so they
 * share it and can run in any order.
 */
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/query/listquery.h"
#include "client/reports/engine/reportdata.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Rows = 100000;
// 2>1 holds for every row, so the list covers the whole table.
const auto ListBase = u"Select ItemID, GoodsName, Spec, Amount, Price, TotalMoney, Remark From Item Where 2>1"_s;

QList<GridColumn> itemColumns()
{
    return {column(u"GoodsName"_s, u"商品名称"_s, 160), column(u"Spec"_s, u"规格"_s),
            sumColumn(u"Amount"_s, u"数量"_s), column(u"Price"_s, u"单价"_s),
            sumColumn(u"TotalMoney"_s, u"金额"_s), column(u"Remark"_s, u"备注"_s, 200)};
}

void fillTable()
{
    const QSqlDatabase db = Database::connection();
    // The key column's definition comes from Dialect, as its syntax depends on the database.
    runBound(db, u"Create Table Item ("_s + Dialect::identityColumn(db, u"ItemID"_s)
                 + u", GoodsName varchar(50), Spec varchar(30), Amount float, Price float, TotalMoney numeric(19,4), Remark varchar(100))"_s);
    Transaction tx(db);
    QSqlQuery insert(db);
    insert.prepare(u"Insert Into Item (GoodsName, Spec, Amount, Price, TotalMoney, Remark) Values (?, ?, ?, ?, ?, ?)"_s);
    for (int i = 1; i <= Rows; ++i) {
        insert.addBindValue(u"商品%1"_s.arg(i));
        insert.addBindValue(u"规格%1"_s.arg(i % 50));
        // Amounts run from 0.5 to 99.5 and average 50, so all rows together sum to 5,000,000 and,
        // at 12.75 each, to a TotalMoney of 63,750,000. That is the figure to expect behind the
        // footer label.
        insert.addBindValue(i % 100 + 0.5);
        insert.addBindValue(12.75);
        insert.addBindValue((i % 100 + 0.5) * 12.75);
        insert.addBindValue(u"第%1行"_s.arg(i));
        insert.exec();
    }
    tx.commit();
}

// Opening a list: run the statement, hand it to the grid, show the first screen, footer sums.
void BM_OpenGrid(benchmark::State &state)
{
    const QSqlDatabase db = Database::connection();
    DataGrid grid;
    grid.resize(1200, 700);
    grid.setColumns(itemColumns());
    grid.show();
    QSqlQueryModel model;
    grid.setSourceModel(&model);
    SetupGrid(&grid);
    ListQuery query(ListBase);
    // The lambda holds query and db by reference, so the footer may be refreshed only while both
    // exist.
    grid.setSummaryProvider([&](const QStringList &sums, const QStringList &counts) { return query.summarize(db, sums, counts); });
    for (auto _ : state) {
        // The model loads just the first block of rows here; the footer sums come from SQL and
        // don't need the rest.
        model.setQuery(query.run(db, u"ItemID"_s));
        grid.refreshFooter();
        // repaint() paints at once. update() would only queue the painting for an event loop that
        // doesn't run here.
        grid.view()->viewport()->repaint();
    }
    state.counters["rows"] = Rows;
    state.SetLabel(grid.footerText(u"TotalMoney"_s).toStdString());
}

// Footer sums in SQL over every row, without fetching any.
void BM_FooterSums(benchmark::State &state)
{
    const QSqlDatabase db = Database::connection();
    ListQuery query(ListBase);
    // No model is involved and no counts are asked for; DoNotOptimize keeps the unused result from
    // being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(query.summarize(db, {u"Amount"_s, u"TotalMoney"_s}, {}));
}

// Scrolling a page at a time from the top to the bottom, painting each screen.
void BM_ScrollToEnd(benchmark::State &state)
{
    const QSqlDatabase db = Database::connection();
    DataGrid grid;
    grid.resize(1200, 700);
    grid.setColumns(itemColumns());
    grid.show();
    QSqlQueryModel model;
    grid.setSourceModel(&model);
    SetupGrid(&grid);
    ListQuery query(ListBase);
    int screens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Running the query again leaves the model with only its first block, so each round has
        // the rest still to fetch.
        model.setQuery(query.run(db, u"ItemID"_s));
        state.ResumeTiming();
        QScrollBar *bar = grid.view()->verticalScrollBar();
        screens = 0;
        // Each step fetches what the next screen needs, as a user dragging to the end would.
        while (bar->value() < bar->maximum() || model.canFetchMore({})) {
            // More rows are fetched only at the bottom of those already loaded, which moves the
            // maximum down. The loop ends when the bar is at the maximum and the model has nothing
            // left.
            if (bar->value() >= bar->maximum())
                model.fetchMore({});
            // Each step goes twenty page steps; setValue() stops at the maximum, so the last one
            // ends on the final row.
            bar->setValue(bar->value() + bar->pageStep() * 20);
            grid.view()->viewport()->repaint();
            ++screens;
        }
    }
    // By now the model has fetched everything, so this is the full row count.
    state.counters["rowsShown"] = model.rowCount();
    state.counters["screens"] = screens;
}

// A 2,000-row list laid out into pages and painted at preview resolution.
void BM_RenderReport(benchmark::State &state)
{
    const QSqlDatabase db = Database::connection();
    QSqlQueryModel model;
    model.setQuery(runBound(db, u"Select GoodsName, Spec, Amount, Price, TotalMoney From Item Where ItemID <= 2000"_s));
    const ReportData data(&model, {});
    const ReportLayout layout = tabularLayout(u"商品清单"_s, {{u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
                                                          {u"Spec"_s, u"规格"_s, 1, Aggregate::None},
                                                          {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
                                                          {u"Price"_s, u"单价"_s, 1, Aggregate::None},
                                                          {u"TotalMoney"_s, u"金额"_s, 1, Aggregate::Sum}});
    QImage page(827, 1170, QImage::Format_RGB32); // A4 at 100 dpi
    int pages = 0;
    for (auto _ : state) {
        // Made inside the loop so that the layout into pages is timed along with the painting.
        const ReportRenderer renderer(layout, data);
        pages = renderer.pageCount();
        for (int i = 0; i < pages; ++i) {
            page.fill(Qt::white);
            // A painter for each page, ended before the next fill of the same image.
            QPainter painter(&page);
            // The scale in pixels per millimetre, about 3.94 at 100 dpi; it has to agree with the
            // size of the image, where 210 mm come to 827 pixels.
            renderer.paintPage(painter, i, 100 / 25.4);
        }
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_OpenGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FooterSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderReport)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ConnectionSettings settings;
    settings.driver = u"QSQLITE"_s;
    settings.database = dir.filePath(u"bench.db"_s);
    QString error;
    // The folder is new and has no database file yet, so opening must be allowed to create one.
    if (!Database::open(settings, &error, Database::MissingFile::Create)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    fillTable();
    // Takes the library's own flags out of argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before dir goes out of scope and removes the database file.
    Database::close();
    return 0;
}
