#pragma once

#include "common/connectionstring.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The one database connection of the process. Every window and routine runs its SQL
// through it; tests and pelda-admin open it the same way.
namespace Database {

inline constexpr const char *ConnectionName = "ADOC_NSM";

// How long a statement waits for a lock another client holds (SQLite busy, a PostgreSQL
// row or table lock, the schema upgrade's lock) before it gives up with a DbError whose
// isLockTimeout() is true. Applies to connections opened after the change.
inline constexpr int DefaultLockWaitMs = 30000;
int lockWaitMs();
void setLockWaitMs(int milliseconds);

// Called on the connection's thread, again and again, while a SQLite statement waits for
// another client, with the time waited so far; a window shows that it waits. It must not
// run SQL or process events: the statement is still running. PostgreSQL blocks inside the
// server call and does not call it; its wait ends with the lock wait above.
using WaitHandler = std::function<void(int waitedMs)>;
void setWaitHandler(WaitHandler handler);

// What opening does with a SQLite file that is not there. A mistyped path must never
// leave an empty database behind, so only the command that creates a database asks for
// a new file.
enum class MissingFile { Refuse, Create };

// Opens the process connection from the broker's connection string, closing any earlier
// one. On failure returns false, fills `error` and leaves no connection open.
bool open(const QString &connectionString, QString *error = nullptr, MissingFile missing = MissingFile::Refuse);
bool open(const ConnectionSettings &settings, QString *error = nullptr, MissingFile missing = MissingFile::Refuse);
bool isOpen();
void close();
QSqlDatabase connection();
ConnectionSettings settings();

// An extra, separately named connection (a settings dialog's test, a second session in a
// test). The caller removes it with QSqlDatabase::removeDatabase when done.
QSqlDatabase openNamed(const QString &name, const ConnectionSettings &settings, QString *error = nullptr,
                       MissingFile missing = MissingFile::Refuse);

}
