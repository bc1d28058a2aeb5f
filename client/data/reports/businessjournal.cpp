/*
 * Runs two declared journal reports and turns their rows into month and category totals, with
 * titles for the matching charts. Both queries go through runReport, which finds the declaration
 * by name, builds its query from the box values and applies its ordering, so results keep the
 * order the declaration sets.
 */
#include "client/data/reports/businessjournal.h"

#include "client/data/db/sqlrun.h"
#include "client/data/reports/businessreports.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace BusinessReports {

namespace {

QString twoDigits(int month)
{
    return QString::number(month).rightJustified(2, u'0');
}

// The rows of a declared journal report for the boxes given, read front to back.
QSqlQuery runReport(const QSqlDatabase &db, const QString &name, const Reports::ReportValues &values)
{
    // The name must belong to a declared report, as the result is dereferenced straight away.
    const Reports::ReportDeclaration *report = Reports::findReport(name);
    Q_ASSERT(report);
    const ListQuery query = Reports::buildQuery(*report, values);
    return runForward(db, query.statement(report->orderBy), query.values());
}

}

QList<MonthTotals> monthlyIncomeAndExpense(const QSqlDatabase &db, int fromYear, int fromMonth, int toYear, int toMonth)
{
    using namespace Reports::JournalBoxes;
    QSqlQuery rows = runReport(db, u"Fm_BalanceAnalyse"_s,
                               {{FromYear, QString::number(fromYear)},
                                {FromMonth, twoDigits(fromMonth)},
                                {ToYear, QString::number(toYear)},
                                {ToMonth, twoDigits(toMonth)}});
    QList<MonthTotals> months;
    while (rows.next()) {
        MonthTotals m;
        m.year = rows.value(u"Year"_s).toInt();
        m.month = rows.value(u"Month"_s).toInt();
        m.title = QString::number(m.year) + u'年' + QString::number(m.month) + u'月';
        m.income = Money::orZero(rows.value(u"Income"_s));
        m.payOut = Money::orZero(rows.value(u"PayOut"_s));
        // Worked out here from the two amounts; the query's rows are not asked for a balance.
        m.balance = m.income - m.payOut;
        months.append(m);
    }
    return months;
}

QString trendChartTitle(int fromYear, int fromMonth, int toYear, int toMonth)
{
    return QString::number(fromYear) + u'年' + twoDigits(fromMonth) + u"月至"_s + QString::number(toYear) + u'年'
         + twoDigits(toMonth) + u"月收支分析图"_s;
}

QList<CategoryTotal> categoryTotals(const QSqlDatabase &db, int year, int month, int type)
{
    using namespace Reports::JournalBoxes;
    QSqlQuery rows = runReport(db, u"Fm_BalanceTypeStat"_s,
                               {{Kind, type}, {Year, double(year)}, {Month, double(month)}});
    QList<CategoryTotal> totals;
    while (rows.next()) {
        CategoryTotal row{rows.value(u"TypeName"_s).toString(), Money::orZero(rows.value(u"Money"_s))};
        const QVariant percent = rows.value(u"Percent"_s);
        // A null percentage leaves the text unset instead of showing 0.00%. Otherwise it is padded
        // to ten characters before the sign, so 12.5 becomes five spaces and "12.50%".
        if (!percent.isNull())
            row.percent = QString::asprintf("%10.2f%%", percent.toDouble());
        totals.append(row);
    }
    return totals;
}

QString categoryChartTitle(int type)
{
    // Only type 1 is titled as income; every other value gets the expense title.
    return type == 1 ? u"分类汇总情况(收入)"_s : u"分类汇总情况(支出)"_s;
}

}
