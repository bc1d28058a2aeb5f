/*
 * Builds the modal goods selection window. Activating a goods row in the browser turns it into a
 * pick row, the line dialog may adjust it, and it lands in a line model of the window's own, shown
 * in the lower grid. Nothing reaches the bill until the window is accepted; then the pick rows are
 * converted to bill lines and appended in one call. The sale flag, fixed at construction from the
 * target's direction, decides the price field, the columns, the line dialog and how a pick row is
 * built.
 */
#include "client/shell/pickers/linespicker.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/goods/goodsprices.h"
#include "client/data/query/picklist.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/pickers/goodsbrowser.h"
#include "client/shell/pickers/linedialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// These are the model's fields and also the set copied by editPicked and accept, so a value that
// must travel from the pick row to the bill line has to be named here. Both price fields are
// listed, though each direction shows just one.
const QStringList PickFields = {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s, u"Amount"_s,
                                u"Price"_s, u"UnitPrice"_s, u"TotalPrice"_s, u"StorageID"_s, u"Remark"_s,
                                u"StockPrice"_s, u"GoodsID"_s, u"ProduceDate"_s, u"PeriodOfValidity"_s,
                                u"StockAmount"_s, u"RetainAmount"_s, u"HasSubUnit"_s, u"SubUnitID"_s, u"SubUnitRate"_s};

// The sale list reads its price from UnitPrice and has two more columns, storage and remark; the
// receiving list reads Price.
QList<GridColumn> pickColumns(bool sale)
{
    const QString price = sale ? u"UnitPrice"_s : u"Price"_s;
    GridColumn unitPrice = column(price, u"单价"_s, 80);
    // In the receiving list the column is bound to Price, so it has to name UnitPrice as the field
    // whose format it follows.
    unitPrice.formatLike = u"UnitPrice"_s;
    QList<GridColumn> columns = {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 90),
                                 column(u"Spec"_s, u"商品规格"_s, 80), column(u"Model"_s, u"商品型号"_s, 80),
                                 column(u"GoodsUnitName"_s, u"单位"_s, 44), sumColumn(u"Amount"_s, u"数量"_s, 80),
                                 unitPrice, sumColumn(u"TotalPrice"_s, u"总价"_s, 90)};
    if (sale) {
        GridColumn storage = column(u"StorageID"_s, u"出货仓库"_s, 90);
        storage.editor = GridColumn::Editor::Lookup;
        try {
            // The entry under BlankPickKey is no storage and is kept out of the choices.
            for (const PickEntry &e : FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s))
                if (e.key.toInt() != BlankPickKey)
                    storage.choices.append({e.key, e.text});
        } catch (const DbError &) {
            // Storage ids are shown instead of names.
        }
        columns << storage << column(u"Remark"_s, u"备注"_s, 120);
    }
    return columns;
}

} // namespace

