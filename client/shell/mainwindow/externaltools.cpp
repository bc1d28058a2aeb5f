#include "client/shell/mainwindow/externaltools.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace ExternalTools {

QString findProgram(const QStringList &candidates)
{
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool startCalculator()
{
    const QString program = findProgram({u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s, u"mate-calc"_s,
                                         u"qalculate-gtk"_s, u"xcalc"_s});
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

bool startTextEditor()
{
    // Opened on nothing, like the desktop's own launcher: the user names a file on saving, and
    // no empty file is left behind each time. xdg-open needs a file, so it is no candidate.
    const QString program = findProgram({u"gedit"_s, u"gnome-text-editor"_s, u"kate"_s, u"kwrite"_s,
                                         u"mousepad"_s, u"xed"_s, u"pluma"_s, u"featherpad"_s});
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

}
