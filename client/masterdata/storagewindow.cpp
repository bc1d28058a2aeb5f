/*
 * Shows the storages in a grid and maintains them by way of the Fm_StorageInfo editor. Adding and
 * editing follow one path: run the editor, and once it is accepted reload the list and select the
 * record by its key. Deleting goes through runAction() with a question to the user.
 */
#include "client/masterdata/storagewindow.h"

#include "client/data/db/database.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/masterdata/fm_storageinfo.h"
#include "client/shell/grid/datagrid.h"

using namespace Qt::Literals::StringLiterals;

StorageWindow::StorageWindow(QWidget *parent)
    : ListWindow(u"Fm_Storage"_s, u"库房信息"_s, parent)
{
    setColumns({column(u"StorageName"_s, u"库房名称"_s, 160), column(u"StorageCode"_s, u"库房编码"_s, 100),
                column(u"Remark"_s, u"备注"_s, 220),
                GridColumn{u"StorageID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"StorageID"_s);
    setDefaultOrder(u"StorageID"_s);
    setStandardCommands(false, false, false);
    grid()->setFooterVisible(false);
    // A key of 0 means no current record; delete and edit carry this condition, while adding needs
    // no row.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }, hasRow});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }, hasRow});
    resize(560, 400);
    // Comes last, once columns, key and order are set. The call reaches this class's buildQuery()
    // because its own constructor is already running.
    reload();
}

ListQuery StorageWindow::buildQuery() const
{
    return ListQuery(u"Select StorageID, StorageName, StorageCode, Remark From StorageInfo"_s);
}

void StorageWindow::addRecord()
{
    Fm_StorageInfo editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        // The new row is in the grid only after the reload, so the selection has to follow it.
        reload();
        selectKey(editor.storageId());
    }
}

void StorageWindow::editRecord()
{
    const int id = currentKey();
    // Repeats the command's condition because this method is public and can be called without the
    // command.
    if (id == 0)
        return;
    Fm_StorageInfo editor(id, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(id);
    }
}

void StorageWindow::deleteRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The id is captured by value, so the record deleted is the one that was current when the
    // command began.
    runAction(u"您确信要删除当前记录吗?"_s, [id] { MasterRecords::deleteStorage(Database::connection(), id); });
}
