#pragma once

#include <QString>

// Process-wide values of the client, set during start-up and read everywhere.
namespace AppState {

// Sets the program folder (ending in "/"), the local settings path and the layout folder
// (created when missing). The settings file lives beside the program, or in the user's
// configuration folder when the program folder cannot be written.
void initialize(const QString &programFolder);
QString programFolder();
QString localSettingsPath();
void setLocalSettingsPath(const QString &path);
QString layoutFolder();

// The built-in application title; [System] ProgramName replaces it in the caption.
QString builtInTitle();
QString programTitle();
void setProgramTitle(const QString &title);

int gridStyle();
void setGridStyle(int style);
bool mainWindowShown();
void setMainWindowShown(bool shown);

}

// PeldaClient.ini: each call opens the file anew; missing file or key gives the default.
QString ReadLocalSetting(const QString &section, const QString &key, const QString &defaultValue = {});
// Write errors are swallowed. With no settings path yet, the program folder's Pelda.ini is used.
void WriteLocalSetting(const QString &section, const QString &key, const QString &value);
QString ReadServerAddress();

// One string value per desktop user (the last login name), kept in the user's own settings.
QString ReadUserRegistry(const QString &name);
void WriteUserRegistry(const QString &name, const QString &value);
