/*
 * Sets up a small Qt program that draws windows and saves pictures of them. Constructing Session
 * comes first: it fills the file-wide g_folder that shotPath() reads, and both ways of taking a
 * shot go through shotPath(). openDatabase() is a separate step for windows that need tables.
 */
#include "tests/support/screenshots.h"

#include "client/data/db/database.h"
#include "client/data/schema/schema.h"
#include "client/shell/appstate.h"
#include "common/qttranslation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace ScreenShots {

namespace {
QString g_folder;
}

Session::Session(int &argc, char **argv, const QString &defaultFolder)
    : m_app(argc, argv)
{
    m_app.setFont(QFont(u"WenQuanYi Micro Hei"_s, 9));
    installQtChineseTranslation();
    // Read after m_app is built, because QApplication removes the options it recognises from argc
    // and argv.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultFolder;
    QDir().mkpath(g_folder);
    AppState::initialize(m_dir.path() + u"/"_s);
}

bool Session::openDatabase()
{
    ConnectionSettings settings;
    settings.driver = u"QSQLITE"_s;
    settings.database = m_dir.filePath(u"shots.db"_s);
    QString error;
    if (!Database::open(settings, &error, Database::MissingFile::Create)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    createFullDatabase(Database::connection());
    return true;
}

QString shotPath(const QString &name)
{
    return QDir(g_folder).filePath(name);
}

void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // The 50 ms cap returns control to the clock check, so a busy queue cannot hold the loop much
    // past the requested time.
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void shoot(QWidget *w, const QString &name)
{
    w->show();
    settle();
    w->grab().save(shotPath(name));
}

void shootScreen(QWidget *w, const QString &name)
{
    w->show();
    w->raise();
    w->activateWindow();
    settle(600);
    QPixmap shot = w->screen()->grabWindow(0);
    // A null pixmap means the platform refused the screen grab.
    if (shot.isNull() || !w->isWindow())
        shot = w->grab();
    shot.save(shotPath(name));
}

}
