// Shows the journal analyses (table and chart pages) over a year of income and expense and
// saves each as a PNG into the folder given.
#include "client/businessreports/fm_balanceanalyse.h"
#include "client/businessreports/fm_balancetypestat.h"
#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"
#include "client/data/finance/money.h"
#include "client/reports/charts/chartpanel.h"
#include "tests/support/screenshots.h"

#include <QDate>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes one journal line for a category that must already be in BalanceType, since its id and
// then its type are looked up there. Taking Type from the category keeps the line on the
// category's own side, income or expense. The line goes to account 1 with the category name as
// title.
void book(const QDate &day, const QString &category, double money)
{
    const QSqlDatabase db = Database::connection();
    const QVariant id = queryScalar(db, u"Select BalanceTypeID From BalanceType Where BalanceTypeName = :n"_s,
                                    {{u":n"_s, category}});
    const QVariant type = queryScalar(db, u"Select Type From BalanceType Where BalanceTypeID = :id"_s, {{u":id"_s, id}});
    runBound(db,
             u"Insert Into Balance (BalanceDate, BalanceTypeID, Money, Type, Title, AccountID) "
             "Values (:d, :t, :m, :k, :title, 1)"_s,
             {{u":d"_s, DbDate::value(day)}, {u":t"_s, id}, {u":m"_s, Money::fromDouble(money).toSql(db)},
              {u":k"_s, type}, {u":title"_s, category}});
}

// Every month of this year so far: sales income with a summer peak, other income now and
// then, wages, rent-like daily costs and purchases.
void bookYear()
{
    const QDate today = QDate::currentDate();
    for (int m = 1; m <= today.month(); ++m) {
        const QDate first(today.year(), m, 1);
        // Climbs by 900 a month up to August, then drops by 1600 a month: 25200 in month 8, 23600
        // in month 9, 18800 in month 12.
        book(first.addDays(2), u"销售回款"_s, 18000 + 900 * m - (m > 8 ? 2500 * (m - 8) : 0));
        // The remainder makes the course uneven without random numbers, so the figures are
        // repeatable: 7450 in month 3, 6400 in month 4.
        book(first.addDays(14), u"销售回款"_s, 6400 + 350 * (m % 4));
        if (m % 3 == 0)
            book(first.addDays(20), u"其他收入"_s, 1200);
        book(first.addDays(9), u"工资支出"_s, 9500);
        book(first.addDays(5), u"日常费用"_s, 2100 + 120 * (m % 5));
        book(first.addDays(17), u"采购付款"_s, 8000 + 700 * (m % 6));
        // Booked once, in the current month, so this category has a single line in the year.
        if (m == today.month())
            book(first.addDays(11), u"其他支出"_s, 650);
    }
}

}

int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/business-shots"_s);
    if (!session.openDatabase())
        return 1;
    // Must come before the windows, which read these lines when they are shown.
    bookYear();

    {
        Fm_BalanceAnalyse trend;
        trend.show();
        ScreenShots::shootScreen(&trend, u"Fm_BalanceAnalyse-table.png"_s);
        // Page 1 is the chart. It starts as bars here, and kind 1 below turns it into lines.
        trend.pages()->setCurrentIndex(1);
        ScreenShots::shootScreen(&trend, u"Fm_BalanceAnalyse-bars.png"_s);
        trend.chartPanel()->chooseKind(1);
        trend.chartPanel()->setLegendAlignment(Qt::AlignBottom);
        ScreenShots::shootScreen(&trend, u"Fm_BalanceAnalyse-lines.png"_s);
    }
    {
        // 2 selects expense and 1, further down, income. This chart starts as a pie and its kind 1
        // is bars, so kind numbers differ between the two windows.
        Fm_BalanceTypeStat expense(2);
        expense.show();
        ScreenShots::shootScreen(&expense, u"Fm_BalanceTypeStat-expense-table.png"_s);
        expense.pages()->setCurrentIndex(1);
        ScreenShots::shootScreen(&expense, u"Fm_BalanceTypeStat-expense-pie.png"_s);
        expense.chartPanel()->chooseKind(1);
        expense.chartPanel()->zoomIn();
        ScreenShots::shootScreen(&expense, u"Fm_BalanceTypeStat-expense-bars.png"_s);
    }
    {
        Fm_BalanceTypeStat income(1);
        income.show();
        income.pages()->setCurrentIndex(1);
        ScreenShots::shootScreen(&income, u"Fm_BalanceTypeStat-income-pie.png"_s);
    }
    return 0;
}
