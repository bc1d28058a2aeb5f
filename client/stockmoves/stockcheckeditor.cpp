/*
 * Builds the two-page stock check form and carries a check from opening to posting. A caller runs
 * openNewCheck() or openCheck() first and shows the dialog only if that succeeds. Picked batches
 * go straight into the line model, whose change signal refreshes the balance box. validate(),
 * headerToSave() and storeAndPostBill() are this form's parts of the base editor's saving and
 * posting. A check that is already closed is locked after loading, which blocks both picking and
 * typing.
 */
#include "client/stockmoves/stockcheckeditor.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/documents/goodsmoves.h"
#include "client/data/documents/stockchecks.h"
#include "client/data/format/fieldformat.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/query/picklist.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/listwindow/billlist.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stockmoves/fm_selectstockrecord.h"
#include "client/stockmoves/stockmoveprints.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

StockCheckEditor::StockCheckEditor(QWidget *parent)
    : BillEditor(BillKinds::StockCheck, u"Fm_StockCheckBill"_s, u"库存盘点单"_s, parent)
{
    QList<PickEntry> storages;
    try {
        storages = FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
    } catch (const DbError &error) {
        // The error is shown but construction goes on, so the caller still gets a complete form
        // object.
        ShellMessages::dbError(this, error);
    }
    storages.append({StockChecks::SeveralStorages, StockChecks::severalStoragesText()});
    // The blank entry and "多个仓库" share the key -99 in the list: the blank goes.
    if (!storages.isEmpty() && storages.first().key.toInt() == BlankPickKey)
        storages.removeFirst();

    QWidget *sheet = beginPage(u"盘点单"_s);
    auto *title = new QLabel(u"盘点单"_s, sheet);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // The cast relies on beginPage() giving the page a QVBoxLayout; another layout type would make
    // the calls on it undefined.
    auto *sheetLayout = static_cast<QVBoxLayout *>(sheet->layout());
    sheetLayout->insertWidget(0, title);
    QLineEdit *code = addTextField(u"盘点单号"_s, u"CheckCode"_s);
    code->setReadOnly(true);
    setCodeField(code);
    addTextField(u"原始单号"_s, u"PaperCode"_s);
    m_storage = addLookupField(u"盘点仓库"_s, u"StorageID"_s, storages);
    addDateField(u"盘点日期"_s, u"CheckDate"_s);
    addTextField(u"经办人"_s, u"Manager"_s);
    addTextField(u"备注"_s, u"Remark"_s);
    m_maker = addDisplayField(u"制单人"_s);
    m_balance = addDisplayField(u"盘盈盘亏"_s);
    m_balance->setAlignment(Qt::AlignRight);
    addTextField(u"盘点标题"_s, u"Title"_s, 2);

    GridColumn name = column(u"GoodsName"_s, u"商品名称"_s, 140);
    name.footer = GridColumn::Footer::Caption;
    GridColumn model = column(u"Model"_s, u"商品型号"_s, 80);
    // Hidden at first, but still a column of the line grid.
    model.hidden = true;
    GridColumn counted = editColumn(u"CheckAmount"_s, u"盘点数量"_s, 80);
    counted.footer = GridColumn::Footer::Sum;
    setLines({name, column(u"GoodCode"_s, u"商品编码"_s, 90), column(u"Spec"_s, u"商品规格"_s, 80), model,
              column(u"GoodsUnitName"_s, u"单位"_s, 50), dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90),
              dateColumn(u"PeriodOfValidity"_s, u"有效期止"_s, 90), column(u"StorageName"_s, u"所在仓库"_s, 80),
              sumColumn(u"Amount"_s, u"数量"_s, 80), counted, column(u"Price"_s, u"进价"_s, 80),
              sumColumn(u"Balance"_s, u"盘点盈亏"_s, 90), editColumn(u"Remark"_s, u"备注"_s, 140, GridColumn::Editor::Text)},
             {u"GoodsID"_s, u"DetailID"_s, u"StorageID"_s, u"AddDate"_s, u"CheckID"_s},
             StockChecks::lineStatement());
    // Names the fields that make up the balance: count, price and the stock amount. The list's SQL
    // uses the same ones as (CheckAmount-Amount)*Price, so a count of 8 against 10 in stock at
    // 5.00 is a loss, -10.00.
    addLineProduct({u"Balance"_s, u"CheckAmount"_s, u"Price"_s, false, u"Amount"_s});
    // The line grid sits on the first page, under its fields.
    sheetLayout->insertWidget(sheetLayout->count() - 1, lineGrid(), 1);
    // The grid went in just before the last layout item, which is now taken out so that the grid
    // gets the spare height. With title, fields and a closing item at 0 to 2, the grid lands at 2
    // and the item to take is at 3.
    sheetLayout->takeAt(sheetLayout->count() - 1);
    // Picking, deleting and typing all change the line model, so this one connection keeps the box
    // in step with them.
    connect(lines(), &BillLineModel::linesChanged, this, &StockCheckEditor::showBalance);

    QWidget *stock = beginPage(u"库存明细"_s);
    // Stays without a query, and the grid empty, until loadBatches() runs.
    m_batchModel = new QSqlQueryModel(this);
    m_batches = new DataGrid(stock);
    m_batches->setColumns({column(u"GoodsName"_s, u"商品名称"_s, 130), column(u"GoodCode"_s, u"商品编码"_s, 90),
                           column(u"Spec"_s, u"商品规格"_s, 80), column(u"Model"_s, u"商品型号"_s, 80),
                           column(u"GoodsUnitName"_s, u"单位"_s, 50), column(u"StockTypeName"_s, u"入库方式"_s, 80),
                           column(u"Amount"_s, u"入库数量"_s, 80), column(u"RetainAmount"_s, u"剩余数量"_s, 80),
                           column(u"Price"_s, u"进价"_s, 80), dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90),
                           dateColumn(u"PeriodOfValidity"_s, u"有效期止"_s, 90), dateColumn(u"AddDate"_s, u"入库日期"_s, 90)});
    m_batches->setSourceModel(m_batchModel);
    m_batches->setFooterVisible(false);
    // The name must be set before restoreLayout(), which has no other way to know which stored
    // layout to read. The Detail suffix belongs to the batch grid.
    m_batches->setLayoutName(AppState::layoutFolder() + objectName() + u"DetailCfg.Ini"_s);
    m_batches->restoreLayout();
    auto *stockLayout = static_cast<QVBoxLayout *>(stock->layout());
    stockLayout->insertWidget(0, m_batches, 1);
    stockLayout->takeAt(stockLayout->count() - 1);
    try {
        // A database error here is dropped without a message: the grid keeps the columns set above
        // and the form can still open.
        SetupGrid(m_batches);
    } catch (const DbError &) {
    }
    // The batch list can be long: it is read when the page is first shown.
    connect(pages(), &QTabWidget::currentChanged, this, [this](int index) {
        // 1 is the batch page because it was begun second. A page added before it would shift the
        // index and the batches would not load.
        if (index == 1)
            loadBatches();
    });

    auto *pick = addButton(u"选择(&S)"_s);
    auto *remove = addButton(u"删除(&D)"_s);
    // Saved and updated into stock in one transaction, without a question.
    addPostButton(u"更新到库存(&U)"_s, {}, u"更新成功!"_s);
    addSaveButton(u"保存(&O)"_s);
    auto *print = addButton(u"打印(&S)"_s, true);
    addCloseButton(u"关闭(&C)"_s);
    connect(pick, &QPushButton::clicked, this, &StockCheckEditor::pickBatches);
    connect(remove, &QPushButton::clicked, this, [this] { deleteCurrentLine(); });
    connect(print, &QPushButton::clicked, this, &StockCheckEditor::print);
    // An open list shows what was saved, without waiting for the editor to close.
    connect(this, &BillEditor::saved, this, [] { BillListWindow::refreshOpen(u"Fm_StockCheck"_s); });
    resize(1000, 640);
}

