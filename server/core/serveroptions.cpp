/*
 * Reads the command line in two ways: wantsHeadless() scans the raw arguments, so it needs no
 * application object, and parseServerOptions() reads the full set into ServerOptions.
 */
#include "server/core/serveroptions.h"

#include <QCommandLineParser>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

bool wantsHeadless(int argc, char **argv)
{
    // Starts at 1 to pass over the program name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            return true;
    return false;
}

bool parseServerOptions(const QStringList &arguments, ServerOptions *options, QString *error)
{
    QCommandLineParser parser;
    // Makes "-port" mean "--port" instead of the four short options p, o, r and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption headless(u"headless"_s, u"Run the broker without windows."_s);
    const QCommandLineOption paused(u"paused"_s, u"Start with the service paused."_s);
    const QCommandLineOption settings(u"settings"_s, u"Settings file."_s, u"file"_s);
    const QCommandLineOption port(u"port"_s, u"Listen on this port instead of [ServicePort] Server."_s, u"port"_s);
    const QCommandLineOption screenshot(u"screenshot"_s, u"Save pictures of the windows to a folder."_s, u"folder"_s);
    parser.addOptions({headless, paused, settings, port, screenshot});
    // parse() reports a bad option to the caller, where process() would end the program itself.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    options->headless = parser.isSet(headless);
    options->paused = parser.isSet(paused);
    options->settingsPath = parser.value(settings);
    options->screenshotDir = parser.value(screenshot);
    // The port stays unset unless it is given, which keeps "--port 0" apart from no option at all.
    if (parser.isSet(port)) {
        bool ok = false;
        const uint value = parser.value(port).toUInt(&ok);
        // The range must be checked before the cast: 70000 would wrap to 4464 in a quint16.
        if (!ok || value > 65535) {
            *error = u"invalid port: "_s + parser.value(port);
            return false;
        }
        options->port = quint16(value);
    }
    return true;
}
