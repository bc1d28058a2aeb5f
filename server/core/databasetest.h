#pragma once

#include <QString>

struct DbConfig;

// Opens the database the way a client would with these values, on a connection of its
// own, and closes it again. Writes nothing; a SQLite file that does not exist fails
// instead of being created. `error` receives the driver's words.
bool testDatabaseConnection(const DbConfig &config, QString *error = nullptr);
