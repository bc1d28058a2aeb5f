/*
 * Fills the shared list dialog with the roles and opens Fm_RoleInfo to add or edit one. After an
 * accepted edit or an attempted deletion the whole list is read again, and setRows restores the
 * selection by key. A DbError is shown to the user and goes no further.
 */
#include "client/shell/users/fm_rolemanage.h"

#include "client/data/auth/roleadmin.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/users/fm_roleinfo.h"

using namespace Qt::Literals::StringLiterals;

Fm_RoleManage::Fm_RoleManage(QWidget *parent)
    : AdminListDialog(u"Fm_RoleManage"_s, u"角色管理"_s, {u"RoleID"_s, u"RoleName"_s, u"Description"_s},
                      {column(u"RoleName"_s, u"角色名"_s, 140), column(u"Description"_s, u"角色描述"_s, 300)}, parent)
{
    // Called here because the base constructor cannot reach this class's override.
    reload();
}

void Fm_RoleManage::reload()
{
    try {
        QList<QVariantList> rows;
        for (const RoleAdmin::RoleRecord &role : RoleAdmin::roles(Database::connection()))
            rows.append({role.roleId, role.roleName, role.description});
        setRows(rows);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void Fm_RoleManage::addRecord()
{
    Fm_RoleInfo editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        // The new row is in the model only after the reload, so selecting it has to come second.
        selectKey(editor.roleId());
    }
}

void Fm_RoleManage::editRecord()
{
    const int roleId = currentKey();
    if (roleId == 0)
        return;
    Fm_RoleInfo editor(roleId, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void Fm_RoleManage::deleteRecord()
{
    const int roleId = currentKey();
    if (roleId == 0)
        return;
    try {
        RoleAdmin::deleteRole(Database::connection(), roleId);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    // Runs after a failed deletion too, so the list again shows what the database holds.
    reload();
}
