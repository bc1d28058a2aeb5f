#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlRecord;

// The few places where SQLite and PostgreSQL differ. Everything else is portable SQL.
namespace Dialect {

enum class Backend { SQLite, PostgreSQL };
Backend backend(const QSqlDatabase &db);
inline bool isPostgres(const QSqlDatabase &db) { return backend(db) == Backend::PostgreSQL; }

// The six column types of the data model and what each back end calls them.
enum class ColumnType { PriKey, Amount, MoneyType, Date, DicType, Remark };
QString typeName(const QSqlDatabase &db, ColumnType type);
// "Name <identity integer primary key>" for a table's key column.
QString identityColumn(const QSqlDatabase &db, const QString &column);
// Blobs: bytea on PostgreSQL, blob on SQLite.
QString blobType(const QSqlDatabase &db);

// The operator of a "like" that ignores the case of Latin letters, as SQLite's own like
// does: ilike on PostgreSQL. Codes and pinyin initials then match however they are typed.
QString likeIgnoringCase(const QSqlDatabase &db);

// The table names the connection reports (user tables only).
QStringList tableNames(const QSqlDatabase &db);
bool hasTable(const QSqlDatabase &db, const QString &table);
bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column);
// Whether a result carries a column of that name (names compare without regard to case).
bool recordHasColumn(const QSqlRecord &record, const QString &column);

// One "alter table ... add" statement per column, as both back ends accept it.
QStringList addColumnStatements(const QString &table, const QStringList &columnDefinitions);

// The database server's current local time (SQLite: the local clock of this process).
QDateTime serverNow(const QSqlDatabase &db);

}
