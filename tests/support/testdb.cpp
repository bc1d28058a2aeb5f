/*
 * Makes throwaway databases for tests on SQLite or PostgreSQL, chosen by an environment variable.
 * openFresh() drops the earlier PostgreSQL databases, has createFresh() make a new one, and opens
 * it as the process connection. The names of created PostgreSQL databases collect in g_createdPg,
 * which dropCreated() empties before the next test or when the application object goes. SQLite
 * files are not dropped one by one; they go with their temporary folder.
 */
#include "tests/support/testdb.h"

#include "client/data/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace TestDb {

namespace {

ConnectionSettings g_current;
QStringList g_createdPg;

// Made on first use and kept for the whole process, so the files in it outlive the test functions
// that asked for them.
QTemporaryDir &sqliteFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + u"/pelda-test-XXXXXX"_s);
    return dir;
}

ConnectionSettings pgServer()
{
    ConnectionSettings s;
    s.driver = u"QPSQL"_s;
    s.host = qEnvironmentVariable("PELDA_PG_HOST", u"127.0.0.1"_s);
    s.port = qEnvironmentVariableIntValue("PELDA_PG_PORT");
    s.user = qEnvironmentVariable("PELDA_PG_USER");
    s.password = qEnvironmentVariable("PELDA_PG_PASSWORD");
    s.database = qEnvironmentVariable("PELDA_PG_MAINTENANCE_DB", u"postgres"_s);
    return s;
}

// Runs one statement on the maintenance database in a connection of its own.
void onServer(const QString &sql)
{
    const QString name = u"pelda-test-admin"_s;
    QString error;
    {
        // The inner block ends the lives of the query and the handle before removeDatabase(),
        // which warns and breaks queries if the connection is still in use.
        QSqlDatabase db = Database::openNamed(name, pgServer(), &error);
        if (!db.isValid())
            throw std::runtime_error(("PostgreSQL test server not reachable: " + error).toStdString());
        QSqlQuery q(db);
        // After this, error holds text exactly when the statement failed, and that decides the
        // throw below.
        if (!q.exec(sql))
            error = q.lastError().text();
        else
            error.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw std::runtime_error((sql + u": "_s + error).toStdString());
}

void dropCreated()
{
    // The process connection may be open on one of the databases about to be dropped.
    Database::close();
    for (const QString &name : std::as_const(g_createdPg)) {
        // One failed drop must not keep the remaining databases from being dropped, nor throw out
        // of the exit routine.
        try {
            onServer(u"Drop Database If Exists "_s + name + u" With (Force)"_s);
        } catch (const std::exception &) {
        }
    }
    g_createdPg.clear();
}

// Runs while the application object still exists; a static destructor would come after Qt SQL is gone.
void dropAtExit()
{
    if (!g_createdPg.isEmpty())
        dropCreated();
}

} // namespace

bool isPostgres()
{
    return qEnvironmentVariable("PELDA_TEST_BACKEND") == u"pg"_s;
}

QString backendName()
{
    return isPostgres() ? u"pg"_s : u"sqlite"_s;
}

ConnectionSettings createFresh()
{
    if (!isPostgres()) {
        if (!sqliteFolder().isValid())
            throw std::runtime_error("cannot create a temporary folder");
        ConnectionSettings s;
        s.driver = u"QSQLITE"_s;
        s.database = sqliteFolder().filePath(
            u"t-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12) + u".db"_s);
        // An empty file is an empty database; the programs open only files that exist.
        QFile file(s.database);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create a test database file");
        return s;
    }
    // An unset or non-numeric variable reads as 0, so both end here.
    if (qEnvironmentVariableIntValue("PELDA_PG_PORT") <= 0)
        throw std::runtime_error("PostgreSQL test server not configured: PELDA_PG_PORT is not set "
                                 "(run the tests through ./test.sh)");
    // Process id plus ten hex digits, for example pelda_t_4711_3f9a0c12be. Lower-case letters,
    // digits and underscores let the name stand unquoted in SQL.
    const QString name = u"pelda_t_"_s + QString::number(QCoreApplication::applicationPid()) + u'_'
        + QUuid::createUuid().toString(QUuid::Id128).left(10);
    onServer(u"Create Database "_s + name + u" Encoding 'UTF8' Template template0"_s);
    // A static initialiser runs once, so the exit routine is registered a single time however many
    // databases are made.
    static const bool registered = (qAddPostRoutine(dropAtExit), true);
    Q_UNUSED(registered);
    // Recorded after the create statement succeeded, so the list holds no name that was never
    // made.
    g_createdPg << name;
    ConnectionSettings s = pgServer();
    s.database = name;
    return s;
}

bool openFresh(QString *error)
{
    // Databases of earlier test functions of this process go first, so a long run stays small.
    if (isPostgres())
        dropCreated();
    try {
        g_current = createFresh();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        qWarning("%s", e.what());
        return false;
    }
    QString openError;
    if (!Database::open(g_current, &openError)) {
        if (error)
            *error = openError;
        qWarning("cannot open the test database: %s", qPrintable(openError));
        return false;
    }
    return true;
}

ConnectionSettings current()
{
    return g_current;
}

} // namespace TestDb
