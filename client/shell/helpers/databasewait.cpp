/*
 * Registers a database wait handler that shows the wait cursor and takes it back once the event
 * loop runs again.
 */
#include "client/shell/helpers/databasewait.h"

#include "client/data/db/database.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace {
bool g_waitShown = false;
}

void InstallDatabaseWaitCursor()
{
    Database::setWaitHandler([](int) {
        // Called from inside the waiting statement: no events are processed here.
        if (g_waitShown || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Override cursors stack, so repeated calls during one wait must set just one for the
        // single restore.
        g_waitShown = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // A zero timer fires only when control is back in the event loop, after the blocking
        // statement.
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            QGuiApplication::restoreOverrideCursor();
            g_waitShown = false;
        });
    });
}
