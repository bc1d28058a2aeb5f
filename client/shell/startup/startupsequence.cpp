#include "client/shell/startup/startupsequence.h"

#include "client/shell/appstate.h"
#include "common/dateformats.h"

#include <QGuiApplication>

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
