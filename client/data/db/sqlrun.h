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
// The same through a statement prepared once per connection and kept: for routines that
// run the same statement many times (on PostgreSQL each fresh statement costs a PREPARE,
// an EXECUTE and a DEALLOCATE round trip). Rows are read once, front to back, and to the
// end before the same statement runs again.
QSqlQuery runPrepared(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The same with numeric columns read as exact text on PostgreSQL (money), through a
// statement kept apart from one of the same text read as doubles.
QSqlQuery runPreparedExact(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The kept statement itself, prepared and not run, for binding by position.
QSqlQuery keptStatement(const QSqlDatabase &db, const QString &sql);
// A row change with '?' placeholders and its values, in order.
struct RowChange
{
    QString sql;
    QVariantList values;
};
// Row changes that do not depend on each other (none reads what another writes, no two
// touch one row, none returns rows), each through a kept statement. On PostgreSQL they
// travel together as one statement of data-modifying With clauses, one round trip; SQLite
// runs in the process and takes them one by one.
void runChanges(const QSqlDatabase &db, const QList<RowChange> &changes);
// Runs `changes` as runChanges does and then `read`, a query with '?' placeholders whose
// rows are read once, front to back, with numeric columns as exact text on PostgreSQL. On
// PostgreSQL the read travels in the same statement as the changes (the last of them, when
// they are many), so it must not depend on what they write: it sees the rows as they were.
QSqlQuery runChangesAndRead(const QSqlDatabase &db, const QList<RowChange> &changes, const RowChange &read);
// Drops the statements kept for a connection; called before the connection closes.
void forgetPreparedStatements(const QString &connectionName);
// Inserts one row and returns the key the database generated for it: PostgreSQL answers
// through RETURNING, SQLite through the driver's last inserted id.
int insertReturningKey(const QSqlDatabase &db, const QString &insert, const QString &key, const QVariantMap &values = {});
// Runs a statement and returns the first column of the first row; null when there is none.
QVariant queryScalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The first column of the first row as text ("" when the result is empty).
QString QueryScalarText(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The value a money column stores: four decimals, so SQLite holds what PostgreSQL's numeric(19,4) holds.
double roundMoney(double value);
