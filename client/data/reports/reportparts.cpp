/*
 * Builds the filter boxes, grid columns and SQL fragments that report declarations are put
 * together from. The period helpers share state only through captions: periodBoxes names the two
 * date boxes, and periodText and detailPeriod look up their values under the same two captions.
 * The functions only fill in and return values; the queries are built and run elsewhere.
 */
#include "client/data/reports/reportparts.h"

#include "client/data/db/dbdate.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {

QString dayText(const QVariant &value)
{
    const QDate d = value.toDate();
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString();
}

ReportFilter dateBox(const QString &caption, const QString &placeholder, ReportFilter::Test test,
                     const QString &column, ReportFilter::Start start)
{
    ReportFilter f;
    f.caption = caption;
    f.kind = ReportFilter::Kind::Date;
    f.placeholder = placeholder;
    f.test = test;
    f.column = column;
    f.start = start;
    return f;
}

ReportFilter textBox(const QString &caption, const QString &placeholder, const QString &column, int width)
{
    ReportFilter f;
    f.caption = caption;
    f.kind = ReportFilter::Kind::Text;
    f.placeholder = placeholder;
    f.test = ReportFilter::Test::Contains;
    f.column = column;
    f.width = width;
    return f;
}

// Changing either caption here means changing it in periodText and detailPeriod as well, otherwise
// they would find no value and treat the box as empty.
QList<ReportFilter> periodBoxes(const QString &column, ReportFilter::Start from, ReportFilter::Start to)
{
    return {dateBox(u"开始日期"_s, u":dateFrom"_s, ReportFilter::Test::From, column, from),
            dateBox(u"结束日期"_s, u":dateTo"_s, ReportFilter::Test::To, column, to)};
}

ReportFilter yearBox(const QString &caption, const QString &placeholder, int firstYear)
{
    ReportFilter f;
    f.caption = caption;
    f.kind = ReportFilter::Kind::Choice;
    f.placeholder = placeholder;
    f.start = ReportFilter::Start::Initial;
    // Given as text, like the list entries below, so the start value compares equal to the entry
    // of the current year.
    f.startValue = [](const QDate &today) { return QVariant(QString::number(today.year())); };
    // firstYear is captured by value because the function is called long after yearBox has
    // returned.
    f.choices = [firstYear](const QSqlDatabase &, const QDate &today) {
        QList<ReportChoice> years;
        // The upper limit never falls below firstYear, so the list has at least one entry even if
        // the clock is set to an earlier year.
        for (int y = firstYear; y <= qMax(firstYear, today.year()); ++y)
            years.append({QString::number(y), QString::number(y)});
        return years;
    };
    f.width = 70;
    return f;
}

ReportFilter monthBox(const QString &caption, const QString &placeholder, bool january)
{
    ReportFilter f;
    f.caption = caption;
    f.kind = ReportFilter::Kind::Choice;
    f.placeholder = placeholder;
    f.start = ReportFilter::Start::Initial;
    f.startValue = [january](const QDate &today) {
        // Padded to two digits: March gives "03", matching the list entries. A typed "3" is not
        // the same text and would be refused by setValue.
        return QVariant(u"%1"_s.arg(january ? 1 : today.month(), 2, 10, QChar(u'0')));
    };
    f.choices = [](const QSqlDatabase &, const QDate &) {
        QList<ReportChoice> months;
        for (int m = 1; m <= 12; ++m) {
            const QString text = u"%1"_s.arg(m, 2, 10, QChar(u'0'));
            months.append({text, text});
        }
        return months;
    };
    f.width = 50;
    return f;
}

QString periodText(const ReportValues &values)
{
    return dayText(values.value(u"开始日期"_s)) + u"至"_s + dayText(values.value(u"结束日期"_s));
}

// The end is exclusive, as in the main query: a box holding 2024-03-31 gives 2024-04-01. Both
// names are bound even when a box is empty, with 1900 and 2200 as limits wide enough to act as
// open ends.
QVariantMap detailPeriod(const ReportValues &values)
{
    const QDate from = values.value(u"开始日期"_s).toDate();
    const QDate to = values.value(u"结束日期"_s).toDate();
    return {{u":detailFrom"_s, DbDate::value(from.isValid() ? from : QDate(1900, 1, 1))},
            {u":detailTo"_s, DbDate::value(to.isValid() ? to.addDays(1) : QDate(2200, 1, 1))}};
}

ReportColumn col(const QString &field, const QString &caption, int width, ReportColumn::Total total)
{
    // Filled by position, so this depends on field, caption, width and total staying the first
    // four members of ReportColumn in that order.
    return ReportColumn{field, caption, width, total};
}

ReportColumn hiddenCol(const QString &field, const QString &caption, int width)
{
    ReportColumn c{field, caption, width};
    c.hidden = true;
    return c;
}

QList<ReportColumn> goodsColumns(bool withModel)
{
    QList<ReportColumn> columns{col(u"GoodsName"_s, u"商品名称"_s, 150, ReportColumn::Total::Caption),
                                col(u"GoodCode"_s, u"商品编码"_s), col(u"Spec"_s, u"商品规格"_s)};
    if (withModel)
        columns << col(u"Model"_s, u"商品型号"_s);
    columns << col(u"GoodsUnitName"_s, u"单位"_s, 50);
    return columns;
}

// The field must be a column of the row named R in buildQuery. Amounts of 30 and 90 total 120 and
// give 25 and 75. When the total is zero, negative or NULL the result is NULL, which also avoids a
// division by zero.
QString percentOf(const QString &field)
{
    return u"Case When Sum(R.%1) Over () > 0 Then R.%1*100.0/Sum(R.%1) Over () End"_s.arg(field);
}

}
