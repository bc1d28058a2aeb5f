#include "client/data/query/csvtext.h"

#include "client/data/db/dbdate.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace CsvText {

QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', u"\"\""_s) + u'"';
}

// Dates in the one text form every date is stored in, so both back ends write the same.
QString stored(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QString::fromUtf16(DbDate::Format));
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay().toString(QString::fromUtf16(DbDate::Format));
    return value.toString();
}

}
