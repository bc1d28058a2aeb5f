/*
 * Turns a period and a given day into a first and a last date, and supplies the captions of two
 * period menus; the day is passed in, so the clock is not read here.
 */
#include "client/data/query/period.h"

using namespace Qt::Literals::StringLiterals;

DateRange periodRange(Period period, const QDate &today)
{
    const QDate tomorrow = today.addDays(1);
    switch (period) {
    case Period::All:
        return {today.addDays(-3650), tomorrow};
    case Period::LastWeek:
        // Six days back and today itself make seven days.
        return {today.addDays(-6), tomorrow};
    case Period::LastMonth:
        // addMonths stays within the shorter month: 31 March gives the last day of February.
        return {today.addMonths(-1), tomorrow};
    case Period::LastYear:
        return {today.addYears(-1), tomorrow};
    case Period::ThisWeek: // weeks start on Monday
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 1 - 3 = -2
        // days.
        return {today.addDays(1 - today.dayOfWeek()), tomorrow};
    case Period::ThisMonth:
        return {QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())};
    case Period::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case Period::Chosen:
        break;
    }
    // Both dates are null, which ListQuery takes as no bound.
    return {};
}

QList<PeriodEntry> billListPeriods()
{
    return {
        {Period::All, u"显示所有记录"_s},
        {Period::LastWeek, u"显示近一周记录"_s},
        {Period::LastMonth, u"显示近一月记录"_s},
        {Period::LastYear, u"显示近一年记录"_s},
        {Period::ThisWeek, u"显示本周记录"_s},
        {Period::ThisMonth, u"显示本月记录"_s},
        {Period::ThisYear, u"显示本年记录"_s},
        {Period::Chosen, u"显示特定时间段记录"_s},
    };
}

QList<PeriodEntry> journalPeriods()
{
    return {
        {Period::All, u"显示所有记录"_s},
        {Period::LastWeek, u"显示近一周记录"_s},
        {Period::LastMonth, u"显示近一月记录"_s},
        {Period::LastYear, u"显示近一年记录"_s},
        {Period::ThisWeek, u"显示本周所有记录"_s},
        {Period::ThisMonth, u"显示本月所有记录"_s},
        {Period::ThisYear, u"显示本年所有记录"_s},
    };
}
