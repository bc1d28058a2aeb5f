/*
 * Lists the shipment types and lets the user change their names, nothing else. The edit command
 * and activating a row both lead to editCurrent, which asks for the text and passes it to rename;
 * rename does the write through runAction and returns its result.
 */
#include "client/shipment/shipmenttypeeditwindow.h"

#include "client/data/db/database.h"
#include "client/data/documents/shipmentbills.h"

#include <QInputDialog>

using namespace Qt::Literals::StringLiterals;

ShipmentTypeEditWindow::ShipmentTypeEditWindow(QWidget *parent)
    : ListWindow(u"Fm_ShipmentTypeEdit"_s, u"出库类别名称维护"_s, parent)
{
    // The standard commands are all switched off, which leaves 修改 as the one command declared
    // here.
    setStandardCommands(false, false, false);
    setColumns({column(u"ShipmentTypeID"_s, u"序号"_s, 60), column(u"ShipmentTypeName"_s, u"出库类别名称"_s, 220)});
    setKeyField(u"ShipmentTypeID"_s);
    setDefaultOrder(u"ShipmentTypeID"_s);
    addCommand({u"修改(&E)"_s, u"修改(&E)"_s, [this] { editCurrent(); }, [this] { return currentKey() != 0; }, {}});
    setRowActivated([this] { editCurrent(); });
}

ListQuery ShipmentTypeEditWindow::buildQuery() const
{
    // The condition is true for every row, so the query returns the whole table.
    return ListQuery(u"Select * From ShipmentType Where 2>1"_s);
}

bool ShipmentTypeEditWindow::rename(const QString &name)
{
    const int id = currentKey();
    if (id == 0)
        return false;
    return runAction({}, [id, name] { ShipmentBills::renameType(Database::connection(), id, name); });
}

void ShipmentTypeEditWindow::editCurrent()
{
    // Row activation does not go through the command's enabled test, so the key is checked again
    // here.
    if (currentKey() == 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, u"请输入"_s, u"出库类别名称"_s, QLineEdit::Normal,
                                               currentValue(u"ShipmentTypeName"_s).toString(), &ok);
    // ok tells a cancelled dialog from a confirmed one; an emptied text that was confirmed still
    // goes to rename.
    if (ok)
        rename(name);
}
