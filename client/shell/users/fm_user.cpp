#include "client/shell/users/fm_user.h"

#include "client/data/auth/useradmin.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/mainwindow/shellmessages.h"
#include "client/shell/users/fm_editusername.h"
#include "client/shell/users/fm_userinfo.h"

#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int Administrator = 0;
}

Fm_User::Fm_User(QWidget *parent)
    : AdminListDialog(u"员工信息"_s, {u"用户名"_s, u"登录名"_s, u"所在部门"_s}, parent)
{
    setObjectName(u"Fm_User"_s);
    reload();
}

void Fm_User::reload()
{
    try {
        const QList<UserAdmin::UserListRow> users = UserAdmin::validUsers(Database::connection());
        QList<QStringList> rows;
        QList<int> keys;
        m_userTypes.clear();
        for (const UserAdmin::UserListRow &row : users) {
            rows.append({row.user.userName, row.user.loginName, row.deptName});
            keys.append(row.user.userId);
            m_userTypes.append(row.user.userType);
        }
        setRows(rows, keys);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void Fm_User::addRecord()
{
    Fm_UserInfo editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(editor.userId());
    }
}

void Fm_User::editRecord()
{
    const int userId = currentKey();
    if (userId == 0)
        return;
    const int row = view()->currentIndex().row();
    if (m_userTypes.value(row, 1) == Administrator) {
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
    if (m_userTypes.value(view()->currentIndex().row(), 1) == Administrator) {
        ShellMessages::inform(this, u"系统管理员记录不能被删除!"_s);
        return;
    }
    if (!ShellMessages::ask(this, u"您确认要删除当前记录吗?"_s))
        return;
    try {
        if (!UserAdmin::invalidateUser(Database::connection(), userId))
            ShellMessages::inform(this, u"系统管理员记录不能被删除!"_s);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    reload();
}
