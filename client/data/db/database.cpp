#include "client/data/db/database.h"

#include "client/data/db/sqlrun.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Database {

namespace {
ConnectionSettings g_settings;

void prepareSession(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (db.driverName() == u"QSQLITE"_s) {
        // Several clients may share one file: wait for a lock instead of failing at once.
        // Every commit reaches the disk before it is reported done, so a posting survives
        // a power cut.
        q.exec(u"PRAGMA journal_mode=WAL"_s);
        q.exec(u"PRAGMA synchronous=FULL"_s);
    } else {
        q.exec(u"SET client_min_messages TO WARNING"_s);
    }
}
} // namespace

QSqlDatabase openNamed(const QString &name, const ConnectionSettings &settings, QString *error)
{
    if (QSqlDatabase::contains(name)) {
        forgetPreparedStatements(name);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    const QString driver = settings.driver.trimmed().toUpper();
    if (driver != u"QSQLITE"_s && driver != u"QPSQL"_s) {
        if (error)
            *error = u"不支持的数据库驱动: "_s + settings.driver;
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    db.setDatabaseName(settings.database);
    if (driver == u"QPSQL"_s) {
        db.setHostName(settings.host.isEmpty() ? u"127.0.0.1"_s : settings.host);
        if (settings.port > 0)
            db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(u"connect_timeout=5"_s);
    } else {
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=30000"_s);
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return {};
    }
    prepareSession(db);
    return db;
}

bool open(const ConnectionSettings &settings, QString *error)
{
    close();
    QSqlDatabase db = openNamed(QString::fromLatin1(ConnectionName), settings, error);
    if (!db.isValid())
        return false;
    g_settings = settings;
    return true;
}

bool open(const QString &connectionString, QString *error)
{
    bool ok = false;
    const ConnectionSettings settings = ConnectionString::parse(connectionString, &ok);
    if (!ok) {
        close();
        if (error)
            *error = u"连接字符串无效"_s;
        return false;
    }
    return open(settings, error);
}

bool isOpen()
{
    const QString name = QString::fromLatin1(ConnectionName);
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

void close()
{
    const QString name = QString::fromLatin1(ConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    forgetPreparedStatements(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    g_settings = {};
}

QSqlDatabase connection()
{
    return QSqlDatabase::database(QString::fromLatin1(ConnectionName), false);
}

ConnectionSettings settings()
{
    return g_settings;
}

} // namespace Database
