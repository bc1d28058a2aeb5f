/*
 * Lists the stock-in types and renames the current one. The command and a row activation both lead
 * to editCurrent(), which asks for the name, and from there to rename(), which stores it.
 */
#include "client/stockin/stocktypeeditwindow.h"

#include "client/data/db/database.h"
#include "client/data/documents/stockinlist.h"

#include <QInputDialog>

using namespace Qt::Literals::StringLiterals;

StockTypeEditWindow::StockTypeEditWindow(QWidget *parent)
    : ListWindow(u"Fm_StockTypeEdit"_s, u"入库类别名称维护"_s, parent)
{
    setStandardCommands(false, false, false);
    // The ids run 1 to 6 in order: the grid's own "序号" shows them.
    GridColumn id = column(u"StockTypeID"_s, u"序号"_s, 60);
    // Stays in the column set although hidden, as it is both the key field and the sort order.
    id.hidden = id.lockedHidden = true;
    setColumns({id, column(u"StockTypeName"_s, u"入库类别名称"_s, 260)});
    setKeyField(u"StockTypeID"_s);
    setDefaultOrder(u"StockTypeID"_s);
    addCommand({u"修改(&E)"_s, u"修改(&E)"_s, [this] { editCurrent(); }, [this] { return currentKey() != 0; }, {}});
    setRowActivated([this] { editCurrent(); });
}

ListQuery StockTypeEditWindow::buildQuery() const
{
    // The condition is true for every row, so it filters nothing.
    return ListQuery(u"Select * From StockType Where 2>1"_s);
}

bool StockTypeEditWindow::rename(const QString &name)
{
    const int id = currentKey();
    if (id == 0)
        return false;
    return runAction({}, [id, name] { StockInList::renameStockType(Database::connection(), id, name); });
}

void StockTypeEditWindow::editCurrent()
{
    if (currentKey() == 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, u"请输入"_s, u"入库类别名称"_s, QLineEdit::Normal,
                                               currentValue(u"StockTypeName"_s).toString(), &ok);
    // Cancel is told by the flag, not by an empty text.
    if (ok)
        rename(name);
}
