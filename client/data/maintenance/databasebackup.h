#pragma once

#include "common/connectionstring.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// A copy of the whole database to a file, taken before work that cannot be undone.
namespace DatabaseBackup {

enum class Method {
    SqliteCopy,  // a consistent copy of the database file (VACUUM INTO), openable as it is
    PgDump,      // pg_dump's custom format, restored with pg_restore
    None,        // no way from here: the administrator backs the server up
};

// What this client can do for the connection: PostgreSQL needs pg_dump on the path.
Method methodFor(const ConnectionSettings &settings);

// A file name to propose: the database's name, the date and the suffix of the method.
QString suggestedFileName(const ConnectionSettings &settings, Method method);

// Writes the copy to `path`, replacing a file there only once the copy is complete. The
// password reaches pg_dump through its environment, never its command line. `waiting` is
// called now and then while pg_dump runs (a window keeps painting). Throws DbError with
// the reason when the copy cannot be made; nothing is left at `path` then.
void save(const QSqlDatabase &db, const ConnectionSettings &settings, const QString &path,
          const std::function<void()> &waiting = {});

}
