#pragma once

#include <QObject>
#include <QStringList>

// The request log: lines in memory only, empty at start and lost at exit.
class RequestLog : public QObject
{
    Q_OBJECT
public:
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
