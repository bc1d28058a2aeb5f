#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for. Without --settings the file is PeldaServer.ini beside
// the program.
struct ServerOptions
{
    bool headless = false;
    bool paused = false;                  // headless: start answering "0"
    QString settingsPath;
    std::optional<quint16> port;          // overrides [ServicePort] Server; 0 = any free port
    QString screenshotDir;                // windows: save pictures of the windows and quit
};

// False, with `error` set, on an unknown option or a bad value.
bool parseServerOptions(const QStringList &arguments, ServerOptions *options, QString *error);
// Whether the arguments ask for the headless service (checked before any application object exists).
bool wantsHeadless(int argc, char **argv);
