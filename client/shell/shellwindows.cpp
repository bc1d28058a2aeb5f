#include "client/shell/shellwindows.h"

#include "client/shell/startup/serversetdialog.h"
#include "client/shell/users/rolelistwindow.h"
#include "client/shell/users/userlistwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations shellWindows()
{
    // One line per window, keyed by the command that opens it (the keys of the command table).
    return {
        {u"serverSettings"_s, {WindowKind::Modal, makeWindow<ServerSetDialog>}},
        {u"users"_s, {WindowKind::Modal, makeWindow<UserListWindow>}},
        {u"roles"_s, {WindowKind::Modal, makeWindow<RoleListWindow>}},
    };
}
