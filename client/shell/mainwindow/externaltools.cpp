#include "client/shell/mainwindow/externaltools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace ExternalTools {

namespace {
QString newTextFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    for (int n = 0; n < 100; ++n) {
        const QString name = n == 0 ? u"记事本-%1.txt"_s.arg(stamp) : u"记事本-%1-%2.txt"_s.arg(stamp).arg(n);
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
    }
    return {};
}
} // namespace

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
    const QString program = findProgram({u"gedit"_s, u"gnome-text-editor"_s, u"kate"_s, u"kwrite"_s,
                                         u"mousepad"_s, u"xed"_s, u"pluma"_s, u"featherpad"_s, u"xdg-open"_s});
    if (program.isEmpty())
        return false;
    const QString file = newTextFile();
    if (file.isEmpty())
        return false;
    if (QProcess::startDetached(program, {file}))
        return true;
    QFile::remove(file);
    return false;
}

}
