#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a queued signal on the main thread: the handler itself
// only writes one byte to a pipe, which is all a signal handler may safely do.
class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};
