#pragma once

#include "common/connectionstring.h"

#include <QSqlDatabase>
#include <QString>

// Each database test runs twice: PELDA_TEST_BACKEND=sqlite or pg (ctest sets it). The
// PostgreSQL run needs the server of the test command; without it the test fails, it
// never skips.
namespace TestDb {

bool isPostgres();
QString backendName();

// A new empty database (a SQLite file in a private folder, or a new PostgreSQL database)
// and the settings to reach it. Throws std::runtime_error when it cannot be made.
ConnectionSettings createFresh();

// Drops the databases made earlier by this process, then createFresh() and opens it as the process connection (Database::connection()).
// Use from a test's init(): QVERIFY(TestDb::openFresh()).
bool openFresh(QString *error = nullptr);

// The settings of the database openFresh() made last (for a second process or connection).
ConnectionSettings current();

}
