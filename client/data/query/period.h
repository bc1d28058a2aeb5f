#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The periods of a list's search menu and the dates each one sets. The end is inclusive
// (a list takes whole days); "today + 1" ends keep a bill dated tomorrow in the list, as
// the menu always did.
enum class Period { All, LastWeek, LastMonth, LastYear, ThisWeek, ThisMonth, ThisYear, Chosen };

struct DateRange
{
    QDate from;
    QDate to;
};

// The range of a period on `today`; Chosen has none (the date-range dialog gives it).
DateRange periodRange(Period period, const QDate &today);

struct PeriodEntry
{
    Period period;
    QString caption;
};
// The menu of the bill lists, in its order.
QList<PeriodEntry> billListPeriods();
// The menu of the cash journal, in its order (no chosen range: the date boxes are that).
QList<PeriodEntry> journalPeriods();
