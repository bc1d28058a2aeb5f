/*
 * Builds the modal editor for one stock-in bill. The constructor declares the header fields, the
 * line grid and the buttons on the shared bill editor; openNewStockBill or openStockBill must then
 * load a bill before the dialog runs. Checking, storing and posting go through overrides that hand
 * a draft to StockInBills. Goods reach the lines through the picker, a bar code or a workbook
 * import. The storage box steers more than its own field: it decides whether the lines show a
 * storage of their own and which storage the picker is given.
 */
#include "client/stockin/depostingbill.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/stockinbills.h"
#include "client/data/format/fieldformat.h"
#include "client/masterdata/contactwindow.h"
#include "client/masterdata/deptwindow.h"
#include "client/shell/pickers/pickers.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stockin/depositingwindow.h"
#include "client/stockin/editdepostingbillgoods.h"
#include "client/stockin/importdespostingbill.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The stored lines with what the grid shows of their goods.
const auto LineStatement = uR"(Select A.DetailID, A.StockBillID, A.GoodsID, A.Amount, A.UnitPrice, A.ProduceDate,
    A.PeriodOfValidity, A.StorageID, A.Remark, A.BatchNo, A.Width, A.Height, A.Area, B.GoodsName, B.GoodCode, B.Spec,
    B.Model, C.GoodsUnitName
    From (StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID)
    Where A.StockBillID=:bill Order By A.DetailID)"_s;

// The precision is held at 0 or above, so that a negative decimals setting never reaches
// QString::number. With 2 decimals, 12.5 becomes "12.50".
QString moneyText(const Money &money)
{
    const int decimals = qMax(0, decimalsFor(FieldClass::Money));
    return QString::number(money.toDouble(), 'f', decimals);
}

} // namespace

