/*
 * Decides whether a refusal is logged now or only counted, per address. refuse() handles each
 * refusal as it comes, while due() collects the counts that no later refusal has brought out.
 */
#include "server/core/refusalthrottle.h"

int RefusalThrottle::refuse(const QString &address, qint64 nowMs)
{
    const auto it = m_entries.find(address);
    if (it == m_entries.end()) {
        m_entries.insert(address, Entry{nowMs, 0});
        return 1;
    }
    if (nowMs - it->loggedAt >= WindowMs) {
        // The counted refusals plus this one: with 4 pending, it returns 5.
        const int count = it->pending + 1;
        *it = Entry{nowMs, 0};
        return count;
    }
    ++it->pending;
    return 0;
}

QList<QPair<QString, int>> RefusalThrottle::due(qint64 nowMs)
{
    QList<QPair<QString, int>> lines;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (nowMs - it->loggedAt < WindowMs) {
            ++it;
        } else if (it->pending > 0) {
            lines.append({it.key(), it->pending});
            *it = Entry{nowMs, 0};
            ++it;
        } else {
            // erase() returns the next entry, so this branch must not advance the iterator itself.
            it = m_entries.erase(it);
        }
    }
    return lines;
}
