#pragma once

#include "common/settingsfile.h"
#include "server/core/dbconfig.h"

#include <QString>

#include <memory>
#include <optional>

// PeldaServer.ini: the database login it hands out, its two ports, the clients it answers
// and the start with the desktop session. It holds a password, so it is kept owner-only.
// Every read opens the file anew, so a change is seen by the next request.
class ServerSettings
{
public:
    static inline const QString DefaultServerPort = QStringLiteral("5991");
    static inline const QString DefaultClientPort = QStringLiteral("5990");

    // An empty path means defaultPath().
    explicit ServerSettings(const QString &path = {});
    // PeldaServer.ini beside the program, or in the user's configuration folder when the
    // program folder cannot be written (an installed program).
    static QString defaultPath();
    static QString defaultPath(const QString &programFolder);

    QString path() const { return m_file.path(); }
    const SettingsFile &file() const { return m_file; }

    // The file's values as they are now; read again only when the file changed.
    std::shared_ptr<const SettingsSnapshot> snapshot() const;

    // A settings file the service can run on: it exists, can be read and names a database.
    // Otherwise false with the reason in `error`.
    bool namesDatabase(QString *error = nullptr) const;

    static DbConfig readDbConfig(const SettingsSnapshot &values);
    static QString clientPortText(const SettingsSnapshot &values);
    static QString allowedClientsText(const SettingsSnapshot &values);

    DbConfig readDbConfig() const;
    void writeDbConfig(const DbConfig &config) const;
    QString buildConnectionString() const { return BuildConnectionString(readDbConfig()); }

    QString serverPortText() const;
    QString clientPortText() const;
    void writeServerPort(const QString &port) const;
    void writeClientPort(const QString &port) const;

    // Empty when the key is missing or blank: the built-in default list applies.
    QString allowedClientsText() const;

    bool autoStart() const;
    void writeAutoStart(bool on) const;

private:
    struct Cache;
    SettingsFile m_file;
    std::shared_ptr<Cache> m_cache;
};

// A port as the settings file writes it: digits only, 1 to 65535.
std::optional<quint16> parsePort(const QString &text);
