/*
 * Converts between Qt date values and the single text form stored in the database. The value()
 * overloads produce what is bound, and read() turns a stored value back into a QDateTime. The last
 * value() overload and read() both rely on parts(), which splits a date, date-time or text into
 * day and clock time.
 */
#include "client/data/db/dbdate.h"

using namespace Qt::Literals::StringLiterals;

namespace DbDate {

namespace {
// A null that still has the string type, matching the text that valid dates are bound as.
QVariant nullDate()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QString text(const QDate &date, const QTime &time)
{
    return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss.zzz"_s);
}

// The day and the wall-clock time a stored value names, without time-zone lookups: a
// time read back as UTC keeps its hours. False when the value is null or no date.
bool parts(const QVariant &stored, QDate *date, QTime *time)
{
    if (stored.isNull())
        return false;
    switch (stored.metaType().id()) {
    case QMetaType::QDateTime: {
        // The date and time are taken in the value's own time zone, so 10:20 marked UTC stays
        // 10:20 instead of moving to local hours.
        const QDateTime dateTime = stored.toDateTime();
        *date = dateTime.date();
        *time = dateTime.time();
        return dateTime.isValid();
    }
    case QMetaType::QDate:
        *date = stored.toDate();
        *time = QTime(0, 0);
        return date->isValid();
    default:
        break;
    }
    const QString text = stored.toString().trimmed();
    *date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    if (!date->isValid())
        return false;
    if (text.size() == 10) {
        *time = QTime(0, 0);
        return true;
    }
    // The date pattern needs ten characters, so text that got this far is longer than that and
    // index 10 exists.
    if (text.at(10) != u' ' && text.at(10) != u'T')
        return false;
    // Seconds and milliseconds may be missing ("2024-03-05 10:20").
    const QString clock = text.mid(11);
    // Each format must fit the whole clock text: "10:20" fails the first two and matches the last,
    // giving 10:20:00.000.
    for (const QString &format : {u"HH:mm:ss.zzz"_s, u"HH:mm:ss"_s, u"HH:mm"_s}) {
        *time = QTime::fromString(clock, format);
        if (time->isValid())
            return true;
    }
    return false;
}
} // namespace

QVariant value(const QDate &date)
{
    return date.isValid() ? QVariant(text(date, QTime(0, 0))) : nullDate();
}

QVariant value(const QDateTime &dateTime)
{
    return dateTime.isValid() ? QVariant(text(dateTime.date(), dateTime.time())) : nullDate();
}

QVariant value(const QVariant &stored)
{
    QDate date;
    QTime time;
    // Recognised dates are rewritten in full, so "2024-03-05" is passed on as "2024-03-05
    // 00:00:00.000" and sorts correctly beside other stored values.
    if (parts(stored, &date, &time))
        return text(date, time);
    return stored.isNull() ? nullDate() : stored;
}

QDateTime read(const QVariant &stored)
{
    QDate date;
    QTime time;
    if (!parts(stored, &date, &time))
        return {};
    return QDateTime(date, time);
}

}
