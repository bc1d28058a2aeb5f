/*
 * Keeps one DateFormats object for the whole process, created on first use, which the functions
 * here reset, expose or apply.
 */
#include "common/dateformats.h"

namespace {
DateFormats &formats()
{
    static DateFormats f;
    return f;
}
} // namespace

void ApplyDateFormats()
{
    formats() = DateFormats{};
}

const DateFormats &dateFormats()
{
    return formats();
}

QString formatLogDateTime(const QDateTime &when)
{
    return when.toString(formats().shortDate) + QLatin1Char(' ') + when.toString(formats().longTime);
}
