/*
 * Reads and writes the broker's settings file, with reads served from a cached snapshot. The
 * getters go through snapshot(), which compares the file's stamp with the cached one and loads
 * again when it differs or the file was changed too recently. The writers go straight to the file
 * and leave the cache alone, so the next read finds their change by the same test. Copies of a
 * ServerSettings share one cache and its mutex. Code that needs several values from the same state
 * of the file can take one snapshot and pass it to the static readers.
 */
#include "server/core/serversettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString DbSection = u"DBConfig"_s;
const QString PortSection = u"ServicePort"_s;
const QString FileName = u"PeldaServer.ini"_s;

// File systems keep modification times in coarse steps (a few milliseconds, whole seconds
// on some): a file read this soon after its last change may change again without its
// stamp moving, so it is not trusted until it is this old.
constexpr qint64 SettledAfterNs = 2'000'000'000;

// What tells one version of the file from the next: a save replaces the file (new inode),
// an edit in place moves its size or modification time.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    // The change time also moves when a tool sets the modification time back after an edit.
    qint64 changedNs = 0;
    quint64 inode = 0;
    // An inode number is unique only within its device, so the two are compared together.
    quint64 device = 0;
    bool operator==(const FileStamp &) const = default;
};

// An empty path or a failed stat() gives the default stamp, so two looks at a missing file compare
// equal.
FileStamp stampOf(const QString &path)
{
    FileStamp stamp;
    struct stat info{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

bool folderIsWritable(const QString &folder)
{
    // Creating a file is the test itself; QTemporaryFile picks an unused name and deletes the file
    // when the probe goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(u"write-probe-XXXXXX"_s));
    return probe.open();
}

// The file trims values and drops one pair of outer quotes when read. A value that would
// lose something that way (a password ending in a blank, or written in quotes) is stored
// inside one more pair of quotes, which the read removes again.
QString keptAsTyped(const QString &value)
{
    // The size test keeps a lone quote, which both starts and ends with itself, from counting as a
    // pair. A value typed as "x" with its quotes is stored as ""x"".
    const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    if (value != value.trimmed() || quoted)
        return u'"' + value + u'"';
    return value;
}
}

// Shared by all copies of a ServerSettings; the mutex guards the three fields after it.
struct ServerSettings::Cache
{
    QMutex mutex;
    FileStamp stamp;
    bool settled = false;
    std::shared_ptr<const SettingsSnapshot> values;
};

ServerSettings::ServerSettings(const QString &path)
    : m_file(path.isEmpty() ? defaultPath() : path, SettingsFile::Access::Secret),
      m_cache(std::make_shared<Cache>())
{
}

QString ServerSettings::defaultPath()
{
    return defaultPath(QCoreApplication::applicationDirPath());
}

QString ServerSettings::defaultPath(const QString &programFolder)
{
    if (folderIsWritable(programFolder))
        return QDir(programFolder).filePath(FileName);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The configuration folder may not exist yet on a first start.
    QDir().mkpath(folder);
    return QDir(folder).filePath(FileName);
}

std::shared_ptr<const SettingsSnapshot> ServerSettings::snapshot() const
{
    // The stamp is taken before the load. If the file changes in between, the older stamp is kept
    // and the next call loads again; a stamp taken afterwards could pass old values off as
    // current.
    const FileStamp stamp = stampOf(m_file.path());
    QMutexLocker lock(&m_cache->mutex);
    if (m_cache->values && m_cache->settled && stamp == m_cache->stamp)
        return m_cache->values;
    m_cache->values = std::make_shared<const SettingsSnapshot>(SettingsSnapshot::load(m_file.path()));
    m_cache->stamp = stamp;
    // Milliseconds are scaled to nanoseconds to match the stamp.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    // A file modified at 10.0 s and read at 11.5 s is not settled, so the next call loads it
    // again; read at 12.0 s, it is. A missing file counts as settled because its appearance
    // changes the stamp.
    m_cache->settled = !stamp.exists || now - stamp.modifiedNs >= SettledAfterNs;
    // The caller shares ownership, so its values stay valid and unchanged when a later call
    // replaces the cached snapshot.
    return m_cache->values;
}

bool ServerSettings::namesDatabase(QString *error) const
{
    QString ignored;
    QString &message = error ? *error : ignored;
    const QFileInfo info(m_file.path());
    // A missing file is told apart from an unreadable one, so that the operator gets the right
    // reason.
    if (!info.exists()) {
        message = u"设置文件 %1 不存在"_s.arg(m_file.path());
        return false;
    }
    const std::shared_ptr<const SettingsSnapshot> values = snapshot();
    if (!info.isFile() || !values->fileRead()) {
        message = u"设置文件 %1 无法读取"_s.arg(m_file.path());
        return false;
    }
    if (readDbConfig(*values).name.trimmed().isEmpty()) {
        message = u"设置文件 %1 没有指定数据库（[DBConfig] DBName）"_s.arg(m_file.path());
        return false;
    }
    return true;
}

DbConfig ServerSettings::readDbConfig(const SettingsSnapshot &values)
{
    // The defaults of DbConfig serve as fallbacks for driver and port; the other keys have none.
    DbConfig c;
    c.driver = values.read(DbSection, u"Driver"_s, c.driver);
    c.server = values.read(DbSection, u"DBServer"_s);
    c.port = values.read(DbSection, u"Port"_s, c.port);
    c.name = values.read(DbSection, u"DBName"_s);
    c.user = values.read(DbSection, u"UserName"_s);
    c.password = values.read(DbSection, u"PassWord"_s);
    return c;
}

QString ServerSettings::clientPortText(const SettingsSnapshot &values)
{
    return values.read(PortSection, u"Client"_s, DefaultClientPort);
}

QString ServerSettings::allowedClientsText(const SettingsSnapshot &values)
{
    return values.read(u"Security"_s, u"AllowedClients"_s).trimmed();
}

DbConfig ServerSettings::readDbConfig() const
{
    return readDbConfig(*snapshot());
}

// Driver and port are trimmed, as blanks mean nothing there. The other four may hold blanks or
// quotes on purpose and go through keptAsTyped().
void ServerSettings::writeDbConfig(const DbConfig &c) const
{
    m_file.write(DbSection, u"Driver"_s, c.driver.trimmed());
    m_file.write(DbSection, u"DBServer"_s, keptAsTyped(c.server));
    m_file.write(DbSection, u"Port"_s, c.port.trimmed());
    m_file.write(DbSection, u"DBName"_s, keptAsTyped(c.name));
    m_file.write(DbSection, u"UserName"_s, keptAsTyped(c.user));
    m_file.write(DbSection, u"PassWord"_s, keptAsTyped(c.password));
}

QString ServerSettings::serverPortText() const
{
    return snapshot()->read(PortSection, u"Server"_s, DefaultServerPort);
}

QString ServerSettings::clientPortText() const
{
    return clientPortText(*snapshot());
}

void ServerSettings::writeServerPort(const QString &port) const
{
    m_file.write(PortSection, u"Server"_s, port);
}

void ServerSettings::writeClientPort(const QString &port) const
{
    m_file.write(PortSection, u"Client"_s, port);
}

QString ServerSettings::allowedClientsText() const
{
    return allowedClientsText(*snapshot());
}

bool ServerSettings::autoStart() const
{
    // Without the key, the start with the session counts as on.
    return snapshot()->readBool(u"System"_s, u"AutoStart"_s, true);
}

void ServerSettings::writeAutoStart(bool on) const
{
    m_file.writeBool(u"System"_s, u"AutoStart"_s, on);
}

std::optional<quint16> parsePort(const QString &text)
{
    const QString t = text.trimmed();
    // Five digits are enough for 65535 and keep toInt() from overflowing; 99999 gets through here
    // and fails the range test. Leading zeros are accepted: "00080" is 80.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = t.toInt();
    if (value < 1 || value > 65535)
        return std::nullopt;
    return quint16(value);
}
