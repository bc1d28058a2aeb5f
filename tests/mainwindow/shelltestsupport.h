#pragma once

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/schema/schema.h"
#include "client/shell/appstate.h"
#include "client/shell/mainwindow/commandtable.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/windowfactories.h"
#include "tests/support/testdb.h"

#include <QList>
#include <QPair>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

// What the shell would have shown in message boxes, and the answer given to questions.
struct MessageLog
{
    QList<QPair<ShellMessages::Kind, QString>> shown;
    bool answer = true;

    MessageLog()
    {
        ShellMessages::setHandler([this](ShellMessages::Kind kind, const QString &text) {
            shown.append({kind, text});
            return answer;
        });
    }
    ~MessageLog() { ShellMessages::setHandler(nullptr); }
    QStringList texts() const
    {
        QStringList list;
        for (const auto &entry : shown)
            list << entry.second;
        return list;
    }
};

namespace ShellTest {

// Settings files and the remembered login name go to private folders.
inline void isolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir folder;
    AppState::initialize(folder.path());
}

// A fresh database with the full schema and no user logged in.
inline bool freshDatabase(QString *error)
{
    if (!TestDb::openFresh(error))
        return false;
    createFullDatabase(Database::connection());
    currentUser() = CurrentUser();
    return true;
}

// A plain stand-in window for every command whose real window does not exist yet, so that
// the state of a command shows the rights alone.
inline void standInWindows()
{
    for (const Commands::Entry &entry : Commands::menuEntries()) {
        const bool opensWindow = entry.run == Commands::Run::Window || entry.run == Commands::Run::DataInit;
        if (opensWindow && !findWindowFactory(entry.key))
            registerWindowFactory(entry.key, {WindowKind::Mdi, [](QWidget *) { return new QWidget; }});
    }
}

}
