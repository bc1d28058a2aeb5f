#pragma once

#include "common/connectionstring.h"

#include <QSqlDatabase>
#include <QString>

// The one database connection of the process. Every window and routine runs its SQL
// through it; tests and pelda-admin open it the same way.
namespace Database {

inline constexpr const char *ConnectionName = "ADOC_NSM";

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
