#include "client/data/reports/businessjournal.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace BusinessReports {

namespace {

const auto StatEntries = uR"(
    Select A.BalanceDate, A.Type, A.Money From Balance A, BalanceType B
     Where A.BalanceTypeID = B.BalanceTypeID And B.IsStat = 1
       And A.BalanceDate >= :start And A.BalanceDate < :end)"_s;

// Ordered as booked, so the categories come in the order they first appear.
const auto StatEntriesOfKind = uR"(
    Select B.BalanceTypeName, A.Money From Balance A, BalanceType B
     Where A.BalanceTypeID = B.BalanceTypeID And B.IsStat = 1
       And A.BalanceDate >= :start And A.BalanceDate < :end And A.Type = :type
     Order By A.BalanceDate, A.BalanceID)"_s;

QString twoDigits(int month)
{
    return QString::number(month).rightJustified(2, u'0');
}

}

QList<MonthTotals> monthlyIncomeAndExpense(const QSqlDatabase &db, int fromYear, int fromMonth, int toYear, int toMonth)
{
    const QDate start(fromYear, fromMonth, 1);
    const QDate end = QDate(toYear, toMonth, 1).addMonths(1);
    QList<MonthTotals> months;
    for (QDate d = start; d < end; d = d.addMonths(1))
        months.append({d.year(), d.month(), QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月'});
    if (months.isEmpty())
        return months;

    QSqlQuery entries =
        runForward(db, StatEntries, {{u":start"_s, DbDate::value(start)}, {u":end"_s, DbDate::value(end)}});
    while (entries.next()) {
        const QDate date = DbDate::read(entries.value(0)).date();
        const int index = (date.year() - start.year()) * 12 + date.month() - start.month();
        if (!date.isValid() || index < 0 || index >= months.size())
            continue;
        const Money money = Money::orZero(entries.value(2));
        if (entries.value(1).toInt() == 1)
            months[index].income += money;
        else
            months[index].payOut += money;
    }
    for (MonthTotals &m : months)
        m.balance = m.income - m.payOut;
    return months;
}

QString trendChartTitle(int fromYear, int fromMonth, int toYear, int toMonth)
{
    return QString::number(fromYear) + u'年' + twoDigits(fromMonth) + u"月至"_s + QString::number(toYear) + u'年'
         + twoDigits(toMonth) + u"月收支分析图"_s;
}

QList<CategoryTotal> categoryTotals(const QSqlDatabase &db, int year, int month, int type)
{
    const QDate start(year, month, 1);
    QList<CategoryTotal> rows;
    if (!start.isValid())
        return rows;
    QSqlQuery entries = runForward(db, StatEntriesOfKind,
                                   {{u":start"_s, DbDate::value(start)},
                                    {u":end"_s, DbDate::value(start.addMonths(1))},
                                    {u":type"_s, type}});
    while (entries.next()) {
        const QString name = entries.value(0).toString();
        const Money money = Money::orZero(entries.value(1));
        auto row = std::find_if(rows.begin(), rows.end(), [&](const CategoryTotal &r) { return r.typeName == name; });
        if (row == rows.end())
            rows.append({name, money});
        else
            row->money += money;
    }
    Money total;
    for (const CategoryTotal &row : rows)
        total += row.money;
    if (total > Money())
        for (CategoryTotal &row : rows)
            row.percent = percentText(row.money, total);
    return rows;
}

QString categoryChartTitle(int type)
{
    return type == 1 ? u"分类汇总情况(收入)"_s : u"分类汇总情况(支出)"_s;
}

QString percentText(Money part, Money total)
{
    return QString::asprintf("%10.2f%%", part.toDouble() / total.toDouble() * 100);
}

}
