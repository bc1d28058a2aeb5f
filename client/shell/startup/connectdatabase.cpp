#include "client/shell/startup/connectdatabase.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/schema/upgrade.h"
#include "client/shell/startup/connectionrequest.h"
#include "client/shell/startup/serversetdialog.h"
#include "client/shell/startup/splashwindow.h"
#include "client/shell/startup/startupmessages.h"

#include <QCoreApplication>
#include <QEvent>

using namespace Qt::Literals::StringLiterals;

void prepareConnectedDatabase(const QSqlDatabase &db, const std::function<void(const QString &)> &progress)
{
    // The upgrade also loads the decimal lengths and the goods field captions.
    UpgradeDatabase(db, progress);
}

namespace {

// While the upgrade holds the database-wide lock no command may start (a second login
// would run against a half-upgraded schema): keys, clicks and shortcuts are dropped.
class UserInputBlocker : public QObject
{
public:
    UserInputBlocker() { if (qApp) qApp->installEventFilter(this); }
    ~UserInputBlocker() override { if (qApp) qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
        }
    }
};

void reportUpgradeProgress(const QString &text)
{
    ShowSplashStatus(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool cannotConnect(QWidget *parent)
{
    ShowInformation(parent, QString::fromUtf16(CannotConnectText));
    ServerSetDialog dialog(parent);
    dialog.exec();
    return false;
}

} // namespace

bool ConnectDatabase(QWidget *parent)
{
    // The wait for the broker keeps the window responsive, so a second "登录" could come
    // in while the first attempt is still waiting; it simply gives way.
    static bool busy = false;
    if (busy)
        return false;
    busy = true;
    const struct Release { bool &flag; ~Release() { flag = false; } } release{busy};

    Database::close();
    const QString reply = RequestConnectionString();
    if (reply == u"0"_s) {
        ShowInformation(parent, QString::fromUtf16(ServiceNotStartedText));
        return false;
    }
    if (!Database::open(reply))
        return cannotConnect(parent);
    try {
        const UserInputBlocker blocker;
        prepareConnectedDatabase(Database::connection(), reportUpgradeProgress);
    } catch (const DbError &error) {
        if (error.isLockTimeout()) {
            // Another client is upgrading: nothing was changed and the settings are fine,
            // so no settings dialog; the connection closes and "登录" tries again.
            Database::close();
            ShowInformation(parent, error.message());
            return false;
        }
        // The connection stays open; the upgrade runs again at the next start.
        return cannotConnect(parent);
    }
    return true;
}

bool IsDatabaseConnected()
{
    return Database::isOpen();
}