Fm_DepostingBill::Fm_DepostingBill(int typeId, QWidget *parent)
    : BillEditor(BillKinds::StockIn, u"Fm_DepostingBill"_s, u"入库单"_s, parent), m_type(typeId)
{
    setTypeId(typeId);
    const QSqlDatabase db = Database::connection();
    QList<PickEntry> parties, storages, accounts;
    // The three lists load in this order, so a failure leaves the failing list and those after it
    // empty. The window is still built, after the message.
    try {
        parties = StockInBills::partyEntries(db, typeId);
        storages = StockInBills::storageEntries(db);
        accounts = StockInBills::accountEntries(db);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    // A line has to name one real storage, so the "多个仓库" entry stays in the header box but is left
    // out of the choices for the line column.
    for (const PickEntry &s : std::as_const(storages))
        if (s.key.toInt() != StockInBills::MultipleStorages)
            m_lineStorages.append({s.key, s.text});

    m_title = new QLabel(StockInBills::typeTitle(typeId), this);
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setAlignment(Qt::AlignCenter);
    // Index 0 puts the title above what the shared editor has already laid out. The cast relies on
    // that editor using a QVBoxLayout as its top layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_title);

    setCodeField(addDisplayField(u"入库单号"_s, u"StockBillCode"_s));
    addTextField(u"原始单号"_s, u"PaperCode"_s);
    m_party = addLookupField(StockInBills::partyLabel(typeId), u"ProviderID"_s, parties);
    auto *partyButton = addFieldButton(m_party, u"从弹出窗口中选择"_s);
    m_storage = addLookupField(u"收货仓库"_s, u"StorageID"_s, storages);
    addDateField(u"收货日期"_s, u"StockDate"_s);
    m_account = addLookupField(u"付款帐户"_s, u"AccountID"_s, accounts);
    m_shouldPay = addDisplayField(u"应付"_s, u"ShouldPay"_s);
    m_shouldPay->setAlignment(Qt::AlignRight);
    auto *realPay = addMoneyField(u"实付"_s, u"RealPay"_s);
    auto *carriage = addMoneyField(u"运费"_s, u"Carriage"_s);
    auto *otherCharge = addMoneyField(u"其他费用"_s, u"OtherCharge"_s);
    // This box and the maker box below are declared without a field name, so this class fills them
    // itself: in showAccumulated and in the two open methods.
    m_accumulated = addDisplayField(u"累计应付"_s);
    m_accumulated->setAlignment(Qt::AlignRight);
    addTextField(u"经办人"_s, u"Manager"_s);
    m_maker = addDisplayField(u"制单人"_s);
    addTextField(u"主任"_s, u"Director"_s);
    addTextField(u"记帐"_s, u"BookKeeper"_s);
    addTextField(u"财务"_s, u"FinanceStaff"_s);
    addTextField(u"保管"_s, u"StoreKeeper"_s);
    addTextField(u"备注"_s, u"Remark"_s);
    addBarCodeBox(u"条形码"_s, u"(输入条形码可快速入库)"_s);
    // Carriage and other charges enter the payable that computedHeader works out, so a change in
    // either must recompute it. The amount paid does not enter it and triggers nothing.
    Q_UNUSED(realPay)
    recomputeTotalsOn(carriage);
    recomputeTotalsOn(otherCharge);

    GridColumn storageColumn = editColumn(u"StorageID"_s, u"收入仓库"_s, 100, GridColumn::Editor::Lookup);
    storageColumn.choices = m_lineStorages;
    GridColumn name = column(u"GoodsName"_s, u"商品名称"_s, 140);
    name.footer = GridColumn::Footer::Caption;
    // Not shown in the grid, but still a field of the line: Fm_EditDepostingBillGoods reads it for
    // its own model box.
    GridColumn model = column(u"Model"_s, u"商品型号"_s);
    model.hidden = true;
    GridColumn amount = editColumn(u"Amount"_s, u"数量"_s, 80);
    amount.footer = GridColumn::Footer::Sum;
    // GoodsID has no column, yet lineValueChanged and the line dialog read it from the lines, so
    // it must stay among the extra fields. A field added to a column that comes from the database
    // also needs its place in LineStatement.
    setLines({name, column(u"GoodCode"_s, u"商品编码"_s), column(u"Spec"_s, u"商品规格"_s), model,
              column(u"GoodsUnitName"_s, u"单位"_s, 60),
              editColumn(u"ProduceDate"_s, u"生产日期"_s, 90, GridColumn::Editor::Date),
              editColumn(u"PeriodOfValidity"_s, u"有效期止"_s, 90, GridColumn::Editor::Date), storageColumn,
              editColumn(u"Width"_s, u"宽"_s, 60), editColumn(u"Height"_s, u"高"_s, 60), amount,
              column(u"Area"_s, u"面积"_s, 70), editColumn(u"UnitPrice"_s, u"单价"_s, 80),
              sumColumn(u"TotalPrice"_s, u"总价"_s, 90), editColumn(u"Remark"_s, u"备注"_s, 120, GridColumn::Editor::Text)},
             {u"GoodsID"_s, u"StockBillID"_s, u"BatchNo"_s, u"BarCode"_s, u"StorageName"_s}, LineStatement);
    // The product is named first and its two factors after it: an amount of 50 at a unit price of
    // 4.5 gives a total of 225.
    addLineProduct({u"TotalPrice"_s, u"Amount"_s, u"UnitPrice"_s});
    addLineProduct({u"Area"_s, u"Width"_s, u"Height"_s, true});
    lineGrid()->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *pick = addButton(u"选择(&T)"_s);
    auto *remove = addButton(u"删除(&D)"_s);
    auto *edit = addButton(u"修改(&E)"_s);
    auto *import = addButton(u"导入(&I)"_s);
    auto *sample = addButton(u"查看导入Excel样式(&V)"_s);
    addSaveButton();
    addPostButton(u"入库(&I)"_s, u"您确信入库吗?数据入库后将不能再修改"_s, u"入库成功"_s);
    addPrintButton();
    addCloseButton();

    connect(pick, &QPushButton::clicked, this, &Fm_DepostingBill::pickGoods);
    connect(remove, &QPushButton::clicked, this, [this] { deleteCurrentLine(); });
    connect(edit, &QPushButton::clicked, this, [this] { editCurrentLine(); });
    connect(import, &QPushButton::clicked, this, [this] { importLines(); });
    connect(sample, &QPushButton::clicked, this, [this] { ShowImportSample(this); });
    connect(partyButton, &QToolButton::clicked, this, &Fm_DepostingBill::chooseParty);
    // Connected after the boxes have been filled, so filling them here runs neither slot. The open
    // methods therefore call both by hand.
    connect(m_party, &QComboBox::currentIndexChanged, this, &Fm_DepostingBill::showAccumulated);
    connect(m_storage, &QComboBox::currentIndexChanged, this, &Fm_DepostingBill::showLineStorage);
    connect(lines(), &BillLineModel::valueChanged, this, &Fm_DepostingBill::lineValueChanged);
    // RefreshStockInList after a save or a post.
    connect(this, &BillEditor::saved, this, [] { StockInList::refresh(); });
    resize(960, 640);
}

void Fm_DepostingBill::openNewStockBill()
{
    const QDate today = QDate::currentDate();
    openNew(m_type, {{u"StockDate"_s, today}});
    // No storage yet: −99 in this list is "多个仓库", not the blank entry of a pick list.
    m_storage->setCurrentIndex(-1);
    m_maker->setText(currentUser().CurrentUserName);
    // currentIndexChanged reports only a real change, and the index may already have stood at -1.
    // Both displays are refreshed directly so that nothing remains from before.
    showAccumulated();
    showLineStorage();
}

void Fm_DepostingBill::openStockBill(int billId)
{
    openBill(billId);
    // The maker comes from the UserID stored with the bill, not from the current user, so a bill
    // opened by a colleague still shows who entered it.
    const QVariant user = queryScalar(Database::connection(),
                                      u"Select B.UserName From StockBill A Inner Join UserInfo B On (A.UserID=B.UserID) "
                                      "Where A.StockBillID=:id"_s,
                                      {{u":id"_s, billId}});
    m_maker->setText(user.toString());
    // Stored money shows with the money decimals, as typed money does once saved.
    for (const QString &field : {u"RealPay"_s, u"Carriage"_s, u"OtherCharge"_s})
        if (auto *edit = qobject_cast<QLineEdit *>(fieldWidget(field)); edit && !edit->text().isEmpty())
            if (const auto money = Money::parse(edit->text()))
                edit->setText(moneyText(*money));
    showAccumulated();
    showLineStorage();
    recomputeTotals();
}

QVariantMap Fm_DepostingBill::headerToSave() const
{
    QVariantMap header = fieldValues();
    // −99 is "多个仓库" here, not the blank entry of a pick list.
    header.insert(u"StorageID"_s, m_storage->currentIndex() < 0 ? QVariant() : m_storage->currentData());
    header.insert(u"StockTypeID"_s, m_type);
    // Entry date and user are stamped only while the bill is being added. When a stored bill is
    // saved again, this method does not put today's date or the current user in their place.
    if (modeText() == u"Add"_s) {
        header.insert(u"AddDate"_s, QDate::currentDate());
        header.insert(u"UserID"_s, currentUser().CurrentUserID);
    }
    return header;
}

// Derives the payable from the lines and the two charges alone, so it must run again after a
// change to any of them. The result goes back as text in the money decimals, the same form
// openStockBill gives the other amounts.
QVariantMap Fm_DepostingBill::computedHeader(const QVariantMap &header, const QList<QVariantMap> &lines) const
{
    const Money pay = StockInBills::shouldPay(lines, header.value(u"Carriage"_s), header.value(u"OtherCharge"_s));
    return {{u"ShouldPay"_s, moneyText(pay)}};
}

// Runs two tests in turn: the rules of StockInBills, which stop the save outright, and then an
// overpayment question that the user may answer with yes. When the rules can't be checked because
// the database fails, the answer is also false, so nothing is saved unchecked.
bool Fm_DepostingBill::validate()
{
    const Bills::Draft d = draft();
    QString why;
    try {
        why = StockInBills::problem(Database::connection(), d, true);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    if (!why.isEmpty()) {
        ShellMessages::inform(this, why);
        return false;
    }
    // A bill that is not stored yet (id 0) has its lines only in the draft. For a stored bill the
    // payable is worked out from the line model's stored lines.
    const Money should = StockInBills::shouldPay(d.billId == 0 ? d.lines : lines()->storedLines(),
                                                 d.header.value(u"Carriage"_s), d.header.value(u"OtherCharge"_s));
    // The comparison is strict: with 100 payable, paying 100 passes silently and paying 100.01
    // asks first.
    if (Money::orZero(d.header.value(u"RealPay"_s)) > should
        && !ShellMessages::ask(this, u"实付款大于了应付款，请确认是否继续保存？"_s))
        return false;
    return true;
}

Bills::SavedBill Fm_DepostingBill::storeBill(const QSqlDatabase &db, const Bills::Draft &draft)
{
    return StockInBills::save(db, draft);
}

Bills::SavedBill Fm_DepostingBill::storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft)
{
    // Posting also records a user and a day, both taken at the moment of this call rather than
    // from the header.
    return StockInBills::saveAndPost(db, {currentUser().CurrentUserID, QDate::currentDate()}, draft);
}

// Runs whenever the party changes, so a database error just empties the box instead of raising a
// message each time. When there is no sum the box is empty too, which keeps "unknown" apart from
// zero.
void Fm_DepostingBill::showAccumulated()
{
    try {
        const auto sum = StockInBills::accumulatedPayable(Database::connection(), m_type, m_party->currentData());
        m_accumulated->setText(sum ? moneyText(*sum) : QString());
    } catch (const DbError &) {
        m_accumulated->clear();
    }
}

// Shows the line storage column only while the header stands on "多个仓库". With nothing chosen,
// currentData is invalid and converts to 0, which does not match, so the column stays hidden.
void Fm_DepostingBill::showLineStorage()
{
    const int at = lineGrid()->gridModel()->gridColumnOfField(u"StorageID"_s);
    if (at >= 0)
        lineGrid()->view()->setColumnHidden(at, m_storage->currentData().toInt() != StockInBills::MultipleStorages);
}

void Fm_DepostingBill::chooseParty()
{
    const int chosen = StockInBills::partyIsDepartment(m_type) ? PickDepartment(this)
                                                               : PickContact(StockInBills::customerKind(m_type), this);
    if (chosen == -1)
        return;
    // The entries are read before the box is cleared, so a failed read leaves the old list in
    // place. Reading again lets a party be found that was not there when the window was built.
    try {
        const QList<PickEntry> parties = StockInBills::partyEntries(Database::connection(), m_type);
        m_party->clear();
        for (const PickEntry &p : parties)
            m_party->addItem(p.text, p.key);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    // findData gives -1 for a party that is not in the list, and the box then shows no choice.
    m_party->setCurrentIndex(m_party->findData(chosen));
    showAccumulated();
}

// Fills in the expiry date when a production date changes. Should writing PeriodOfValidity bring
// another valueChanged, the field test ends it there, so the slot does not go round in circles. A
// null expiry leaves the date in the line as it is.
void Fm_DepostingBill::lineValueChanged(int row, const QString &field)
{
    if (field.compare(u"ProduceDate"_s, Qt::CaseInsensitive) != 0)
        return;
    try {
        const QSqlDatabase db = Database::connection();
        const QVariant expiry = StockInBills::expiryFor(db, lines()->value(row, u"GoodsID"_s), lines()->value(row, u"ProduceDate"_s));
        if (!expiry.isNull())
            lines()->setValue(db, row, u"PeriodOfValidity"_s, expiry);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

// Returns true only when the dialog was confirmed and its values were written; no current row or a
// closed bill opens no dialog.
bool Fm_DepostingBill::editCurrentLine()
{
    const int row = lineGrid()->currentRow();
    if (row < 0 || isClosed())
        return false;
    Fm_EditDepostingBillGoods dialog(lines(), row, this);
    return dialog.exec() == QDialog::Accepted;
}

Pickers::Target Fm_DepostingBill::pickTarget() const
{
    Pickers::Target target;
    target.lines = lines();
    target.direction = Pickers::Direction::Receiving;
    // No choice gives 0, whereas "多个仓库" passes on its own key, so the two cases stay distinct for
    // the picker.
    target.storageId = m_storage->currentIndex() < 0 ? 0 : m_storage->currentData().toInt();
    return target;
}

void Fm_DepostingBill::pickGoods()
{
    if (!isClosed())
        Pickers::pickLines(this, pickTarget());
}

// A given file name skips the file dialog, while the button passes none and so asks. Cancelling
// either dialog, or a workbook that can't be opened, gives false.
bool Fm_DepostingBill::importLines(const QString &fileName)
{
    if (isClosed())
        return false;
    QString file = fileName;
    if (file.isEmpty())
        file = QFileDialog::getOpenFileName(this, u"导入入库单"_s, {}, u"Excel文件(*.xls *.xlsx)"_s);
    if (file.isEmpty())
        return false;
    Fm_ImportDespostingBill dialog(this, this);
    if (!dialog.openWorkbook(file))
        return false;
    return dialog.exec() == QDialog::Accepted;
}

void Fm_DepostingBill::scanBarCode(const QString &code)
{
    Pickers::scanBarCode(this, pickTarget(), code);
}

void OpenStockBillEditor(QWidget *parent, int typeId, int billId)
{
    Fm_DepostingBill editor(typeId, parent);
    try {
        if (billId > 0)
            editor.openStockBill(billId);
        else
            editor.openNewStockBill();
    } catch (const DbError &error) {
        // The editor has not been shown yet, so the message belongs to the caller's window.
        // Returning here keeps a partly loaded bill from being opened for editing.
        ShellMessages::dbError(parent, error);
        return;
    }
    editor.exec();
}
