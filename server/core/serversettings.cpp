#include "server/core/serversettings.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString DbSection = u"DBConfig"_s;
const QString PortSection = u"ServicePort"_s;

// The file trims values and drops one pair of outer quotes when read. A value that would
// lose something that way (a password ending in a blank, or written in quotes) is stored
// inside one more pair of quotes, which the read removes again.
QString keptAsTyped(const QString &value)
{
    const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    if (value != value.trimmed() || quoted)
        return u'"' + value + u'"';
    return value;
}
}

ServerSettings::ServerSettings(const QString &path)
    : m_file(path.isEmpty() ? defaultPath() : path, SettingsFile::Access::Secret)
{
}

QString ServerSettings::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"PeldaServer.ini"_s);
}

DbConfig ServerSettings::readDbConfig() const
{
    DbConfig c;
    c.driver = m_file.read(DbSection, u"Driver"_s, c.driver);
    c.server = m_file.read(DbSection, u"DBServer"_s);
    c.port = m_file.read(DbSection, u"Port"_s, c.port);
    c.name = m_file.read(DbSection, u"DBName"_s);
    c.user = m_file.read(DbSection, u"UserName"_s);
    c.password = m_file.read(DbSection, u"PassWord"_s);
    return c;
}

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
    return m_file.read(PortSection, u"Server"_s, DefaultServerPort);
}

QString ServerSettings::clientPortText() const
{
    return m_file.read(PortSection, u"Client"_s, DefaultClientPort);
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
    return m_file.read(u"Security"_s, u"AllowedClients"_s).trimmed();
}

bool ServerSettings::autoStart() const
{
    return m_file.readBool(u"System"_s, u"AutoStart"_s, true);
}

void ServerSettings::writeAutoStart(bool on) const
{
    m_file.writeBool(u"System"_s, u"AutoStart"_s, on);
}

std::optional<quint16> parsePort(const QString &text)
{
    const QString t = text.trimmed();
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
