#pragma once

#include "client/data/finance/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Statement helpers of the money routines: money columns read back exactly (PostgreSQL
// hands numeric over as text, not as a double), dates bound one way on both back ends.
namespace Finance::Sql {

// Runs a bound statement whose rows are read front to back, numeric columns as text.
QSqlQuery read(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// Runs an Insert and returns the key the database gave the new row.
int insert(const QSqlDatabase &db, const QString &sql, const QString &key, const QVariantMap &values);

QVariant date(const QDate &date);
QDate toDate(const QVariant &value);
// Null for an empty optional key or text, so the column stays empty.
QVariant intOrNull(int value);
QVariant textOrNull(const QString &text);

}

// Keeps two clients from booking into the journal or settling one receivable at once. On
// SQLite the immediate transaction holds the database's write lock already; on PostgreSQL
// these are transaction-scoped locks, released at commit or rollback. Row locks come
// first, the journal last, so two writers never wait for each other crosswise.
namespace FinanceLock {

// Every writer of the journal: the running total runs across all accounts.
void journal(const QSqlDatabase &db);
// Locks the row (PostgreSQL: For Update); false when it does not exist.
bool row(const QSqlDatabase &db, const QString &table, const QString &key, int id);

}
