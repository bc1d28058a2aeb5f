/*
 * Keeps one table for the whole program from command key to window factory. The first call of
 * table() fills it from shellWindows(), and later registrations go on top, so the last factory
 * registered for a key wins.
 */
#include "client/shell/windowfactories.h"

#include "client/shell/shellwindows.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

QHash<QString, WindowFactory> &table()
{
    // The shell's own windows are always there; the other areas register theirs.
    static QHash<QString, WindowFactory> factories = [] {
        QHash<QString, WindowFactory> shell;
        for (const auto &[key, factory] : shellWindows())
            shell.insert(key, factory);
        return shell;
    }();
    return factories;
}

} // namespace

const WindowFactory *findWindowFactory(const QString &commandKey)
{
    // The result points into the hash itself, so use it before the table is changed again.
    const auto it = table().constFind(commandKey);
    return it == table().constEnd() ? nullptr : &it.value();
}

void registerWindowFactory(const QString &commandKey, WindowFactory factory)
{
    table().insert(commandKey, std::move(factory));
}

void registerWindows(const WindowRegistrations &windows)
{
    for (const auto &[key, factory] : windows)
        registerWindowFactory(key, factory);
}

void unregisterWindowFactory(const QString &commandKey)
{
    table().remove(commandKey);
}
