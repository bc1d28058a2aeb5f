/*
 * Lists the users with IsValid 1 and routes adding, editing and deleting by the type of the
 * current row. The left join keeps users without a department in the list. An administrator is
 * edited in Fm_EditUserName and refused for deletion, while other users go to Fm_UserInfo or are
 * made invalid through UserAdmin.
 */
#include "client/shell/users/userlistwindow.h"

#include "client/data/auth/useradmin.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/users/fm_editusername.h"
#include "client/shell/users/fm_userinfo.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The UserType value of an administrator. A null value also converts to 0, so compare with it only
// after a null test.
constexpr int Administrator = 0;
// No password in the grid: only the columns the list shows and the rules need.
const auto UserListBase = uR"(Select A.UserID, A.UserName, A.LoginName, B.DeptName, A.UserType
    From UserInfo A Left Join DeptInfo B On (A.DeptID=B.DeptID) Where A.IsValid=1)"_s;
const auto AdministratorKept = u"系统管理员记录不能被删除!"_s;
}

UserListWindow::UserListWindow(QWidget *parent)
    : ListWindow(u"Fm_User"_s, u"员工信息"_s, parent)
{
    setColumns({column(u"UserName"_s, u"用户名"_s, 120), column(u"LoginName"_s, u"登录名"_s, 120),
                column(u"DeptName"_s, u"所在部门"_s, 160)});
    setKeyField(u"UserID"_s);
    setDefaultOrder(u"A.UserID"_s);
    setStandardCommands(false, false, false);
    grid()->setFooterVisible(false);
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }});
    setRowActivated([this] { editRecord(); });
    resize(580, 400);
    reload();
}

ListQuery UserListWindow::buildQuery() const
{
    return ListQuery(UserListBase);
}

bool UserListWindow::currentIsAdministrator() const
{
    const QVariant type = currentValue(u"UserType"_s);
    // Type 0 is the administrator and type 1 is not; a null type is not either, though toInt()
    // alone would make it 0.
    return !type.isNull() && type.toInt() == Administrator;
}

void UserListWindow::addRecord()
{
    Fm_UserInfo editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(editor.userId());
    }
}

void UserListWindow::editRecord()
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

void UserListWindow::deleteRecord()
{
    const int userId = currentKey();
    if (userId == 0)
        return;
    // Tested before runAction(), so the user is not asked to confirm a deletion that is refused
    // anyway.
    if (currentIsAdministrator()) {
        ShellMessages::inform(this, AdministratorKept);
        return;
    }
    // A false result from invalidateUser() is turned into a Refusal with the same text, so the
    // rule holds even when the row in the grid did not show an administrator.
    runAction(u"您确认要删除当前记录吗?"_s, [userId] {
        if (!UserAdmin::invalidateUser(Database::connection(), userId))
            throw Refusal(AdministratorKept);
    });
}
