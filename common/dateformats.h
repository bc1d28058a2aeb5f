#pragma once

#include <QDateTime>
#include <QString>

// The process-wide date and time formats every window and log line uses.
struct DateFormats
{
    QString shortDate = QStringLiteral("yyyy-MM-dd");
    QString longDate = QStringLiteral("yyyy'年'M'月'd'日'");
    QString shortTime = QStringLiteral("HH:mm:ss");
    QString longTime = QStringLiteral("HH:mm:ss");
};

// Sets the formats again (a control panel change cannot move them).
void ApplyDateFormats();
const DateFormats &dateFormats();
// "yyyy-MM-dd HH:mm:ss": date and time as the log lines write them.
QString formatLogDateTime(const QDateTime &when);
