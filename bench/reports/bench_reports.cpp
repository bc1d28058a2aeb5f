// Every declared report over one year of a busy shop, as its window searches (the statement
// into a model, the first page of rows, the footer over all rows) and as `pelda-admin report`
// prints it (every row as CSV).
#include "bench/reports/busyshop.h"
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/reports/reportdeclaration.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>

#include <QSqlQueryModel>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate YearStart(2025, 1, 1);
const QDate YearEnd(2025, 12, 31);

void buildShop()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    QString error;
    if (!TestDb::openFresh(&error))
        throw std::runtime_error(error.toStdString());
    BusyShop::build();
}

// The boxes as a user searching the whole year sets them: both period boxes over the year,
// a day report on a day in June, a month report on June; the rest as the window opens.
Reports::ReportValues yearValues(const Reports::ReportDeclaration &report)
{
    Reports::ReportValues values = Reports::initialValues(report, Database::connection(), YearEnd);
    const Reports::ReportFilter *from = Reports::fromFilter(report);
    const Reports::ReportFilter *to = Reports::toFilter(report);
    if (from && to && from == to) {
        values[from->caption] = QDate(2025, 6, 16);
    } else {
        if (from)
            values[from->caption] = YearStart;
        if (to)
            values[to->caption] = YearEnd;
    }
    for (const Reports::ReportFilter &f : report.filters)
        if (f.caption == u"报表月份"_s)
            values[f.caption] = u"06"_s;
    return values;
}

void windowSearch(benchmark::State &state, const Reports::ReportDeclaration *report)
{
    buildShop();
    const Reports::ReportValues values = yearValues(*report);
    QStringList sums, counts;
    for (const Reports::ReportColumn &c : report->columns) {
        if (c.total == Reports::ReportColumn::Total::Sum)
            sums << c.field;
        else if (c.total == Reports::ReportColumn::Total::Count)
            counts << c.field;
    }
    int rows = 0;
    for (auto _ : state) {
        Reports::prepare(*report, Database::connection());
        const ListQuery query = Reports::buildQuery(*report, values);
        QSqlQueryModel model;
        model.setQuery(query.run(Database::connection(), report->orderBy));
        rows = model.rowCount();
        benchmark::DoNotOptimize(query.summarize(Database::connection(), sums, counts));
    }
    state.counters["first_page_rows"] = rows;
}

void csv(benchmark::State &state, const Reports::ReportDeclaration *report)
{
    buildShop();
    const Reports::ReportValues values = yearValues(*report);
    int rows = 0;
    for (auto _ : state) {
        QString text;
        QTextStream out(&text);
        rows = Reports::writeCsv(out, Database::connection(), *report, values);
    }
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char **argv)
{
    BenchMain::Options options;
    options.run = [] {
        for (const Reports::ReportDeclaration &report : Reports::allReports()) {
            benchmark::RegisterBenchmark(("window/" + report.name).toStdString().c_str(), windowSearch, &report)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
            benchmark::RegisterBenchmark(("csv/" + report.name).toStdString().c_str(), csv, &report)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2);
        }
        benchmark::RunSpecifiedBenchmarks();
    };
    return BenchMain::run(argc, argv, options);
}
