#pragma once

#include <QString>

struct ConnectionSettings;

// The database login the broker hands out, as the [DBConfig] section holds it.
struct DbConfig
{
    QString driver = QStringLiteral("QPSQL"); // QPSQL or QSQLITE
    QString server;                           // host of the database server
    QString port = QStringLiteral("5432");
    QString name;                             // database name, or the file for SQLite
    QString user;
    QString password;

    bool isSqlite() const;
    ConnectionSettings toConnectionSettings() const;
    bool operator==(const DbConfig &) const = default;
};

// The connection string the clients receive; values are quoted so that any text survives.
QString BuildConnectionString(const DbConfig &config);

// Whether a reply text can travel in the 255-byte GBK text field unchanged.
enum class ReplyFit { Fits, TooLong, NotGbk };
ReplyFit checkReplyFit(const QString &text, int *gbkBytes = nullptr);
