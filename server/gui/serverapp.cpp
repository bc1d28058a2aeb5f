/*
 * Builds the running program: the instance lock, the broker, the request log, the main window and
 * the watcher for termination signals, then enters the event loop. The window's closed signal ends
 * that loop, whether the operator, a signal or the end of the session closed it. With a screenshot
 * folder given, the same objects are used to save pictures and no event loop is started.
 */
#include "server/gui/serverapp.h"

#include "common/dateformats.h"
#include "common/singleinstance.h"
#include "server/core/broker.h"
#include "server/core/requestlog.h"
#include "server/core/serveroptions.h"
#include "server/core/servertexts.h"
#include "server/core/terminationwatcher.h"
#include "server/gui/dbconfigdialog.h"
#include "server/gui/logwindow.h"
#include "server/gui/messages.h"
#include "server/gui/portdialog.h"
#include "server/gui/servermainwindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList autostartArguments(const ServerOptions &options)
{
    // The session must start the same broker: same settings file, same port.
    QStringList arguments;
    // The path is made absolute because the session may start the program in another working
    // directory: "conf/a.ini" given in /srv becomes "/srv/conf/a.ini". Options that were not given
    // are left out.
    if (!options.settingsPath.isEmpty())
        arguments << u"--settings"_s << QFileInfo(options.settingsPath).absoluteFilePath();
    if (options.port)
        arguments << u"--port"_s << QString::number(*options.port);
    return arguments;
}

// The widget has to be shown and its pending events handled before the grab, so that its layout is
// settled. Returns false when the file cannot be written.
bool savePicture(QWidget *widget, const QString &folder, const QString &name)
{
    widget->show();
    QApplication::processEvents();
    return widget->grab().save(QDir(folder).filePath(name));
}

// A debugging aid: pictures of the main window and every dialog, then the program ends.
int saveScreenshots(ServerMainWindow &window, Broker &broker, RequestLog &log, const QString &folder)
{
    QDir().mkpath(folder);
    broker.startListening(); // a port already taken only shows as such in the status bar
    window.prepareFirstShow();
    bool ok = savePicture(&window, folder, u"mainwindow.png"_s);
    broker.setState(ServiceState::Paused);
    // The call stands to the left of "&& ok" so that it still runs after an earlier picture
    // failed; one failure only turns the exit code into 1.
    ok = savePicture(&window, folder, u"mainwindow-paused.png"_s) && ok;
    broker.setState(ServiceState::Started);

    DbConfigDialog db(broker.settings(), &window);
    ok = savePicture(&db, folder, u"dbconfig.png"_s) && ok;
    DbConfig tooLong;
    tooLong.server = u"db.example.lan"_s;
    tooLong.name = u"Depot"_s;
    tooLong.user = u"pelda"_s;
    // Server, name, login and password come to 14 + 5 + 5 + 200 = 224 characters before anything
    // the connection string adds, close to the limit of 255 bytes.
    tooLong.password = QString(200, u'x');
    db.setValues(tooLong);
    ok = savePicture(&db, folder, u"dbconfig-toolong.png"_s) && ok;
    PortDialog ports(broker.settings(), &window);
    ok = savePicture(&ports, folder, u"portdialog.png"_s) && ok;
    const QString now = formatLogDateTime(QDateTime::currentDateTime());
    // The sample lines must be in the log before the LogWindow is built, because it copies the
    // lines only once.
    log.append(now + u"\t192.168.1.23"_s + ServerTexts::RequestPassed);
    log.append(now + u"\t192.168.1.31"_s + ServerTexts::RequestPassed);
    log.append(now + u"\t10.8.0.4"_s + ServerTexts::RequestRefused);
    LogWindow logWindow(&log, &window);
    ok = savePicture(&logWindow, folder, u"logwindow.png"_s) && ok;
    return ok ? 0 : 1;
}

} // namespace

int runServerWindows(const ServerOptions &options)
{
    QApplication::setQuitOnLastWindowClosed(false); // the tray keeps the program alive

    SingleInstance instance(u"PeldaServer"_s);
    // Taking pictures skips the lock, so it also works beside a running server. A second normal
    // start tells the user and returns 0, as it is no error.
    if (options.screenshotDir.isEmpty() && !instance.tryLock()) {
        Messages::information(nullptr, ServerTexts::AppTitle + ServerTexts::AlreadyRunning);
        return 0;
    }

    ApplyDateFormats();
    // The broker and the log are declared before the window, which keeps pointers to both. Locals
    // are destroyed in reverse order, so the window goes first.
    Broker broker{ServerSettings(options.settingsPath)};
    broker.setPortOverride(options.port);
    RequestLog log;
    ServerMainWindow window(&broker, &log, autostartArguments(options));
    // Queued, so that quit runs only after the window's closeEvent has returned.
    QObject::connect(&window, &ServerMainWindow::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    // Ending the session or being told to stop must not wait for the operator.
    TerminationWatcher watcher;
    QObject::connect(&watcher, &TerminationWatcher::terminationRequested, &window,
                     &ServerMainWindow::closeWithoutConfirmation);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager &) { window.closeWithoutConfirmation(); });

    if (!options.screenshotDir.isEmpty())
        return saveScreenshots(window, broker, log, options.screenshotDir);

    // The result is not used: after a port conflict the program carries on, and the port can be
    // changed from the window.
    window.startListener();
    window.showAtStart();
    return QApplication::exec();
}
