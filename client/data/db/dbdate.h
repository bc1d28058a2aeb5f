#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Dates as they travel to the database. Every date and date-time column is written in one
// text form, "yyyy-MM-dd HH:mm:ss.zzz" (a date alone at midnight): SQLite has no date type
// and compares what it stores as text, so one fixed-width form is what keeps "from day D"
// filters and date orderings right; PostgreSQL reads the same text as a timestamp, taken
// as the wall-clock time it shows, with no time-zone shift on the way.
namespace DbDate {

inline constexpr const char16_t *Format = u"yyyy-MM-dd HH:mm:ss.zzz";
// The same form in SQLite's strftime notation (%f is seconds with milliseconds).
inline constexpr const char16_t *SqliteFormat = u"%Y-%m-%d %H:%M:%f";

// The value to bind; an invalid date binds null.
QVariant value(const QDate &date);
QVariant value(const QDateTime &dateTime);
// A date read back from the database (a date, a date and time, or stored text) passed on
// to another column: null stays null, text that is no date is passed on unchanged.
QVariant value(const QVariant &stored);

// A stored date and time as the wall-clock time it names; invalid when null or no date.
QDateTime read(const QVariant &stored);

}
