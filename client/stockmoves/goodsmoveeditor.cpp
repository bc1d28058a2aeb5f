/*
 * Builds the goods move bill on the shared bill editor and adds what is special to a move: picking
 * batches from the source storage, a dialog for one line, and saving and executing in one go. A
 * bill is entered through openNewMove() or openMove(), which set the date and the maker that
 * codePrefix(), headerToSave() and showMaker() rely on. Lines come from the batch picker, which
 * appends straight to the editor's line model, and are then changed in place or by the dialog.
 */
#include "client/stockmoves/goodsmoveeditor.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/documents/goodsmoves.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/query/picklist.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/listwindow/billlist.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stockmoves/fm_goodmovedetailedit.h"
#include "client/stockmoves/fm_selectmoverecord.h"
#include "client/stockmoves/stockmoveprints.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

GoodsMoveEditor::GoodsMoveEditor(QWidget *parent)
    : BillEditor(BillKinds::GoodsMove, u"Fm_GoodsMoveBill"_s, u"仓库调拨"_s, parent)
{
    QList<PickEntry> storages;
    try {
        storages = FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
    } catch (const DbError &error) {
        // The window is still built after an error, with both storage lists empty.
        ShellMessages::dbError(this, error);
    }
    auto *title = new QLabel(u"调拨单"_s, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // The unchecked cast relies on the base editor's layout being a QVBoxLayout; changing that
    // layout's type would break this line.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, title);

    QLineEdit *code = addTextField(u"调拨单号"_s, u"MoveCode"_s);
    code->setReadOnly(true);
    setCodeField(code);
    addTextField(u"原始单号"_s, u"PaperCode"_s);
    m_source = addLookupField(u"源仓库"_s, u"SourceStorageID"_s, storages);
    m_destination = addLookupField(u"目标仓库"_s, u"DestStorageID"_s, storages);
    addDateField(u"调拨日期"_s, u"MoveDate"_s);
    addTextField(u"经办人"_s, u"Manager"_s);
    addTextField(u"备注"_s, u"Remark"_s);
    m_maker = addDisplayField(u"制单人"_s);

    GridColumn name = column(u"GoodsName"_s, u"商品名称"_s, 140);
    name.footer = GridColumn::Footer::Caption;
    GridColumn model = column(u"Model"_s, u"商品型号"_s, 80);
    model.hidden = true;
    GridColumn storage = column(u"StorageName"_s, u"所在仓库"_s, 80);
    storage.hidden = true;
    GridColumn moved = editColumn(u"MoveAmount"_s, u"调拨数量"_s, 80);
    moved.footer = GridColumn::Footer::Sum;
    // The second list names fields that the lines carry without a grid column, such as the ids of
    // the batch and its bill.
    setLines({name, column(u"GoodCode"_s, u"商品编码"_s, 90), column(u"Spec"_s, u"商品规格"_s, 80), model,
              column(u"GoodsUnitName"_s, u"单位"_s, 50), dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90),
              dateColumn(u"PeriodOfValidity"_s, u"有效期止"_s, 90), storage, sumColumn(u"Amount"_s, u"数量"_s, 80),
              moved, column(u"Price"_s, u"单价"_s, 80), column(u"Remark"_s, u"备注"_s, 140)},
             {u"GoodsID"_s, u"DetailID"_s, u"StockBillID"_s, u"StockDate"_s, u"StockPrice"_s, u"StorageID"_s,
              u"AddDate"_s, u"MoveID"_s},
             GoodsMoves::lineStatement());
    // A double click opens the line dialog; the quantity is typed over in place.
    lineGrid()->view()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(lineGrid()->view(), &QTableView::doubleClicked, this, [this] { editCurrentLine(); });

    auto *pick = addButton(u"选择(&S)"_s);
    auto *remove = addButton(u"删除(&D)"_s);
    auto *change = addButton(u"修改(&E)"_s);
    addSaveButton(u"保存(&O)"_s);
    // Executed from the editor without a question: saved and executed in one transaction.
    m_execute = addPostButton(u"执行(&S)"_s, {}, {});
    auto *print = addButton(u"打印(&S)"_s, true);
    addCloseButton(u"关闭(&C)"_s);
    connect(pick, &QPushButton::clicked, this, &GoodsMoveEditor::pickBatches);
    connect(remove, &QPushButton::clicked, this, [this] { deleteCurrentLine(); });
    connect(change, &QPushButton::clicked, this, &GoodsMoveEditor::editCurrentLine);
    connect(print, &QPushButton::clicked, this, &GoodsMoveEditor::print);
    // An open list shows what was saved, without waiting for the editor to close.
    connect(this, &BillEditor::saved, this, [] { BillListWindow::refreshOpen(u"Fm_GoodsMove"_s); });
    resize(980, 600);
}