bool StockCheckEditor::openNewCheck()
{
    // codePrefix() works from this date, so a form left open past midnight keeps the prefix of the
    // day it was opened.
    m_opened = QDate::currentDate();
    m_userId = currentUser().CurrentUserID;
    try {
        openNew(0, {{u"CheckDate"_s, m_opened}});
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    // Leaves the storage unchosen, so the user has to pick one. pickBatches() and headerToSave()
    // both test for this -1.
    m_storage->setCurrentIndex(-1);
    m_maker->setText(BillMakers::userName(Database::connection(), m_userId));
    pages()->setCurrentIndex(0);
    return true;
}

bool StockCheckEditor::openCheck(int checkId)
{
    m_opened = QDate::currentDate();
    try {
        openBill(checkId);
        const QVariantMap header = StockChecks::printHeader(Database::connection(), checkId);
        // A QVariantMap looks keys up by exact case, while the case of a column name depends on
        // the database, so the names are compared one by one without regard to case. Without such
        // a field m_userId keeps its former value.
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            if (it.key().compare(u"UserID"_s, Qt::CaseInsensitive) == 0)
                m_userId = it.value();
        m_maker->setText(BillMakers::userName(Database::connection(), m_userId));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    pages()->setCurrentIndex(0);
    // Has to follow openBill(), which is what tells whether the stored check is closed.
    if (isClosed())
        lock();
    return true;
}

QString StockCheckEditor::codePrefix() const
{
    // Falls back to today when neither open function has set the date yet.
    return kind().codePrefix(0, m_opened.isValid() ? m_opened : QDate::currentDate());
}

void StockCheckEditor::showBalance()
{
    m_balance->setText(formatNumber(lines()->sum(u"Balance"_s), decimalsFor(FieldClass::Money)));
}

void StockCheckEditor::loadBatches()
{
    // The batches are read once for each editor, so stock changes made meanwhile do not appear on
    // the page. The flag is set after the query succeeds: after an error the next visit to the
    // page tries again.
    if (m_batchesLoaded)
        return;
    try {
        const ListQuery q = StockChecks::allBatches();
        m_batchModel->setQuery(q.run(Database::connection(), u"A.DetailID"_s));
        m_batchesLoaded = true;
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

// The rule itself is in StockChecks, which gets the title and the number of lines and throws a
// Refusal with the text to show. Here that becomes a message and a false result.
bool StockCheckEditor::validate()
{
    try {
        StockChecks::validate(fieldValues().value(u"Title"_s).toString(), lines()->rowCount());
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    }
    return true;
}

QVariantMap StockCheckEditor::headerToSave() const
{
    QVariantMap header = fieldValues();
    // "多个仓库" shares its key with the blank entry of a pick list, which reads as none.
    header.insert(u"StorageID"_s, m_storage->currentIndex() < 0 ? QVariant(QMetaType::fromType<int>()) : m_storage->currentData());
    // Maker and creation date are written with the first save only. Changing a stored check later
    // leaves both as they were, whoever does it.
    if (billId() == 0) {
        header.insert(u"UserID"_s, m_userId);
        header.insert(u"AddDate"_s, QDate::currentDate());
    }
    return header;
}

void StockCheckEditor::pickBatches()
{
    if (isClosed())
        return;
    const QVariant storage = m_storage->currentData();
    // The index is tested as well as the data: the entry for several storages has a key that can
    // look blank, yet it is a real choice and must pass.
    if (m_storage->currentIndex() < 0 || !storage.isValid()) {
        ShellMessages::inform(this, u"请先选择盘点仓库!"_s);
        return;
    }
    Fm_SelectStockRecord picker(storage.toInt(), this);
    // The picker adds to the editor's own line model, so its dialog result has no use here.
    picker.setTarget(lines());
    picker.exec();
}

bool StockCheckEditor::saveWithMessage()
{
    // An updated check is refused by the saving routine in its own words.
    if (!save())
        return false;
    ShellMessages::inform(this, u"保存成功"_s);
    return true;
}

bool StockCheckEditor::updateStock()
{
    return post();
}

Bills::SavedBill StockCheckEditor::storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft)
{
    // User and date are fixed before the transaction starts and copied into the callback.
    const LedgerContext context{currentUser().CurrentUserID, QDate::currentDate()};
    // A new check has no ID until it is stored, so the posting step takes the one saveAndPost()
    // hands it. It also uses the connection it is given, to stay inside the same transaction.
    return Bills::saveAndPost(db, kind(), draft,
                              [context](const QSqlDatabase &d, int id) { LedgerActions::updateStockCheck(d, context, id); });
}

void StockCheckEditor::lock()
{
    // Both calls are needed: the closed flag stops pickBatches(), and the read-only model stops
    // typing in the lines.
    setClosed(true);
    lines()->setReadOnly(true);
}

void StockCheckEditor::print()
{
    // A check that was not saved yet has ID 0 and nothing to print. The report is read from the
    // database, so unsaved changes are not on it.
    if (billId() != 0)
        StockMovePrints::printStockCheck(this, billId());
}
