/*
 * Starts the desktop client and takes it through to the event loop. The command line is read
 * first, because it decides where the settings come from and where messages go. The instance lock
 * is next, so a second copy ends before it loads state or touches the database. Program state and
 * the window registrations are in place before the main window is made, and the connection attempt
 * comes before the login step. The outcome of those last two decides whether the main window is
 * shown.
 */
#include "client/businessreports/businessreportswindows.h"
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/finance/financewindows.h"
#include "client/formulas/formulaswindows.h"
#include "client/goods/goodswindows.h"
#include "client/goods/tools/goodstools.h"
#include "client/masterdata/masterdatawindows.h"
#include "client/members/memberwindows.h"
#include "client/salesreports/salesreportswindows.h"
#include "client/shell/appstate.h"
#include "client/shell/helpers/databasewait.h"
#include "client/shell/mainwindow.h"
#include "client/shell/startup/connectdatabase.h"
#include "client/shell/startup/splashwindow.h"
#include "client/shell/startup/startupmessages.h"
#include "client/shell/startup/startupsequence.h"
#include "client/shell/windowfactories.h"
#include "client/shipment/shipmentwindows.h"
#include "client/stock/stockwindows.h"
#include "client/stockin/stockinwindows.h"
#include "client/stockmoves/stockmoveswindows.h"
#include "client/system/systemwindows.h"
#include "common/qttranslation.h"
#include "common/singleinstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the command line settles for the rest of the start.
struct Options
{
    // An absolute path once parseOptions returns.
    QString programFolder;
    bool unattended = false;
};

// Finds the settings folder in three steps: the option, then PELDA_CLIENT_FOLDER, then the folder
// of the executable. An empty value counts as not given.
Options parseOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(AppState::builtInTitle());
    parser.addHelpOption();
    const QCommandLineOption folder(u"settings-folder"_s,
                                    u"Folder holding PeldaClient.ini and the Cfg folder (default: the program's folder)."_s,
                                    u"DIR"_s);
    const QCommandLineOption unattended(u"unattended"_s,
                                        u"Write information messages to standard error instead of showing them."_s);
    parser.addOption(folder);
    parser.addOption(unattended);
    // On --help or an unknown option process() ends the program itself, so the lines below run
    // only with arguments the parser accepted.
    parser.process(app);

    Options options;
    options.programFolder = parser.value(folder);
    if (options.programFolder.isEmpty())
        options.programFolder = qEnvironmentVariable("PELDA_CLIENT_FOLDER");
    if (options.programFolder.isEmpty())
        options.programFolder = QCoreApplication::applicationDirPath();
    // A relative folder is resolved against the working directory: "cfg" given in /home/u becomes
    // /home/u/cfg. Later changes of directory no longer affect it.
    options.programFolder = QDir(options.programFolder).absolutePath();
    options.unattended = parser.isSet(unattended);
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"PeldaClient"_s);
    installQtChineseTranslation();
    const Options options = parseOptions(app);
    if (options.unattended) {
        // Set before the lock is tried, so the notice about a running client goes to standard
        // error as well. Qt::endl flushes each message at once.
        SetInformationHandler([](QWidget *, const QString &text) {
            QTextStream(stderr) << text << Qt::endl;
        });
    }

    // One client per desktop user; the running one is left as it is.
    SingleInstance instance(u"PeldaNet"_s);
    // The lock object lives in main, so it stays until the event loop has ended.
    if (!instance.tryLock()) {
        ShowInformation(nullptr, AppState::builtInTitle() + u"已在本机运行。"_s);
        return 0;
    }

    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    // The event loop does not run yet; without a forced repaint the splash could stay blank during
    // the slow steps below.
    splash->repaint();
    QApplication::processEvents();


    PrepareProgramState(options.programFolder);
    InstallDatabaseWaitCursor();
    // Each area's windows, from its registration file.
    registerWindows(masterDataWindows());
    registerWindows(goodsToolWindows());
    registerWindows(goodsWindows());
    registerWindows(memberWindows());
    registerWindows(financeWindows());
    registerWindows(systemWindows());
    registerWindows(stockWindows());
    registerWindows(stockInWindows());
    registerWindows(shipmentWindows());
    registerWindows(stockMoveWindows());
    registerWindows(formulaWindows());
    registerWindows(salesReportWindows());
    registerWindows(businessReportWindows());
    // The window handles its own first show: caption, grid style and the tray icon.
    MainWindow window;
    QApplication::processEvents();

    ConnectDatabase(nullptr);
    // The splash goes whether or not the connection succeeded, and before the login step.
    splash.reset();

    window.runLoginStep();
    // Cancelling the first login ends the program (the login dialog has asked the loop to
    // quit); without a connection the window still opens so the settings can be corrected.
    if (!Database::isOpen() || currentUser().LoggedIn)
        window.showMaximized();
    return app.exec();
}
