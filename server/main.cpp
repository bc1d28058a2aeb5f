/*
 * Chooses between the headless service and the tray program before any application object exists,
 * as a process can hold just one. In both branches that object is created first, because
 * readOptions takes the arguments from it. The options then go to the chosen runner, whose result
 * is the exit code; options that do not parse end with 2.
 */
#include "common/qttranslation.h"
#include "server/core/headlessserver.h"
#include "server/core/serveroptions.h"
#include "server/gui/serverapp.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {
bool readOptions(ServerOptions *options)
{
    QString error;
    if (parseServerOptions(QCoreApplication::arguments(), options, &error))
        return true;
    std::fprintf(stderr, "PeldaServer: %s\n", qPrintable(error));
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    // The service runs where there is no display: it must never create a GUI application.
    if (wantsHeadless(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("PeldaServer"));
        ServerOptions options;
        if (!readOptions(&options))
            return 2;
        return runHeadlessServer(options);
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("PeldaServer"));
    installQtChineseTranslation();
    ServerOptions options;
    if (!readOptions(&options))
        return 2;
    return runServerWindows(options);
}
