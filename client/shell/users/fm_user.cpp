/*
 * Lists the valid users and chooses the editor by user type: administrators get the dialog that
 * only renames, others the full one. UserType is loaded as a source field without a grid column,
 * just so that this choice can be made from the current row. Each accepted edit is followed by a
 * reload, which also keeps the selection.
 */
#include "client/shell/users/fm_user.h"

#include "client/data/auth/useradmin.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/users/fm_editusername.h"
#include "client/shell/users/fm_userinfo.h"


using namespace Qt::Literals::StringLiterals;

namespace {
// The UserType value that marks an administrator.
constexpr int Administrator = 0;
}

Fm_User::Fm_User(QWidget *parent)
    : AdminListDialog(u"Fm_User"_s, u"员工信息"_s,
                      {u"UserID"_s, u"UserName"_s, u"LoginName"_s, u"DeptName"_s, u"UserType"_s},
                      {column(u"UserName"_s, u"用户名"_s, 120), column(u"LoginName"_s, u"登录名"_s, 120),
                       column(u"DeptName"_s, u"所在部门"_s, 160)},
                      parent)
{
    reload();
}

bool Fm_User::currentIsAdministrator() const
{
    const QVariant type = currentValue(u"UserType"_s);
    // A null also converts to 0, the value of Administrator, so without the null test a missing
    // row would count as an administrator.
    return !type.isNull() && type.toInt() == Administrator;
}

void Fm_User::reload()
{
    try {
        QList<QVariantList> rows;
        for (const UserAdmin::UserListRow &row : UserAdmin::validUsers(Database::connection()))
            rows.append({row.user.userId, row.user.userName, row.user.loginName, row.deptName, row.user.userType});
        setRows(rows);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void Fm_User::addRecord()
{
    Fm_UserInfo editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        // Selects the new user by the id that the editor took over from saveUser.
        selectKey(editor.userId());
    }
}

void Fm_User::editRecord()
{
    const int userId = currentKey();
    if (userId == 0)
        return;
    if (currentIsAdministrator()) {
        Fm_EditUserName editor(userId, this);
        if (editor.exec() == QDialog::Accepted)
            reload();
        return;
    }
    Fm_UserInfo editor(userId, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void Fm_User::deleteRecord()
{
    const int userId = currentKey();
    if (userId == 0)
        return;
    // Checked before the question, so the user is not asked to confirm a deletion that is then
    // refused.
    if (currentIsAdministrator()) {
        ShellMessages::inform(this, u"系统管理员记录不能被删除!"_s);
        return;
    }
    if (!ShellMessages::ask(this, u"您确认要删除当前记录吗?"_s))
        return;
    try {
        // The check above looks at the row as it was loaded; a false result here is the refusal of
        // the call itself and gets the same message.
        if (!UserAdmin::invalidateUser(Database::connection(), userId))
            ShellMessages::inform(this, u"系统管理员记录不能被删除!"_s);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    reload();
}
