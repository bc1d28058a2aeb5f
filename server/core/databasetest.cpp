/*
 * Tries a database login by the route a client takes: the configuration becomes a connection
 * string, is parsed back, and the result opens the database and runs one small query.
 * testDatabaseConnection() first rules out what needs no connection, then lets openAndProbe() work
 * under a connection name made for this test.
 */
#include "server/core/databasetest.h"

#include "common/connectionstring.h"
#include "server/core/dbconfig.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

bool openAndProbe(const QString &connectionName, const ConnectionSettings &s, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(s.driver, connectionName);
    if (!db.isValid()) {
        *error = u"不支持的数据库驱动: "_s + s.driver;
        return false;
    }
    db.setDatabaseName(s.database);
    QString probe;
    if (s.isSqlite()) {
        // Read-only never creates a file; the query shows the file really is a database.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        probe = u"Select count(*) From sqlite_master"_s;
    } else {
        db.setHostName(s.host.isEmpty() ? u"127.0.0.1"_s : s.host);
        if (s.port > 0)
            db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        // The limit is in seconds, so an unreachable server ends in an error instead of a long
        // wait.
        db.setConnectOptions(u"connect_timeout=5"_s);
        probe = u"Select 1"_s;
    }
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    const bool ok = query.exec(probe);
    if (!ok)
        *error = query.lastError().text();
    // The result is released first, so that no active statement holds the connection when it
    // closes.
    query.finish();
    db.close();
    return ok;
}

} // namespace

bool testDatabaseConnection(const DbConfig &config, QString *error)
{
    QString ignored;
    QString &message = error ? *error : ignored;
    // Parse what the clients would receive, so the test sees exactly their string.
    bool parsed = false;
    const ConnectionSettings s = ConnectionString::parse(BuildConnectionString(config), &parsed);
    if (!parsed) {
        message = u"数据库名为空"_s;
        return false;
    }
    if (s.isSqlite() && !QFileInfo(s.database).isFile()) {
        message = u"数据库文件不存在: "_s + s.database;
        return false;
    }
    // addDatabase() replaces a connection of the same name, so each test gets a unique one.
    const QString name = u"PeldaServerTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool ok = openAndProbe(name, s, &message);
    // Qt wants no QSqlDatabase or QSqlQuery left on a name when it is removed; both were locals of
    // openAndProbe() and are gone by now.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
