#pragma once

#include "client/data/reports/reportdeclaration.h"

// The boxes, columns and fragments the report declarations are built from, so each report
// names what it has and the sales and business reports share one way of making them.
namespace Reports {

ReportFilter dateBox(const QString &caption, const QString &placeholder, ReportFilter::Test test,
                     const QString &column, ReportFilter::Start start);
// A text box whose typed text the column contains.
ReportFilter textBox(const QString &caption, const QString &placeholder, const QString &column, int width = 110);
// 开始日期 and 结束日期 on a bill date column, both days inclusive.
QList<ReportFilter> periodBoxes(const QString &column, ReportFilter::Start from, ReportFilter::Start to);
// A list of the years from `firstYear` to this one, starting on this year; the value is the number.
ReportFilter yearBox(const QString &caption, const QString &placeholder, int firstYear);
// The months "01".."12", starting on this month (or January).
ReportFilter monthBox(const QString &caption, const QString &placeholder, bool january = false);

// A date box's value as yyyy-MM-dd (empty when the box was empty).
QString dayText(const QVariant &value);
// "yyyy-MM-dd至yyyy-MM-dd" from the period boxes (an empty box gives an empty side).
QString periodText(const ReportValues &values);
// The lower grid's bounds: the period of the last search, open where its box was empty.
QVariantMap detailPeriod(const ReportValues &values);

ReportColumn col(const QString &field, const QString &caption, int width = 90,
                 ReportColumn::Total total = ReportColumn::Total::None);
ReportColumn hiddenCol(const QString &field, const QString &caption, int width = 80);
// The goods columns most reports begin with: 商品名称 (the totals' caption), 商品编码,
// 商品规格, 商品型号 unless left out, and 单位.
QList<ReportColumn> goodsColumns(bool withModel = true);

// A row's share in the total of the column over all rows, when that total is positive (a
// window sum, so no second pass). SQLite keeps a whole money amount as an integer, so the
// hundred is a decimal to keep the division from dropping the fraction.
QString percentOf(const QString &field);

}
