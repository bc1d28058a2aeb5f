/*
 * Lists the departments and lets them be added, changed and deleted, or chosen when opened through
 * PickDepartment(). Adding and editing both ignore how the editor was closed and go by its
 * lastSavedId(), where 0 means nothing was written.
 */
#include "client/masterdata/deptwindow.h"

#include "client/data/db/database.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/masterdata/fm_deptinfo.h"
#include "client/shell/grid/datagrid.h"

using namespace Qt::Literals::StringLiterals;

DeptWindow::DeptWindow(QWidget *parent)
    : ListWindow(u"Fm_Dept"_s, u"部门信息"_s, parent)
{
    setColumns({column(u"DeptName"_s, u"部门名称"_s, 160), column(u"DeptCode"_s, u"部门编码"_s, 100),
                column(u"Remark"_s, u"备注"_s, 220),
                GridColumn{u"MnemonicCode"_s, u"助记码"_s, 80, GridColumn::Footer::None, true, true},
                GridColumn{u"DeptID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"DeptID"_s);
    setDefaultOrder(u"DeptID"_s);
    setStandardCommands(false, false, false);
    grid()->setFooterVisible(false);
    // Key 0 means there is no current row; editRecord() and deleteRecord() repeat the test because
    // they can also be called directly.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }, hasRow});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }, hasRow});
    setRowActivated([this] { editRecord(); });
    resize(560, 400);
    reload();
}

ListQuery DeptWindow::buildQuery() const
{
    // DeptID has to stay among the selected columns, as it is the key field and the default order.
    return ListQuery(u"Select DeptID, DeptName, DeptCode, MnemonicCode, Remark From DeptInfo"_s);
}

void DeptWindow::addRecord()
{
    Fm_DeptInfo editor(0, this);
    editor.exec();
    // "保存并添加(&A)" may have saved several before the editor was cancelled.
    if (editor.lastSavedId() != 0) {
        reload();
        selectKey(editor.lastSavedId());
    }
}

void DeptWindow::editRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    Fm_DeptInfo editor(id, this);
    editor.exec();
    if (editor.lastSavedId() != 0) {
        reload();
        // Selecting by the saved id brings the user back to that row, whose position may have
        // changed with the reload.
        selectKey(editor.lastSavedId());
    }
}

void DeptWindow::deleteRecord()
{
    // Taken before the question, so the department deleted is the one that was current when the
    // command started.
    const int id = currentKey();
    if (id == 0)
        return;
    runAction(u"您确信要删除当前记录吗?"_s, [id] { MasterRecords::deleteDepartment(Database::connection(), id); });
}

int PickDepartment(QWidget *parent)
{
    auto *window = new DeptWindow(parent);
    const int chosen = window->chooseKey();
    delete window;
    return chosen;
}