LinesPicker::LinesPicker(const Pickers::Target &target, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_target(target)
    , m_sale(target.direction == Pickers::Direction::Shipping)
{
    // The form name also goes into the layout file name and the browser, so the two directions
    // keep separate column layouts.
    const QString formName = m_sale ? u"Fm_SaleSelGoods"_s : u"Fm_SelectGoods"_s;
    setObjectName(formName);
    setWindowTitle(u"选择商品"_s);

    m_browser = new GoodsBrowser(m_sale ? GoodsPicking::ListKind::Sale : GoodsPicking::ListKind::Receiving,
                                 u"商品列表(双击选择添加商品)"_s, formName, this);
    m_browser->setOnlyStorage(target.onlyStorageId);
    if (!m_sale)
        m_browser->enableQuickAdd();

    auto *pickBox = new QGroupBox(u"所选列表"_s, this);
    auto *pickLayout = new QVBoxLayout(pickBox);
    auto *tools = new QHBoxLayout;
    auto *edit = new QPushButton(u"修改(&E)"_s, pickBox);
    auto *remove = new QPushButton(u"删除(&D)"_s, pickBox);
    for (QPushButton *b : {edit, remove}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // edit or delete a row by accident.
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    tools->addStretch(1);
    pickLayout->addLayout(tools);
    // The pick list is a bill's line list that is never stored itself.
    static const BillKind Picked{};
    m_picked = new BillLineModel(Picked, PickFields, this);
    // Registers TotalPrice as the product of Amount and the price field in use: 3 at 2.50 gives
    // 7.50. This is why editPicked does not write the total itself.
    m_picked->addProduct({u"TotalPrice"_s, u"Amount"_s, m_sale ? u"UnitPrice"_s : u"Price"_s});
    m_pickGrid = new DataGrid(pickBox);
    m_pickGrid->setColumns(pickColumns(m_sale));
    m_pickGrid->setSourceModel(m_picked, PickFields);
    m_pickGrid->setLayoutName(AppState::layoutFolder() + formName + u"MainCfg.Ini"_s);
    // The columns and the layout name have to be set before this call.
    m_pickGrid->restoreLayout();
    m_pickGrid->setFooterVisible(m_sale);
    // The sums are taken from the model, since the pick rows exist only there, and are returned
    // under lower-case field names.
    m_pickGrid->setSummaryProvider([this](const QStringList &sums, const QStringList &) {
        QVariantMap figures;
        for (const QString &f : sums)
            figures.insert(f.toLower(), m_picked->sum(f));
        return figures;
    });
    // The footer figures are computed on request, so a change of the lines has to ask for them
    // again.
    connect(m_picked, &BillLineModel::linesChanged, m_pickGrid, &DataGrid::refreshFooter);
    pickLayout->addWidget(m_pickGrid);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_browser);
    split->addWidget(pickBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &LinesPicker::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LinesPicker::reject);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(split, 1);
    outer->addWidget(buttons);

    // The lambda leaves confirm at its default of true, so an activated row always passes through
    // the line dialog.
    connect(m_browser, &GoodsBrowser::goodsActivated, this, [this](int row) { pickGoods(row); });
    connect(edit, &QPushButton::clicked, this, [this] { editPicked(m_pickGrid->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_picked->removeLine(Database::connection(), m_pickGrid->currentRow());
    });
    try {
        // A database error here is shown, but the window still opens.
        SetupGrid(m_pickGrid);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    resize(1000, 700);
}

LinesPicker::~LinesPicker()
{
    // Runs whether the window was accepted or cancelled. The grid is a child widget, deleted later
    // by the base class destructor, so it still exists here.
    m_pickGrid->saveLayout();
}

// Runs the line dialog of the current direction. The row is returned even after a cancel, so
// callers must test accepted before they use it. The inserting flag reaches the sale dialog only.
QVariantMap LinesPicker::confirmRow(const QVariantMap &row, bool inserting, bool *accepted)
{
    if (m_sale) {
        SaleLineDialog dialog(row, m_target.customerId, inserting, this);
        *accepted = dialog.exec() == QDialog::Accepted;
        return dialog.line();
    }
    StockInLineDialog dialog(row, this);
    *accepted = dialog.exec() == QDialog::Accepted;
    return dialog.line();
}

// A browser row without data, a database error while the pick row is built, or a cancelled dialog
// gives false and appends nothing. Whether the same goods are already in the list is not checked
// here.
bool LinesPicker::pickGoods(int browserRow, bool confirm)
{
    const QVariantMap goods = m_browser->goodsAt(browserRow);
    if (goods.isEmpty())
        return false;
    QVariantMap row;
    try {
        const QSqlDatabase db = Database::connection();
        row = m_sale ? GoodsPicking::salePickRow(db, goods, m_target.customerId, GoodsPrices::salePriceType(db))
                     : GoodsPicking::stockInPickRow(db, goods);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    if (confirm) {
        bool accepted = false;
        row = confirmRow(row, true, &accepted);
        if (!accepted)
            return false;
    }
    m_picked->appendLines(Database::connection(), {row});
    return true;
}

bool LinesPicker::editPicked(int row)
{
    // This also covers the edit button pressed on an empty list, where no row number passes.
    if (row < 0 || row >= m_picked->rowCount())
        return false;
    QVariantMap current;
    for (const QString &f : PickFields)
        current.insert(f, m_picked->value(row, f));
    bool accepted = false;
    const QVariantMap edited = confirmRow(current, false, &accepted);
    if (!accepted)
        return false;
    // One list serves both directions. Goods fields and the unit are left out because the dialog
    // hands quantity and price back in the base unit, whatever unit was shown.
    for (const QString &f : {u"Amount"_s, u"Price"_s, u"UnitPrice"_s, u"Remark"_s, u"ProduceDate"_s,
                             u"PeriodOfValidity"_s, u"StorageID"_s})
        if (edited.contains(f))
            m_picked->setValue(Database::connection(), row, f, edited.value(f));
    return true;
}

void LinesPicker::accept()
{
    QList<QVariantMap> lines;
    for (int r = 0; r < m_picked->rowCount(); ++r) {
        QVariantMap row;
        for (const QString &f : PickFields)
            row.insert(f, m_picked->value(r, f));
        // Stock-in lines take the bill's storage. For a sale 0 is passed, as its pick rows have a
        // StorageID of their own.
        lines << GoodsPicking::billLine(m_target.direction, row, m_sale ? 0 : m_target.storageId, m_target.priceField);
    }
    if (m_target.lines && !lines.isEmpty()) {
        // A saved bill takes the lines at once; a posted one refuses them, and the picker
        // stays open with its list so nothing picked is lost.
        if (!DataAction::succeeded(
                DataAction::run(this, {}, [&] { m_target.lines->appendLines(Database::connection(), lines); })))
            return;
        // Set only after the append succeeded, because pickLines reports this as the number of
        // lines received. With an empty list it stays 0 and the window simply closes.
        m_handedOver = int(lines.size());
    }
    QDialog::accept();
}
