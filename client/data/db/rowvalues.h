#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class QSqlQuery;

// Rows read into maps keyed by column name. PostgreSQL reports names in lower case and
// SQLite as they were written, so a field is looked up without regard to case.

// The current row of the query.
QVariantMap rowOf(const QSqlQuery &query);
// The field of that name in any case; an invalid value when there is none.
QVariant fieldOf(const QVariantMap &row, const QString &field);
