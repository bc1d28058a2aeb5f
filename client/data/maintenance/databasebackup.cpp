/*
 * Copies the connected database to a file, through SQLite's own VACUUM INTO or the external
 * pg_dump program. The copy is first written under a temporary name beside the target and takes
 * the target's name only when the copying step has returned without an error. A failing step
 * throws DbError before that move, so an earlier backup at the target is not touched by a failed
 * copy.
 */
#include "client/data/maintenance/databasebackup.h"

#include "client/data/db/dberror.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace DatabaseBackup {

namespace {

// Empty when pg_dump is not on the search path. The lookup is repeated on each call, so pgDump
// tests the result again even after methodFor has chosen it.
QString pgDumpProgram()
{
    return QStandardPaths::findExecutable(u"pg_dump"_s);
}

// One value of a libpq connection string: quoted, with quote and backslash escaped, so
// no name or password can add a keyword of its own.
QString conninfoValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    return u'\'' + escaped + u'\'';
}

// A name beside the target that is not taken yet, for the copy while it is written.
QString partialPath(const QString &path)
{
    const QString base = path + u".partial"_s;
    QString candidate = base;
    // With "a.db.partial" taken the next try is "a.db.partial1", then "a.db.partial2". Staying in
    // the target's folder lets the final rename work without copying between drives.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = base + QString::number(n);
    return candidate;
}

void replaceWith(const QString &partial, const QString &path)
{
    // QFile::rename does not overwrite, so a file at the target has to go first.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        throw DbError(u"无法覆盖备份文件：%1"_s.arg(QDir::toNativeSeparators(path)));
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw DbError(u"无法写入备份文件：%1"_s.arg(QDir::toNativeSeparators(path)));
    }
}

// SQLite refuses VACUUM inside an open transaction, so db must have none when this is called.
void sqliteCopy(const QSqlDatabase &db, const QString &partial)
{
    // VACUUM INTO reads one snapshot of the database, so writers elsewhere do not tear it.
    const QString sql = u"VACUUM INTO ?"_s;
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw DbError(query.lastError(), sql);
    query.addBindValue(partial);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        QFile::remove(partial);
        throw DbError(error, sql);
    }
}

void pgDump(const ConnectionSettings &settings, const QString &partial, const std::function<void()> &waiting)
{
    const QString program = pgDumpProgram();
    if (program.isEmpty())
        throw DbError(u"找不到备份程序 pg_dump，请由数据库管理员备份数据库。"_s);
    // Only the database name is always given. Host, port and user are added when set, otherwise
    // libpq falls back on its own defaults. A database called a'b becomes dbname='a\'b'.
    QStringList conninfo{u"dbname="_s + conninfoValue(settings.database)};
    if (!settings.host.isEmpty())
        conninfo << u"host="_s + conninfoValue(settings.host);
    if (settings.port > 0)
        conninfo << u"port="_s + QString::number(settings.port);
    if (!settings.user.isEmpty())
        conninfo << u"user="_s + conninfoValue(settings.user);

    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A PGPASSWORD inherited from this program's environment is dropped, so it cannot stand in for
    // an empty password in the settings. With --no-password pg_dump then fails instead of waiting
    // for input.
    environment.remove(u"PGPASSWORD"_s);
    if (!settings.password.isEmpty())
        environment.insert(u"PGPASSWORD"_s, settings.password);
    dump.setProcessEnvironment(environment);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.setStandardOutputFile(QProcess::nullDevice());
    // Arguments as a list: no shell sees them.
    dump.start(program, {u"--format=custom"_s, u"--no-password"_s, u"--file="_s + partial,
                         u"--dbname="_s + conninfo.join(u' ')});
    if (!dump.waitForStarted()) {
        throw DbError(u"无法启动备份程序 pg_dump：%1"_s.arg(dump.errorString()));
    }
    // Waits in slices of 100 ms so that the callback gets its turn. waitForFinished also returns
    // false when the process has already ended, and the state test keeps that from looping for
    // ever.
    while (!dump.waitForFinished(100)) {
        if (dump.state() == QProcess::NotRunning)
            break;
        if (waiting)
            waiting();
    }
    const QString errors = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        QFile::remove(partial);
        throw DbError(u"数据库备份失败：%1"_s.arg(errors.isEmpty() ? dump.errorString() : errors));
    }
}

} // namespace

Method methodFor(const ConnectionSettings &settings)
{
    if (settings.isSqlite())
        return Method::SqliteCopy;
    return pgDumpProgram().isEmpty() ? Method::None : Method::PgDump;
}

QString suggestedFileName(const ConnectionSettings &settings, Method method)
{
    // For SQLite the database is a file path: "/data/shop.v2.db" gives "shop.v2", since only the
    // last suffix is cut.
    QString name = QFileInfo(settings.database).completeBaseName();
    if (name.isEmpty())
        name = u"Pelda"_s;
    const QString suffix = method == Method::PgDump ? u".dump"_s : u".db"_s;
    return name + u"-备份-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + suffix;
}

void save(const QSqlDatabase &db, const ConnectionSettings &settings, const QString &path,
          const std::function<void()> &waiting)
{
    const QString partial = partialPath(path);
    switch (methodFor(settings)) {
    case Method::SqliteCopy:
        sqliteCopy(db, partial);
        break;
    case Method::PgDump:
        pgDump(settings, partial, waiting);
        break;
    case Method::None:
        throw DbError(u"找不到备份程序 pg_dump，请由数据库管理员备份数据库。"_s);
    }
    replaceWith(partial, path);
}

}
