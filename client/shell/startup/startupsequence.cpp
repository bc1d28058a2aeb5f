#include "client/shell/startup/startupsequence.h"

#include "client/shell/appstate.h"
#include "common/dateformats.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

void PrepareProgramState(const QString &programFolder)
{
    ApplyDateFormats();
    AppState::initialize(programFolder);
    const QString title = ReadLocalSetting(u"System"_s, u"ProgramName"_s, AppState::builtInTitle());
    AppState::setProgramTitle(title);
    QGuiApplication::setApplicationDisplayName(title);
    AppState::setMainWindowShown(false);
}

void ApplyMainWindowFirstShow(QWidget *mainWindow)
{
    AppState::setMainWindowShown(true);
    AppState::setGridStyle(1);
    mainWindow->setWindowTitle(AppState::programTitle());
}

FirstShowWatcher::FirstShowWatcher(QWidget *mainWindow)
    : QObject(mainWindow), m_window(mainWindow)
{
    mainWindow->installEventFilter(this);
}

bool FirstShowWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        m_window->removeEventFilter(this);
        // Queued, so the window's own first-show handling still sees the window as unseen.
        QTimer::singleShot(0, m_window, [window = m_window] { ApplyMainWindowFirstShow(window); });
    }
    return QObject::eventFilter(watched, event);
}
