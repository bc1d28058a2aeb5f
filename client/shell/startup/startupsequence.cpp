#include "client/shell/startup/startupsequence.h"

#include "client/shell/appstate.h"
#include "common/dateformats.h"


using namespace Qt::Literals::StringLiterals;

void PrepareProgramState(const QString &programFolder)
{
    ApplyDateFormats();
    AppState::initialize(programFolder);
    const QString title = ReadLocalSetting(u"System"_s, u"ProgramName"_s, AppState::builtInTitle());
    // Only the main window and the messages carry the title. Given to Qt as the
    // application's display name, it would be appended to every dialog's caption, which
    // small dialogs then cut off.
    AppState::setProgramTitle(title);
    AppState::setMainWindowShown(false);
}
