/*
 * Lists the opening-stock rows, narrowed by storage, name and code, and runs the commands on them.
 * IsImport marks a row as already updated into stock: it colours the row and closes it to editing.
 * Adding and editing go through a modal editor and importing through a field-mapping dialog, each
 * followed by a reload if accepted. Deleting, updating and cancelling take the selected keys, ask
 * through runAction() and hand the whole selection to the data functions in one call.
 */
#include "client/stockmoves/openingstockwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/documents/openingstockrows.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/query/picklist.h"
#include "client/shell/editor/openingstockeditor.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/gridmodel.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stockmoves/fm_stockmapfield.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// Cost is worked out by the database, so it is null when the amount or the price is null. The
// aliases A and B are used again by buildQuery() and the default order.
const auto InitList = uR"(Select A.InitID, A.IsImport, A.InitDate, A.StorageID, B.GoodsID, B.GoodsName, B.GoodCode, B.Spec,
       B.Model, C.GoodsTypeName, A.Amount, A.Price, A.Remark, (A.Amount*A.Price) As Cost, D.GoodsUnitName, B.SalePrice,
       E.StorageName
  From (((StockInit A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID))
       Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID))
       Left Join StorageInfo E On (A.StorageID=E.StorageID)
 Where 2>1)"_s;

// Called inside the confirmed actions, so the user and the date are those of the moment the action
// runs, not of when the window was opened.
LedgerContext clientContext()
{
    return {currentUser().CurrentUserID, QDate::currentDate()};
}
} // namespace

OpeningStockWindow::OpeningStockWindow(QWidget *parent)
    : ListWindow(u"FM_StockInit"_s, u"库存初始化"_s, parent)
{
    // The three filter boxes must exist before the reload() at the end of the constructor, because
    // buildQuery() reads them.
    m_storage = addPickListFilter(u"仓库名称"_s, u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
    m_name = addTextFilter(u"商品名称"_s);
    m_code = addTextFilter(u"商品编码"_s);
    setSearchText(u"查询(&F)"_s);

    GridColumn flag = column(u"IsImport"_s, u"是否更新"_s, 60);
    flag.editor = GridColumn::Editor::Check;
    setColumns({dateColumn(u"InitDate"_s, u"添加日期"_s, 90), column(u"GoodsName"_s, u"商品名称"_s, 140),
                column(u"GoodCode"_s, u"商品编码"_s, 90), column(u"Spec"_s, u"商品规格"_s, 90),
                column(u"Model"_s, u"商品型号"_s, 90), column(u"GoodsUnitName"_s, u"单位"_s, 50),
                sumColumn(u"Amount"_s, u"数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
                sumColumn(u"Cost"_s, u"总价"_s, 100), column(u"StorageName"_s, u"所在库房"_s, 90), flag,
                GridColumn{u"InitID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"InitID"_s);
    setDefaultOrder(u"A.InitDate Desc, A.InitID Desc"_s);
    grid()->setRowColorRule(RowColors::postedWhen(u"IsImport"_s));
    setMultiSelection(true);
    setStandardCommands(false, false, false);

    // Looks at the current row, not at the rest of the selection. The command stays disabled when
    // there is no current row or it is already updated.
    const auto open = [this] { return currentKey() != 0 && !updated(); };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRow(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRows(); }, open});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRow(); }, open});
    addCommand({u"导入"_s, u"导入"_s, [this] { importRows(); }});
    addCommand({u"更新(&I)"_s, u"更新"_s, [this] { updateRows(); }, open});
    // For a user other than 1 the command is not added at all. It needs just a current row, since
    // the rows it is meant for are the updated ones that the test above shuts out.
    if (currentUser().CurrentUserID == 1)
        addCommand({{}, u"取消更新"_s, [this] { cancelRows(); }, [this] { return currentKey() != 0; }});
    // Activating a row does not pass through the enabling test of the edit command, so editRow()
    // checks the row again itself.
    setRowActivated([this] { editRow(); });
    reloadOnStockChange();
    resize(1100, 620);
    reload();
}

ListQuery OpeningStockWindow::buildQuery() const
{
    ListQuery query(InitList);
    const QVariant storage = m_storage->currentData();
    // The blank entry carries BlankPickKey and means every storage; an empty box gives invalid
    // data and is treated the same way.
    if (storage.isValid() && storage.toInt() != BlankPickKey)
        query.where(u"A.StorageID = :storage"_s, u":storage"_s, storage);
    query.whereContains(u"B.GoodsName"_s, u":name"_s, m_name->text());
    query.whereContains(u"B.GoodCode"_s, u":code"_s, m_code->text());
    return query;
}

bool OpeningStockWindow::updated() const
{
    // A null flag reads as 0, so such a row counts as not updated.
    return currentValue(u"IsImport"_s).toInt() == 1;
}

void OpeningStockWindow::selectLastOf(const QList<int> &keys)
{
    if (!keys.isEmpty())
        selectKey(keys.last());
}

void OpeningStockWindow::addRow()
{
    OpeningStockEditor editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        // The new key is known only to the editor, which is still alive here; the reload must come
        // first so that the row is in the list.
        selectKey(editor.initId());
    }
}

void OpeningStockWindow::editRow()
{
    const int id = currentKey();
    if (id == 0)
        return;
    if (updated()) {
        ShellMessages::inform(this, u"已更新记录,不能再修改!"_s);
        return;
    }
    // The editor takes one row. With several selected the user is asked to choose, rather than
    // having the current one opened silently.
    if (selectedKeys().size() > 1) {
        ShellMessages::warn(this, u"请选择单条记录进行修改!"_s);
        return;
    }
    OpeningStockEditor editor(id, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(id);
    }
}

void OpeningStockWindow::deleteRows()
{
    const QList<int> keys = selectedKeys();
    if (keys.isEmpty())
        return;
    runAction(u"您确信要删除此记录吗"_s, [keys] { OpeningStockRows::removeSelection(Database::connection(), keys); });
}

void OpeningStockWindow::importRows()
{
    const QString file = QFileDialog::getOpenFileName(this, u"库存导入"_s, {}, u"Excel文件(*.xls *.xlsx)"_s);
    if (!file.isEmpty())
        importFile(file);
}

void OpeningStockWindow::importFile(const QString &fileName)
{
    Fm_StockMapField dialog(this);
    // If the workbook cannot be opened, the mapping dialog is not shown.
    if (!dialog.openWorkbook(fileName))
        return;
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void OpeningStockWindow::updateRows()
{
    const QList<int> keys = selectedKeys();
    if (keys.isEmpty())
        return;
    // The keys were read before the action, so the last row can be found again afterwards. If
    // runAction() returns false the selection is left alone.
    if (runAction(u"您确认要更新到库存吗?记录更新后,将不能再修改或删除"_s,
                  [keys] { LedgerActions::postOpeningStock(Database::connection(), clientContext(), keys); }))
        selectLastOf(keys);
}

void OpeningStockWindow::cancelRows()
{
    const QList<int> keys = selectedKeys();
    if (keys.isEmpty())
        return;
    if (runAction(u"您确认要取消更新吗?记录取消更新后,将会引起库存变化"_s,
                  [keys] { LedgerActions::cancelOpeningStock(Database::connection(), clientContext(), keys); }))
        selectLastOf(keys);
}
