/*
 * Switches the start with the session on or off by writing or deleting one desktop entry file.
 * apply() quotes the program and its arguments with quoteExecArgument, joins them into the Exec
 * line and saves the entry in one step.
 */
#include "server/core/autostart.h"

#include "server/core/servertexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace Autostart {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/autostart/PeldaServer.desktop"_s;
}

QString quoteExecArgument(const QString &argument)
{
    // Inside quotes, " ` $ and \ take a backslash; the string escape of the file then
    // doubles every backslash once more, and % is the field-code sign.
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Must follow the loop, so that the backslashes added there are doubled too: a$b becomes a\$b
    // and then a\\$b, and a single backslash ends up as four.
    quoted.replace(u"\\"_s, u"\\\\"_s);
    quoted.replace(u"%"_s, u"%%"_s);
    return u'"' + quoted + u'"';
}

bool apply(bool on, const QString &program, const QStringList &arguments)
{
    const QString path = entryPath();
    // Switching off succeeds when there is no entry to remove.
    if (!on)
        return !QFile::exists(path) || QFile::remove(path);

    QStringList exec{quoteExecArgument(program)};
    for (const QString &argument : arguments) {
        // A line break would end the Exec line and make the rest a line of its own, so it is
        // refused before the file is touched.
        if (argument.contains(u'\n') || argument.contains(u'\r'))
            return false;
        exec << quoteExecArgument(argument);
    }
    if (program.contains(u'\n') || program.contains(u'\r'))
        return false;
    const QString entry = u"[Desktop Entry]\n"
                          u"Type=Application\n"
                          u"Name="_s
        + ServerTexts::AppTitle + u"\nExec="_s + exec.join(u' ')
        + u"\nTerminal=false\n"
          u"X-GNOME-Autostart-enabled=true\n"_s;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(entry.toUtf8());
    return file.commit();
}

} // namespace Autostart
