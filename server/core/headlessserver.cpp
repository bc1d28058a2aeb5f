/*
 * Runs the broker on Qt's event loop without a window, from the settings check to the exit code.
 * The broker's signals are connected before the port is opened, so lines it emits while starting
 * are printed too. Unusable settings or a failed start return 1 before the loop begins; later a
 * termination request ends the loop, the broker stops listening and the loop's code is returned.
 */
#include "server/core/headlessserver.h"

#include "common/dateformats.h"
#include "server/core/broker.h"
#include "server/core/serveroptions.h"
#include "server/core/servertexts.h"
#include "server/core/terminationwatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {
void printLine(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream); // a service manager or a test reads the log as it comes
}
} // namespace

int runHeadlessServer(const ServerOptions &options)
{
    ApplyDateFormats();
    ServerSettings settings(options.settingsPath);
    // Without a database to hand out, every client would get a string that cannot work.
    QString unusable;
    if (!settings.namesDatabase(&unusable)) {
        printLine(stderr, ServerTexts::NoDatabaseSettings + unusable);
        return 1;
    }
    Broker broker(settings);
    broker.setPortOverride(options.port);
    // Set before listening starts, so the first request already meets the paused state.
    if (options.paused)
        broker.setState(ServiceState::Paused);
    QObject::connect(&broker, &Broker::logLine, [](const QString &line) { printLine(stdout, line); });
    QObject::connect(&broker, &Broker::securityWarning, [](const QString &text) { printLine(stderr, text); });

    // A signal that arrives after this point but before exec() waits in the watcher's socket and
    // is read once the loop runs.
    TerminationWatcher watcher;
    QObject::connect(&watcher, &TerminationWatcher::terminationRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    QString error;
    if (!broker.startListening(&error)) {
        printLine(stderr, ServerTexts::StartPortConflict + u" ("_s + error + u')');
        return 1;
    }
    // The file holds the database password; say so when others can read it.
    const QFileInfo file(settings.path());
    // This only warns; the service starts all the same.
    if (file.exists() && (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        printLine(stderr, u"警告：设置文件 %1 含有数据库密码，但其他用户也能读取（可执行 chmod 600 %1）。"_s.arg(settings.path()));
    const QString state = options.paused ? ServerTexts::StatePaused : ServerTexts::StateStarted;
    // The port comes from the broker and not from the options, because an override of 0 means any
    // free port.
    printLine(stdout, formatLogDateTime(QDateTime::currentDateTime()) + u'\t' + state + u"，端口 "_s
                          + QString::number(broker.listeningPort()) + u"，设置文件 "_s + settings.path());
    const int code = QCoreApplication::exec();
    broker.stopListening();
    return code;
}
