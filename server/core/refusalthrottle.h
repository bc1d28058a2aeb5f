#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// Refused requests are logged at most once per address per minute, so a flood from a host
// that is not allowed cannot fill the log: the first refusal is logged at once, the
// following ones of that minute are counted and logged as one line when it is over.
class RefusalThrottle
{
public:
    static constexpr qint64 WindowMs = 60'000;

    // A refusal from `address` at `nowMs` (a monotonic clock). Returns how many refusals
    // a line logged now stands for, or 0 when this one is only counted.
    int refuse(const QString &address, qint64 nowMs);
    // The addresses whose minute is over with refusals still to log, and their counts;
    // addresses quiet for a whole minute are forgotten.
    QList<QPair<QString, int>> due(qint64 nowMs);
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry
    {
        qint64 loggedAt = 0;
        int pending = 0;
    };
    QHash<QString, Entry> m_entries;
};
