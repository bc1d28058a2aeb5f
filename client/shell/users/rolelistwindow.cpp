/*
 * Shows the roles of RoleInfo in a grid and leaves adding and changing them to the modal
 * Fm_RoleInfo editor. The constructor sets columns, key, order and commands first and loads last.
 * Editing and deleting start from currentKey(), where 0 means that there is nothing to work on.
 */
#include "client/shell/users/rolelistwindow.h"

#include "client/data/auth/roleadmin.h"
#include "client/data/db/database.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/users/fm_roleinfo.h"

using namespace Qt::Literals::StringLiterals;

RoleListWindow::RoleListWindow(QWidget *parent)
    : ListWindow(u"Fm_RoleManage"_s, u"角色管理"_s, parent)
{
    setColumns({column(u"RoleName"_s, u"角色名"_s, 140), column(u"Description"_s, u"角色描述"_s, 300)});
    setKeyField(u"RoleID"_s);
    setDefaultOrder(u"RoleID"_s);
    setStandardCommands(false, false, false);
    grid()->setFooterVisible(false);
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }});
    setRowActivated([this] { editRecord(); });
    resize(580, 400);
    reload();
}

ListQuery RoleListWindow::buildQuery() const
{
    // The condition is true for any row, so the statement itself filters nothing out.
    return ListQuery(u"Select RoleID, RoleName, Description From RoleInfo Where 2>1"_s);
}

void RoleListWindow::addRecord()
{
    Fm_RoleInfo editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        // The reload comes first, because the new role's row is not in the grid before it and
        // could not be selected.
        reload();
        selectKey(editor.roleId());
    }
}

void RoleListWindow::editRecord()
{
    const int roleId = currentKey();
    if (roleId == 0)
        return;
    Fm_RoleInfo editor(roleId, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void RoleListWindow::deleteRecord()
{
    const int roleId = currentKey();
    if (roleId == 0)
        return;
    // The id is copied into the lambda, so the delete keeps to the role read above.
    runAction({}, [roleId] { RoleAdmin::deleteRole(Database::connection(), roleId); });
}