bool GoodsMoveEditor::openNewMove()
{
    // Set before openNew(), so that codePrefix() has its date as soon as the base asks for a code.
    m_opened = QDate::currentDate();
    m_userId = currentUser().CurrentUserID;
    try {
        openNew(0, {{u"MoveDate"_s, m_opened}});
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    showMaker(m_userId);
    return true;
}

bool GoodsMoveEditor::openMove(int moveId)
{
    m_opened = QDate::currentDate();
    try {
        openBill(moveId);
        const QVariantMap header = GoodsMoves::printHeader(Database::connection(), moveId);
        // The key is matched without regard to case because the database may return it as userid.
        // The maker shown is thus the one stored with the bill, not the user who opens it.
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            if (it.key().compare(u"UserID"_s, Qt::CaseInsensitive) == 0)
                m_userId = it.value();
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    showMaker(m_userId);
    // Tested only after openBill(), when the state of the stored bill is known.
    if (isClosed())
        lock();
    return true;
}

// The name is for display only, so a failed lookup blanks the field and does not stop the bill
// from opening.
void GoodsMoveEditor::showMaker(const QVariant &userId)
{
    try {
        m_maker->setText(BillMakers::userName(Database::connection(), userId));
    } catch (const DbError &) {
        m_maker->clear();
    }
}

QString GoodsMoveEditor::codePrefix() const
{
    // Keeps the day the bill was opened: a move begun before midnight and saved after it still
    // gets the earlier day's prefix. Today serves when neither open method has run.
    return kind().codePrefix(0, m_opened.isValid() ? m_opened : QDate::currentDate());
}

bool GoodsMoveEditor::validate()
{
    const QVariantMap values = fieldValues();
    try {
        // Only a Refusal becomes a message here; other exceptions pass on to the caller.
        GoodsMoves::validate(values.value(u"SourceStorageID"_s), values.value(u"DestStorageID"_s), lines()->rowCount());
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    }
    return true;
}

QVariantMap GoodsMoveEditor::headerToSave() const
{
    QVariantMap header = fieldValues();
    // Id 0 marks a bill not yet stored. Maker and entry date are written with that first save
    // alone, so later saves by other users leave them as they are.
    if (billId() == 0) {
        header.insert(u"UserID"_s, m_userId);
        header.insert(u"AddDate"_s, QDate::currentDate());
    }
    return header;
}

void GoodsMoveEditor::pickBatches()
{
    if (isClosed())
        return;
    const QVariant source = fieldValues().value(u"SourceStorageID"_s);
    // The picker lists the batches of one storage, so the source must be known first.
    if (source.isNull() || source.toInt() <= 0) {
        ShellMessages::inform(this, u"请先选择源仓库"_s);
        return;
    }
    Fm_SelectMoveRecord picker(source.toInt(), this);
    // Set before exec(), because the picker appends the ticked batches while it is being accepted.
    picker.setTarget(lines());
    picker.exec();
}

void GoodsMoveEditor::editCurrentLine()
{
    const int row = lineGrid()->currentRow();
    // Without a current line the row is negative, and a closed bill takes no changes.
    if (isClosed() || row < 0)
        return;
    Fm_GoodMoveDetailEdit dialog(lines()->value(row, u"GoodsName"_s).toString(), lines()->value(row, u"GoodCode"_s).toString(),
                                 lines()->value(row, u"Amount"_s).toDouble(), lines()->value(row, u"MoveAmount"_s),
                                 lines()->value(row, u"Remark"_s).toString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog is closed by now but still in scope, so its boxes can be read. If storing the
    // quantity throws, the remark is not reached.
    DataAction::run(this, {}, [&] {
        lines()->setValue(Database::connection(), row, u"MoveAmount"_s, dialog.moveAmount());
        lines()->setValue(Database::connection(), row, u"Remark"_s, dialog.remark());
    });
}

bool GoodsMoveEditor::saveWithMessage()
{
    if (!save())
        return false;
    ShellMessages::inform(this, u"保存成功"_s);
    return true;
}

bool GoodsMoveEditor::execute()
{
    return post();
}

// The ledger step is passed as a callback because a new bill has no id until it is saved; it then
// gets that id and the connection to work on.
Bills::SavedBill GoodsMoveEditor::storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft)
{
    const LedgerContext context{currentUser().CurrentUserID, QDate::currentDate()};
    return Bills::saveAndPost(db, kind(), draft,
                              [context](const QSqlDatabase &d, int id) { LedgerActions::executeGoodsMove(d, context, id); });
}

// Closing the editor alone is not enough here: the line model is made read-only too, since
// quantities can be typed straight into the grid.
void GoodsMoveEditor::lock()
{
    setClosed(true);
    lines()->setReadOnly(true);
}

void GoodsMoveEditor::print()
{
    // The print reads the bill by its id, so a move that was never saved prints nothing.
    if (billId() != 0)
        StockMovePrints::printGoodsMove(this, billId());
}
