#pragma once

#include <QString>
#include <QStringList>

// Start with the desktop session: an XDG autostart entry in the user's configuration
// folder (~/.config/autostart), written or removed.
namespace Autostart {
QString entryPath();
// On: writes the entry that starts `program` with `arguments`; off: removes it.
// False when the entry could not be written or removed; callers may ignore it.
bool apply(bool on, const QString &program, const QStringList &arguments = {});
// One argument quoted for the Exec line of a desktop entry.
QString quoteExecArgument(const QString &argument);
}
