#pragma once

#include <QObject>
#include <QStringList>

// The request log: lines in memory only, empty at start and lost at exit. It keeps the
// newest MaxLines lines, so a long-running service or a flood cannot grow it without end.
class RequestLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 10'000;

    using QObject::QObject;

    const QStringList &lines() const { return m_lines; }
    void append(const QString &line);
    void clear();

Q_SIGNALS:
    void appended(const QString &line);
    void cleared();

private:
    QStringList m_lines;
};
