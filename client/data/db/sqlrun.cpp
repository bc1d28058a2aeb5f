#include "client/data/db/sqlrun.h"

#include "client/data/db/dberror.h"

#include <QSqlError>

#include <cmath>

namespace {
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantMap &values, bool forward)
{
    QSqlQuery query(db);
    query.setForwardOnly(forward);
    // PostgreSQL prepares only queries and row changes, not DDL: a statement without
    // values runs as it is.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw DbError(query.lastError(), sql);
        return query;
    }
    if (!query.prepare(sql))
        throw DbError(query.lastError(), sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        throw DbError(query.lastError(), sql);
    return query;
}
} // namespace

QSqlQuery runBound(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return run(db, sql, values, false);
}

QSqlQuery runForward(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return run(db, sql, values, true);
}

QVariant queryScalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    QSqlQuery query = run(db, sql, values, true);
    if (!query.next())
        return {};
    return query.value(0);
}

QString QueryScalarText(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    const QVariant value = queryScalar(db, sql, values);
    return value.isNull() ? QString() : value.toString();
}

double roundMoney(double value)
{
    const double r = std::round(value * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r; // no negative zero
}
