/*
 * Holds the log lines and signals each change after the list has been updated.
 */
#include "server/core/requestlog.h"

void RequestLog::append(const QString &line)
{
    if (m_lines.size() >= MaxLines)
        m_lines.removeFirst();
    m_lines.append(line);
    Q_EMIT appended(line);
}

void RequestLog::clear()
{
    m_lines.clear();
    Q_EMIT cleared();
}
