#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The one place that prepares, binds and checks a statement. Values always travel as
// bound parameters (":name" placeholders); a failure throws DbError with the statement.
QSqlQuery runBound(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The same for statements whose rows are read once, front to back.
QSqlQuery runForward(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// Runs a statement and returns the first column of the first row; null when there is none.
QVariant queryScalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The first column of the first row as text ("" when the result is empty).
QString QueryScalarText(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The value a money column stores: four decimals, so SQLite holds what PostgreSQL's numeric(19,4) holds.
double roundMoney(double value);
