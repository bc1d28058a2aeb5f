#include "client/shell/windowfactories.h"

#include "client/shell/startup/serversetdialog.h"
#include "client/shell/users/fm_rolemanage.h"
#include "client/shell/users/fm_user.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

QHash<QString, WindowFactory> &table()
{
    // One line per window, keyed by the command that opens it (the keys of the command table).
    static QHash<QString, WindowFactory> factories{
        {u"serverSettings"_s, {WindowKind::Modal, makeWindow<ServerSetDialog>}},
        {u"users"_s, {WindowKind::Modal, makeWindow<Fm_User>}},
        {u"roles"_s, {WindowKind::Modal, makeWindow<Fm_RoleManage>}},
    };
    return factories;
}

} // namespace

const WindowFactory *findWindowFactory(const QString &commandKey)
{
    const auto it = table().constFind(commandKey);
    return it == table().constEnd() ? nullptr : &it.value();
}

void registerWindowFactory(const QString &commandKey, WindowFactory factory)
{
    table().insert(commandKey, std::move(factory));
}

void unregisterWindowFactory(const QString &commandKey)
{
    table().remove(commandKey);
}
