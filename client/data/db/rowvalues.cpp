/*
 * Turns the current row of a query into a map keyed by the driver's own column names, and reads a
 * field back by exact spelling first, then by a scan that ignores case.
 */
#include "client/data/db/rowvalues.h"

#include <QSqlQuery>
#include <QSqlRecord>

QVariantMap rowOf(const QSqlQuery &query)
{
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

QVariant fieldOf(const QVariantMap &row, const QString &field)
{
    // Most callers spell the name as the map has it.
    if (const auto it = row.constFind(field); it != row.cend())
        return it.value();
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}
