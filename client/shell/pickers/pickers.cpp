/*
 * Gives the bill editors one function per goods picker and turns each modal dialog into a plain
 * return value. The dialogs collect the input, GoodsPicking finds and shapes the goods lines, and
 * writes to the bill's model go through DataAction, whose outcome decides the result. Scanning and
 * editing a sale line write to the bill here, while the lines picker does its own writing. One
 * shared callback lets the quick-add dialog open the unit list without knowing that window.
 */
#include "client/shell/pickers/pickers.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/billkind.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/goods/goodsprices.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/pickers/linedialogs.h"
#include "client/shell/pickers/linespicker.h"
#include "client/shell/pickers/quickaddgoodsdialog.h"
#include "client/shell/pickers/singlegoodspicker.h"

using namespace Qt::Literals::StringLiterals;

namespace Pickers {

namespace {
// A function-local static is built on first use, so the setter can be called whatever the
// initialisation order of other static objects.
UnitListOpener &unitOpener()
{
    static UnitListOpener open;
    return open;
}
}

// Only the document is compared: every kind whose document is not the stock-in one counts as
// shipping.
Direction directionOf(const BillKind &kind)
{
    return kind.document == BillKinds::StockIn.document ? Direction::Receiving : Direction::Shipping;
}

// An accepted picker with an empty list also gives 0, so the result does not tell a cancel from an
// empty choice.
int pickLines(QWidget *parent, const Target &target)
{
    LinesPicker picker(target, parent);
    if (picker.exec() != QDialog::Accepted)
        return 0;
    return picker.handedOver();
}

// The first row found makes the line, while the whole set goes to the dialog as its storage rows.
// A blank code or a missing line model ends before the database is asked; a failed lookup is shown
// and gives Failed, not NotFound.
ScanResult scanBarCode(QWidget *parent, const Target &target, const QString &code, bool confirm)
{
    if (code.trimmed().isEmpty() || !target.lines)
        return ScanResult::NotFound;
    const bool shipping = target.direction == Direction::Shipping;
    const QSqlDatabase db = Database::connection();
    QVariantMap row;
    QList<QVariantMap> rows;
    try {
        rows = shipping ? GoodsPicking::shippingBarCodeRows(db, code) : GoodsPicking::receivingBarCodeRows(db, code);
        if (rows.isEmpty())
            return ScanResult::NotFound;
        row = shipping ? GoodsPicking::shippingBarCodeLine(db, rows.first(), target.customerId,
                                                           GoodsPrices::salePriceType(db))
                       : GoodsPicking::receivingBarCodeLine(rows.first(), target.storageId);
    } catch (const DbError &error) {
        ShellMessages::dbError(parent, error);
        return ScanResult::Failed;
    }
    if (confirm) {
        BarCodeLineDialog dialog(shipping, row, rows, parent);
        if (dialog.exec() != QDialog::Accepted)
            return ScanResult::Cancelled;
        row = dialog.line();
    }
    // A scanned receiving line is stored in the storage chosen in the dialog.
    const QVariantMap line = GoodsPicking::billLine(target.direction, row, shipping ? 0 : row.value(u"StorageID"_s).toInt(),
                                                    target.priceField);
    // Set inside the lambda and read only after the run has succeeded.
    auto outcome = GoodsPicking::ScanOutcome::Added;
    if (!DataAction::succeeded(DataAction::run(parent, {}, [&] {
            outcome = GoodsPicking::addScannedLine(Database::connection(), *target.lines, line);
        })))
        return ScanResult::Failed;
    return outcome == GoodsPicking::ScanOutcome::Incremented ? ScanResult::Incremented : ScanResult::Added;
}

bool editSaleLine(QWidget *parent, BillLineModel *lines, int row, int customerId)
{
    if (!lines || row < 0 || row >= lines->rowCount())
        return false;
    QVariantMap current;
    for (const QString &f : lines->fields())
        current.insert(f, lines->value(row, f));
    SaleLineDialog dialog(current, customerId, false, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QVariantMap edited = dialog.line();
    return DataAction::succeeded(DataAction::run(parent, {}, [&] {
        // A field is written only if the model has it and the dialog returned a different value.
        for (const QString &f : {u"Amount"_s, u"UnitPrice"_s, u"Remark"_s})
            if (lines->fields().contains(f, Qt::CaseInsensitive) && edited.value(f) != current.value(f))
                lines->setValue(Database::connection(), row, f, edited.value(f));
    }));
}

SelectedGoods SelectSingleGoods(QWidget *parent)
{
    SingleGoodsPicker picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.selected();
}

int QuickAddGoods(QWidget *parent, int goodsTypeId)
{
    QuickAddGoodsDialog dialog(goodsTypeId, parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return dialog.goodsId();
}

// Replaces any earlier opener. An empty function removes it, which disables the button in
// quick-add dialogs built afterwards.
void setUnitListOpener(UnitListOpener open)
{
    unitOpener() = std::move(open);
}

UnitListOpener unitListOpener()
{
    return unitOpener();
}

}
