/*
 * Keeps the client's process-wide values in one State object and reads and writes settings through
 * a file and the user's own store. initialize() comes first, because the folders and the settings
 * path are empty until it has run. The local setting functions ask for the path at each call, so a
 * changed path takes effect at once.
 */
#include "client/shell/appstate.h"

#include "common/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace {
struct State
{
    QString programFolder;
    QString localSettingsPath;
    QString layoutFolder;
    QString programTitle = AppState::builtInTitle();
    int gridStyle = 0;
    bool mainWindowShown = false;
};

// Built on first use, so it does not depend on the order in which static objects of different
// files are created.
State &state()
{
    static State s;
    return s;
}

// Creates a real file, which also catches limits that permission flags do not show; the probe is
// removed when it goes out of scope. `folder` must end in "/", or the probe would land beside it.
bool folderIsWritable(const QString &folder)
{
    QTemporaryFile probe(folder + u"write-probe-XXXXXX"_s);
    return probe.open();
}
} // namespace

namespace AppState {

void initialize(const QString &programFolder)
{
    // cleanPath() drops a closing slash, so "D:/App/" becomes "D:/App" and gets it back below. A
    // root keeps its slash, hence the test.
    QString folder = QDir::cleanPath(programFolder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    State &s = state();
    s.programFolder = folder;
    QString settingsFolder = folder;
    if (!folderIsWritable(folder)) {
        settingsFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/';
        QDir().mkpath(settingsFolder);
    }
    s.localSettingsPath = settingsFolder + u"PeldaClient.ini"_s;
    s.layoutFolder = folder + u"Cfg/"_s;
    QDir().mkpath(s.layoutFolder);
}

QString programFolder() { return state().programFolder; }
QString localSettingsPath() { return state().localSettingsPath; }
void setLocalSettingsPath(const QString &path) { state().localSettingsPath = path; }
QString layoutFolder() { return state().layoutFolder; }
QString builtInTitle() { return u"岚澈进销存管理软件SQL网络版"_s; }
QString programTitle() { return state().programTitle; }
void setProgramTitle(const QString &title) { state().programTitle = title; }
int gridStyle() { return state().gridStyle; }
void setGridStyle(int style) { state().gridStyle = style; }
bool mainWindowShown() { return state().mainWindowShown; }
void setMainWindowShown(bool shown) { state().mainWindowShown = shown; }

} // namespace AppState

QString ReadLocalSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return SettingsFile(AppState::localSettingsPath()).read(section, key, defaultValue);
}

void WriteLocalSetting(const QString &section, const QString &key, const QString &value)
{
    // The fallback path is stored in the state, so later reads in this run use the same file.
    if (AppState::localSettingsPath().isEmpty())
        AppState::setLocalSettingsPath(AppState::programFolder() + u"Pelda.ini"_s);
    SettingsFile(AppState::localSettingsPath()).write(section, key, value);
}

QString ReadServerAddress()
{
    return ReadLocalSetting(u"System"_s, u"ServerIP"_s, QString());
}

QString ReadUserRegistry(const QString &name)
{
    // Organisation, application and key prefix must match those in WriteUserRegistry(), or a saved
    // value is not found. A name without a value gives an empty string.
    QSettings settings(u"TOVREL"_s, u"PELDANET"_s);
    return settings.value(u"SOFTWARE/TOVREL/PELDANET/"_s + name).toString();
}

void WriteUserRegistry(const QString &name, const QString &value)
{
    QSettings settings(u"TOVREL"_s, u"PELDANET"_s);
    settings.setValue(u"SOFTWARE/TOVREL/PELDANET/"_s + name, value);
}
