#include "client/data/db/database.h"

#include "client/data/db/sqlrun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace Database {

namespace {
ConnectionSettings g_settings;
int g_lockWaitMs = DefaultLockWaitMs;
WaitHandler g_waitHandler;

// SQLite's busy handler: waits for the other client up to the lock wait, telling the wait
// handler meanwhile. Returning 0 gives up, and the statement fails as busy.
int onSqliteBusy(void *, int attempt)
{
    thread_local QElapsedTimer waited;
    if (attempt == 0)
        waited.start();
    const qint64 elapsed = waited.elapsed();
    if (elapsed >= g_lockWaitMs)
        return 0;
    if (g_waitHandler)
        g_waitHandler(int(elapsed));
    QThread::msleep(attempt < 10 ? attempt + 1 : 20);
    return 1;
}

// Installs onSqliteBusy on the connection through the SQLite library the driver itself
// uses; where it cannot be found the driver's plain busy time-out stays in force.
void installSqliteBusyHandler(const QSqlDatabase &db)
{
    using SetBusyHandler = int (*)(void *, int (*)(void *, int), void *);
    static const auto setBusyHandler =
        reinterpret_cast<SetBusyHandler>(QLibrary::resolve(u"sqlite3"_s, 0, "sqlite3_busy_handler"));
    const QVariant handle = db.driver()->handle();
    if (!setBusyHandler || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (void *connection = *static_cast<void *const *>(handle.constData()))
        setBusyHandler(connection, onSqliteBusy, nullptr);
}

void prepareSession(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (db.driverName() == u"QSQLITE"_s) {
        // Several clients may share one file: wait for a lock instead of failing at once.
        installSqliteBusyHandler(db);
        // Every commit reaches the disk before it is reported done, so a posting survives
        // a power cut.
        q.exec(u"PRAGMA journal_mode=WAL"_s);
        q.exec(u"PRAGMA synchronous=FULL"_s);
    } else {
        q.exec(u"SET client_min_messages TO WARNING"_s);
        // A row or table lock held by another client is waited for as long as on SQLite,
        // then the statement fails (and its transaction rolls back) instead of hanging.
        q.exec(u"SET lock_timeout TO %1"_s.arg(g_lockWaitMs));
    }
}
} // namespace

QSqlDatabase openNamed(const QString &name, const ConnectionSettings &settings, QString *error, MissingFile missing)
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
    // SQLite creates any file it is pointed at; an in-memory database is not a file.
    if (driver == u"QSQLITE"_s && missing == MissingFile::Refuse && settings.database != u":memory:"_s
        && !QFileInfo(settings.database).isFile()) {
        if (error)
            *error = u"数据库文件不存在: "_s + settings.database;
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
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(g_lockWaitMs));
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

int lockWaitMs()
{
    return g_lockWaitMs;
}

void setLockWaitMs(int milliseconds)
{
    g_lockWaitMs = qMax(1, milliseconds); // PostgreSQL reads 0 as "wait for ever"
}

void setWaitHandler(WaitHandler handler)
{
    g_waitHandler = std::move(handler);
}

bool open(const ConnectionSettings &settings, QString *error, MissingFile missing)
{
    close();
    QSqlDatabase db = openNamed(QString::fromLatin1(ConnectionName), settings, error, missing);
    if (!db.isValid())
        return false;
    g_settings = settings;
    return true;
}

bool open(const QString &connectionString, QString *error, MissingFile missing)
{
    bool ok = false;
    const ConnectionSettings settings = ConnectionString::parse(connectionString, &ok);
    if (!ok) {
        close();
        if (error)
            *error = u"连接字符串无效"_s;
        return false;
    }
    return open(settings, error, missing);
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
