#pragma once

#include <QString>

// The connection string the broker hands out: key=value pairs separated by ";", values
// optionally in double quotes with an inner quote doubled. Keys: Driver (QSQLITE or
// QPSQL), Database, Host, Port, User ID, Password; keys match without regard to case.
struct ConnectionSettings
{
    QString driver = QStringLiteral("QPSQL");
    QString database;
    QString host;
    int port = 0;        // 0: the driver's default
    QString user;
    QString password;

    bool isSqlite() const { return driver.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0; }
    bool operator==(const ConnectionSettings &) const = default;
};

namespace ConnectionString {
// Quotes every value that needs it, so any password survives the round trip.
QString build(const ConnectionSettings &settings);
// Unknown keys are ignored; a malformed text yields what could be read. `ok` is false
// when a quoted value is not closed or no Driver/Database is present.
ConnectionSettings parse(const QString &text, bool *ok = nullptr);
// Quotes one value the way build() does.
QString quoteValue(const QString &value);
}
