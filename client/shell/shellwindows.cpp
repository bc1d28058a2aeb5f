#include "client/shell/shellwindows.h"

#include "client/shell/startup/serversetdialog.h"
#include "client/shell/users/fm_rolemanage.h"
#include "client/shell/users/fm_user.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations shellWindows()
{
    // One line per window, keyed by the command that opens it (the keys of the command table).
    return {
        {u"serverSettings"_s, {WindowKind::Modal, makeWindow<ServerSetDialog>}},
        {u"users"_s, {WindowKind::Modal, makeWindow<Fm_User>}},
        {u"roles"_s, {WindowKind::Modal, makeWindow<Fm_RoleManage>}},
    };
}
