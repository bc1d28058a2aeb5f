/*
 * Edits one shipment bill, from a blank or stored form through saving to posting. The receivable,
 * original amount and rebate live in m_amounts: a change of lines, charges or discount yields new
 * amounts there, and showAmounts() writes them to the boxes. While code fills the form, m_showing
 * is true, so that signals from the widgets are not taken for typing. Saving and posting reopen
 * the bill from the database, so the form then shows what was stored.
 */
#include "client/shipment/shipmentbilleditor.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/format/fieldformat.h"
#include "client/masterdata/contactwindow.h"
#include "client/masterdata/deptwindow.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/pickers/formulapicker.h"
#include "client/shell/pickers/pickers.h"
#include "client/shipment/shipmentbillprint.h"
#include "client/shipment/shipmentmanagewindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The stored lines with what the grid shows of their goods and storage.
const auto LineStatement = uR"(Select A.*, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.BarCode, C.GoodsUnitName, S.StorageName
    From ((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID))
    Left Join StorageInfo S On (A.StorageID=S.StorageID) Where A.ShipmentBillID=:bill Order By A.DetailID)"_s;

QString moneyText(const Money &money)
{
    // At least two decimals, however few the setting asks for: 5 shows as 5.00 with a setting of 0
    // and as 5.0000 with 4.
    const int decimals = qMax(2, decimalsFor(FieldClass::Money));
    return QString::number(money.toDouble(), 'f', decimals);
}

std::optional<Money> typedMoney(const QLineEdit *box)
{
    // An empty box is zero, while text that is not a number gives no value, so callers can tell
    // the two apart.
    const QString text = box->text().trimmed();
    return text.isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
}

Finance::Context clientContext()
{
    return Finance::Context::ofCurrentUser();
}

} // namespace

ShipmentBillEditor::ShipmentBillEditor(int typeId, QWidget *parent)
    : BillEditor(BillKinds::Shipment, u"Fm_ShipmentBill"_s, u"出库登记"_s, parent), m_type(typeId)
{
    m_title = new QLabel(ShipmentBills::windowTitle(typeId), this);
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setAlignment(Qt::AlignCenter);
    // The static_cast is unchecked and needs the dialog's layout to be a QVBoxLayout. Index 0 puts
    // the title above what is already in it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_title);

    setCodeField(addDisplayField(u"出库单号"_s, u"ShipmentBillCode"_s));
    addTextField(u"原始单号"_s, u"PaperCode"_s);
    m_party = addLookupField(ShipmentBills::partyLabel(typeId), u"CustomerID"_s, {});
    auto *partyButton = addFieldButton(m_party, u"从弹出窗口中选择"_s);
    // The name is a field of its own beside the party list, so a party that is not in the list can
    // be typed. validate() asks for this field, not for a choice in the list.
    m_partyName = addTextField(ShipmentBills::partyLabel(typeId) + u"(手工输入)"_s, u"CustomerName"_s);
    m_date = addDateField(u"出货日期"_s, u"ShipmentDate"_s);
    m_shouldReceive = addMoneyField(u"应收"_s, u"ShouldReceive"_s);
    auto *rebateButton = addFieldButton(m_shouldReceive, u"折扣"_s);
    rebateButton->setArrowType(Qt::DownArrow);
    m_realReceive = addMoneyField(u"实收"_s, u"RealReceive"_s);
    m_account = addLookupField(u"收款帐户"_s, u"AccountID"_s, {});
    m_carriage = addMoneyField(u"运费"_s, u"Carriage"_s);
    m_otherCharge = addMoneyField(u"其他费用"_s, u"OtherCharge"_s);
    // Has no field name, as the debt is not part of the bill; showDebt() works it out for the
    // chosen party.
    m_debt = addDisplayField(u"欠款"_s);
    m_debt->setAlignment(Qt::AlignRight);
    addTextField(u"经办人"_s, u"Manager"_s);
    m_maker = addDisplayField(u"制单人"_s);
    addTextField(u"收货人"_s, u"Receiver"_s);
    addTextField(u"主任"_s, u"Director"_s);
    addTextField(u"记帐"_s, u"BookKeeper"_s);
    addTextField(u"财务"_s, u"FinanceStaff"_s);
    addTextField(u"保管"_s, u"StoreKeeper"_s);
    addTextField(u"送货地址"_s, u"DeliverAddress"_s);
    addTextField(u"备注"_s, u"Remark"_s);
    m_barCode = addTextField(u"条形码"_s, QString());
    m_barCode->setPlaceholderText(u"(输入条形码可快速出库)"_s);
    m_barCode->setToolTip(u"(输入条形码可快速出库)"_s);

    // The rebate panel: 原金额, 折扣 and 折后金额 of the receivable.
    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_original = new QLineEdit(m_panel);
    m_original->setReadOnly(true);
    m_original->setAlignment(Qt::AlignRight);
    m_rebateBox = new QDoubleSpinBox(m_panel);
    m_rebateBox->setDecimals(2);
    // The upper end lies far above 100, so a percentage that raises the amount can be entered too.
    m_rebateBox->setRange(0, 100000);
    m_rebateBox->setSingleStep(1);
    // Without this, typing 85 would report 8 first, and showAmounts() would rewrite the box in the
    // middle of the typing.
    m_rebateBox->setKeyboardTracking(false);
    m_discounted = new QLineEdit(m_panel);
    m_discounted->setAlignment(Qt::AlignRight);
    auto *closePanel = new QPushButton(u"关闭(&C)"_s, m_panel);
    auto *panelRow = new QHBoxLayout(m_panel);
    panelRow->addWidget(new QLabel(u"原金额"_s, m_panel));
    panelRow->addWidget(m_original);
    panelRow->addWidget(new QLabel(u"折扣"_s, m_panel));
    panelRow->addWidget(m_rebateBox);
    panelRow->addWidget(new QLabel(u"折后金额"_s, m_panel));
    panelRow->addWidget(m_discounted);
    panelRow->addWidget(closePanel);
    panelRow->addStretch();
    body()->addWidget(m_panel);
    m_panel->hide();

    GridColumn name = column(u"GoodsName"_s, u"商品名称"_s, 140);
    name.footer = GridColumn::Footer::Caption;
    GridColumn model = column(u"Model"_s, u"商品型号"_s);
    model.hidden = true;
    GridColumn amount = editColumn(u"Amount"_s, u"数量"_s, 80);
    amount.footer = GridColumn::Footer::Sum;
    setLines({name, column(u"GoodCode"_s, u"商品编码"_s), column(u"Spec"_s, u"商品规格"_s), model,
              column(u"GoodsUnitName"_s, u"单位"_s, 60), amount, editColumn(u"UnitPrice"_s, u"单价"_s, 80),
              sumColumn(u"TotalPrice"_s, u"总价"_s, 90), editColumn(u"Remark"_s, u"备注"_s, 120, GridColumn::Editor::Text),
              editColumn(u"DeliverPrice"_s, u"送货价格"_s, 80), editColumn(u"OtherCharge"_s, u"其他费用"_s, 80),
              editColumn(u"Title"_s, u"项目"_s, 90, GridColumn::Editor::Text), column(u"StorageName"_s, u"出货仓库"_s),
              editColumn(u"PrintAmount"_s, u"打印数量"_s, 80), editColumn(u"PrintPrice"_s, u"打印价格"_s, 80),
              editColumn(u"PrintSpec"_s, u"打印规格"_s, 90, GridColumn::Editor::Text),
              editColumn(u"PrintUnit"_s, u"打印单位"_s, 70, GridColumn::Editor::Text)},
             {u"GoodsID"_s, u"StorageID"_s, u"StockPrice"_s, u"BarCode"_s, u"BatchNo"_s, u"ShipmentBillID"_s}, LineStatement);
    // A line's total is its amount times its unit price: 3 at 12.50 give 37.50. The line's
    // delivery price and other charges do not enter it.
    addLineProduct({u"TotalPrice"_s, u"Amount"_s, u"UnitPrice"_s});

    auto *add = addButton(u"添加(&A)"_s);
    auto *addMenu = new QMenu(add);
    addMenu->addAction(u"从库存商品中选择"_s, this, &ShipmentBillEditor::pickGoods);
    addMenu->addAction(u"从配方中选择"_s, this, &ShipmentBillEditor::pickFormula);
    add->setMenu(addMenu);
    m_formula = addButton(u"从配方中选择(&T)"_s);
    auto *remove = addButton(u"删除(&D)"_s);
    auto *edit = addButton(u"修改(&E)"_s);
    auto *save = addButton(u"保存(&S)"_s);
    auto *saveNew = addButton(u"保存并新增(&A)"_s);
    auto *post = addButton(u"出库(&O)"_s);
    auto *postNew = addButton(u"出库并新增(&I)"_s);
    m_print = addButton(u"打印(&P)"_s, true);
    auto *close = addButton(u"关闭(&C)"_s, true);

    connect(add, &QPushButton::clicked, this, &ShipmentBillEditor::pickGoods);
    connect(m_formula, &QPushButton::clicked, this, &ShipmentBillEditor::pickFormula);
    connect(remove, &QPushButton::clicked, this, [this] { deleteCurrentLine(); });
    connect(edit, &QPushButton::clicked, this, &ShipmentBillEditor::editCurrentLine);
    connect(save, &QPushButton::clicked, this, [this] { saveShipment(true); });
    connect(saveNew, &QPushButton::clicked, this, &ShipmentBillEditor::saveAndNew);
    connect(post, &QPushButton::clicked, this, [this] { postShipment(true); });
    connect(postNew, &QPushButton::clicked, this, &ShipmentBillEditor::postAndNew);
    connect(m_print, &QPushButton::clicked, this, &ShipmentBillEditor::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(partyButton, &QToolButton::clicked, this, &ShipmentBillEditor::chooseParty);
    connect(rebateButton, &QToolButton::clicked, this, [this] { showRebatePanel(!m_panel->isVisible()); });
    connect(closePanel, &QPushButton::clicked, this, [this] { showRebatePanel(false); });
    connect(m_party, &QComboBox::activated, this, &ShipmentBillEditor::partyChosen);
    connect(m_date, &QDateEdit::dateChanged, this, &ShipmentBillEditor::dateChanged);
    connect(m_shouldReceive, &QLineEdit::editingFinished, this, &ShipmentBillEditor::shouldReceiveLeft);
    connect(m_carriage, &QLineEdit::editingFinished, this, &ShipmentBillEditor::chargesLeft);
    connect(m_otherCharge, &QLineEdit::editingFinished, this, &ShipmentBillEditor::chargesLeft);
    // showAmounts() sets this box too, which also emits valueChanged. The test of m_showing keeps
    // such a value from coming back as a new rebate.
    connect(m_rebateBox, &QDoubleSpinBox::valueChanged, this, [this](double percent) {
        if (!m_showing)
            setRebatePercent(percent);
    });
    // An emptied box counts as an amount of zero; text that is not a number leaves the amounts
    // alone.
    connect(m_discounted, &QLineEdit::editingFinished, this, [this] {
        if (const auto typed = typedMoney(m_discounted))
            setDiscountedAmount(*typed);
    });
    connect(m_barCode, &QLineEdit::returnPressed, this, &ShipmentBillEditor::scan);
    connect(lines(), &BillLineModel::linesChanged, this, &ShipmentBillEditor::recomputeFromLines);
    connect(lines(), &QAbstractItemModel::dataChanged, this, &ShipmentBillEditor::recomputeFromLines);
    resize(1040, 700);
}

void ShipmentBillEditor::loadLists()
{
    const QSqlDatabase db = Database::connection();
    // clear() drops the selection, so the chosen party's id is kept here and looked up again in
    // the new list.
    const QVariant party = m_party->currentData();
    m_party->clear();
    m_party->addItem(QString(), BlankPickKey);
    // The loop below reads the id from the first column and the name from the second, so
    // partyListSql() has to keep that order for each bill type.
    QSqlQuery parties = runForward(db, ShipmentBills::partyListSql(m_type));
    while (parties.next())
        m_party->addItem(parties.value(1).toString(), parties.value(0).toInt());
    // findData() gives -1 when the party is no longer listed; qMax turns that into 0, the blank
    // entry.
    m_party->setCurrentIndex(qMax(0, m_party->findData(party)));
    m_account->clear();
    m_account->addItem(QString(), BlankPickKey);
    QSqlQuery accounts = runForward(db, u"Select AccountID, AccountName From Account Where IsDel=0 Order By AccountID"_s);
    while (accounts.next())
        m_account->addItem(accounts.value(1).toString(), accounts.value(0).toInt());
}

void ShipmentBillEditor::openNewShipmentBill()
{
    // The lists come first, because startNew() selects their blank entries.
    loadLists();
    startNew();
}

void ShipmentBillEditor::startNew()
{
    const QDate today = QDate::currentDate();
    // Raised before the first field changes: setting the date emits dateChanged, and dateChanged()
    // would fetch a bill number in the middle of the reset.
    m_showing = true;
    // A new bill starts blank: nothing of the bill before carries over.
    QVariantMap blank;
    // The names to blank are taken from the form, so a field added in the constructor is covered
    // without a change here.
    const QVariantMap shown = fieldValues();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        blank.insert(it.key(), QVariant());
    // Must follow the loop, which has just put an empty value under this name.
    blank.insert(u"ShipmentDate"_s, today);
    openNew(m_type, blank);
    m_party->setCurrentIndex(0);
    m_account->setCurrentIndex(0);
    m_partyName->clear();
    // With no receivable and no rebate set, the form shows the original amount as receivable and
    // 100 as rebate.
    m_amounts = {};
    m_showing = false;
    m_maker->setText(currentUser().CurrentUserName);
    showAmounts();
    showDebt();
    lockPosted(false);
}

void ShipmentBillEditor::openShipmentBill(int billId)
{
    loadLists();
    // Loading the lines can trigger recomputeFromLines(). The flag holds that off, so the amounts
    // come from storedAmounts() below and a receivable agreed by hand is not replaced by a
    // computed one.
    m_showing = true;
    openBill(billId);
    m_showing = false;
    const QSqlDatabase db = Database::connection();
    m_amounts = ShipmentBills::storedAmounts(db, billId);
    // Shows the user stored with the bill, who may be another than the current user shown on a new
    // one.
    m_maker->setText(queryScalar(db, u"Select B.UserName From ShipmentBill A Inner Join UserInfo B On (A.UserID=B.UserID) "
                                      "Where A.ShipmentBillID=:id"_s, {{u":id"_s, billId}}).toString());
    showAmounts();
    showDebt();
    lockPosted(isClosed());
}

void ShipmentBillEditor::lockPosted(bool posted)
{
    m_panel->setEnabled(!posted);
    m_barCode->setEnabled(!posted);
    if (posted)
        m_panel->hide();
    // Printing works from the stored bill's id, so a new bill cannot be printed until it is saved.
    m_print->setEnabled(billId() > 0);
    // Stored money shows with the money decimals.
    for (QLineEdit *box : {m_realReceive, m_carriage, m_otherCharge})
        if (const auto money = Money::parse(box->text().trimmed()); money && !box->text().trimmed().isEmpty())
            box->setText(moneyText(*money));
}

QString ShipmentBillEditor::codePrefix() const
{
    return ShipmentBills::codePrefix(m_type, m_date->date());
}

QVariantMap ShipmentBillEditor::headerToSave() const
{
    // The form's values are the base, and the entries below replace or add to them. The receivable
    // comes from m_amounts, not from the text in its box, which is cut to the display decimals.
    QVariantMap header = fieldValues();
    header.insert(u"ShipmentTypeID"_s, m_type);
    header.insert(u"OriginalPrice"_s, m_amounts.originalPrice.toDouble());
    // Without a receivable of its own the bill is owed in full: an original of 120 saves 120, but
    // a receivable set to 100 saves 100.
    header.insert(u"ShouldReceive"_s, m_amounts.shouldReceive.value_or(m_amounts.originalPrice).toDouble());
    // A rebate that was never set is left out, although its box shows 100.
    if (m_amounts.rebate)
        header.insert(u"Rebate"_s, *m_amounts.rebate);
    // Date and user are written when the bill is added and not on later saves, so a change by
    // someone else does not make them the maker.
    if (modeText() == u"Add"_s) {
        header.insert(u"AddDate"_s, QDate::currentDate());
        header.insert(u"UserID"_s, currentUser().CurrentUserID);
    }
    return header;
}

bool ShipmentBillEditor::validate()
{
    // A cell still being edited is committed first.
    lineGrid()->view()->setFocus();
    if (m_partyName->text().trimmed().isEmpty()) {
        ShellMessages::inform(this, u"请输入"_s + ShipmentBills::partyLabel(m_type));
        m_partyName->setFocus();
        return false;
    }
    if (lines()->rowCount() == 0) {
        ShellMessages::inform(this, u"请输入出库商品"_s);
        return false;
    }
    // Receiving too much is a question, not a refusal. With a receivable of 100, 120 received asks
    // first, while exactly 100 passes without asking.
    const auto real = typedMoney(m_realReceive);
    if (real && *real > m_amounts.shouldReceive.value_or(m_amounts.originalPrice)
        && !ShellMessages::ask(this, u"实收款大于了应收款，请确认是否继续保存？"_s))
        return false;
    return true;
}

bool ShipmentBillEditor::saveShipment(bool message)
{
    // A closed bill is turned away before validate(), so none of its messages appear.
    if (isClosed() || !validate())
        return false;
    const bool adding = modeText() == u"Add"_s;
    try {
        // A new bill goes in as id 0 together with its lines. A stored bill goes in by its id with
        // an empty list, which does not mean that it has no lines: validate() has just made sure
        // that it has some.
        const ShipmentBills::SavedBill saved = ShipmentBills::save(Database::connection(), clientContext(),
                                                                   adding ? 0 : billId(), headerToSave(),
                                                                   adding ? lines()->storedLines() : QList<QVariantMap>());
        openShipmentBill(saved.id);
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    ShipmentManageWindow::refresh();
    // Here billId() is already the id of the reopened bill, also for one just added. Inside the
    // try block a local variable named saved hides the signal, so the signal has to be emitted
    // outside it.
    Q_EMIT saved(billId());
    if (message)
        ShellMessages::inform(this, u"保存成功"_s);
    return true;
}

bool ShipmentBillEditor::postShipment(bool message)
{
    // The order matters: a closed bill raises no question, and the form is checked only after the
    // user has agreed to post.
    if (isClosed() || !ShellMessages::ask(this, u"您确信出库吗?"_s) || !validate())
        return false;
    const bool adding = modeText() == u"Add"_s;
    ShipmentBills::PostOutcome outcome;
    try {
        // Saving and posting can end differently: the bill may be stored while outcome.posted is
        // false. It is therefore reopened in either case, and lockPosted() follows its stored
        // state.
        outcome = ShipmentBills::saveAndPost(Database::connection(), clientContext(), adding ? 0 : billId(), headerToSave(),
                                             adding ? lines()->storedLines() : QList<QVariantMap>());
        openShipmentBill(outcome.bill.id);
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    ShipmentManageWindow::refresh();
    Q_EMIT saved(billId());
    // The warning ignores the message flag, so a failed posting is reported to postAndNew() users
    // as well. The result is still true, because the bill has been saved.
    if (!outcome.posted)
        ShellMessages::warn(this, u"出库单已保存,但没有出库:\n"_s + outcome.failure);
    else if (message)
        ShellMessages::inform(this, u"出库成功"_s);
    return true;
}

bool ShipmentBillEditor::saveAndNew()
{
    // On failure the bill stays in the form with what was typed, so that it can be corrected.
    if (!saveShipment(true))
        return false;
    loadLists();
    startNew();
    return true;
}

bool ShipmentBillEditor::postAndNew()
{
    // The next bill follows even when this one stayed unposted: the warning said so.
    if (!postShipment(false))
        return false;
    loadLists();
    startNew();
    return true;
}

void ShipmentBillEditor::showAmounts()
{
    // The flag is simply set and cleared, not counted: after this call it is false even if the
    // caller had raised it. Callers that fill the form themselves must finish that first, as
    // startNew() and openShipmentBill() do.
    m_showing = true;
    const Money should = m_amounts.shouldReceive.value_or(m_amounts.originalPrice);
    m_shouldReceive->setText(moneyText(should));
    m_original->setText(moneyText(m_amounts.originalPrice));
    m_discounted->setText(moneyText(should));
    // An empty rebate shows as 100.
    m_rebateBox->setValue(m_amounts.rebate ? ShipmentBills::rebateBox(m_amounts) : 100.0);
    m_showing = false;
}

void ShipmentBillEditor::recomputeFromLines()
{
    if (m_showing)
        return;
    // A charge that is not a number counts as zero for the calculation.
    const Money carriage = typedMoney(m_carriage).value_or(Money());
    const Money other = typedMoney(m_otherCharge).value_or(Money());
    // The previous amounts go in along with the new total, so recompute() can take an existing
    // rebate or receivable into account.
    m_amounts = ShipmentBills::recompute(m_amounts, ShipmentBills::linesTotal(lines()->storedLines()), carriage, other);
    showAmounts();
}

void ShipmentBillEditor::chargesLeft()
{
    recomputeFromLines();
}

void ShipmentBillEditor::showRebatePanel(bool visible)
{
    // Opening the panel turns an unset rebate into a real 100, so from then on headerToSave()
    // writes a Rebate even if the percentage is left as it is.
    if (visible && !m_amounts.rebate)
        m_amounts.rebate = 100.0;
    showAmounts();
    // On a closed bill the panel stays hidden, whatever was asked for.
    m_panel->setVisible(visible && !isClosed());
}

void ShipmentBillEditor::setRebatePercent(double percent)
{
    // The new amounts replace the old ones as a whole, and showAmounts() then brings the
    // receivable, the discounted amount and the percentage into line with each other.
    m_amounts = ShipmentBills::withRebatePercent(m_amounts, percent);
    showAmounts();
}

void ShipmentBillEditor::setDiscountedAmount(const Money &money)
{
    m_amounts = ShipmentBills::withShouldReceive(m_amounts, money);
    showAmounts();
}

void ShipmentBillEditor::shouldReceiveLeft()
{
    if (m_showing)
        return;
    const auto typed = typedMoney(m_shouldReceive);
    // Text that is not a number is thrown away and the last amount shown again: "abc" typed over
    // 120.00 turns back into 120.00. An emptied box is not such a case and sets the receivable to
    // zero.
    if (!typed) {
        showAmounts();
        return;
    }
    m_amounts = ShipmentBills::withShouldReceive(m_amounts, *typed);
    showAmounts();
}

void ShipmentBillEditor::showDebt()
{
    // The debt is for information, so a failed query just empties the box and does not disturb the
    // work on the bill.
    try {
        const int customerId = m_party->currentData().toInt();
        m_debt->setText(moneyText(ShipmentBills::partyDebt(Database::connection(), m_type, customerId)));
    } catch (const DbError &) {
        m_debt->clear();
    }
}

void ShipmentBillEditor::partyChosen()
{
    // The blank entry leaves the name alone, so a name typed by hand survives it.
    if (m_party->currentData().toInt() > 0)
        m_partyName->setText(m_party->currentText());
    showDebt();
}

void ShipmentBillEditor::chooseParty()
{
    const int kind = ShipmentBills::partyKind(m_type);
    // Kind 0 means that the goods go to a department; other kinds are passed on to the contact
    // picker. A result of 0 or less counts as nothing chosen.
    const int chosen = kind == 0 ? PickDepartment(this) : PickContact(kind, this);
    if (chosen <= 0)
        return;
    try {
        // The chosen party may be missing from the list as it was loaded, so the list is read
        // again before the party is looked up.
        loadLists();
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    m_party->setCurrentIndex(qMax(0, m_party->findData(chosen)));
    // setCurrentIndex() does not emit activated, so the name and the debt have to be brought up to
    // date by this call.
    partyChosen();
}

void ShipmentBillEditor::dateChanged()
{
    // Dates set by code are ignored, as is a closed bill. A stored bill that is still open does
    // get a new number when its date is changed.
    if (m_showing || isClosed() || !m_date->date().isValid())
        return;
    // The number follows the date: the next one of the new day.
    try {
        const QString code = ShipmentBills::nextCode(Database::connection(), m_type, m_date->date());
        // A widget under this name that is not a QLineEdit gives null here, and the number is then
        // not shown.
        if (auto *field = qobject_cast<QLineEdit *>(fieldWidget(u"ShipmentBillCode"_s)))
            field->setText(code);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void ShipmentBillEditor::pickGoods()
{
    if (isClosed())
        return;
    Pickers::Target target;
    target.lines = lines();
    target.direction = Pickers::directionOf(BillKinds::Shipment);
    // The party goes along with the request, so it should be chosen before the goods if the picker
    // is to know it.
    target.customerId = m_party->currentData().toInt();
    Pickers::pickLines(this, target);
}

void ShipmentBillEditor::pickFormula()
{
    if (!isClosed())
        SelectFormulaForShipment(lines(), this);
}

void ShipmentBillEditor::editCurrentLine()
{
    // A negative row means that no line is current.
    const int row = lineGrid()->currentRow();
    if (row < 0 || isClosed())
        return;
    Pickers::editSaleLine(this, lines(), row, m_party->currentData().toInt());
}

void ShipmentBillEditor::scan()
{
    const QString code = m_barCode->text().trimmed();
    if (code.isEmpty() || isClosed())
        return;
    Pickers::Target target;
    target.lines = lines();
    target.direction = Pickers::directionOf(BillKinds::Shipment);
    target.customerId = m_party->currentData().toInt();
    Pickers::scanBarCode(this, target, code);
    // Focus and selection return to the box, so the next scan overwrites the code just handled
    // instead of being added to it.
    m_barCode->setFocus();
    m_barCode->selectAll();
}

void ShipmentBillEditor::print()
{
    // Just the id is handed over, so changes typed since the last save are not passed to the
    // printout.
    if (billId() > 0)
        PrintShipmentBill(this, billId(), false);
}

void OpenShipmentBillEditor(QWidget *parent, int typeId, int billId)
{
    int type = typeId;
    try {
        // The type must be settled before the editor is built, since its title, labels and party
        // list depend on it. When the caller gives no valid type, a stored bill supplies its own.
        if (billId > 0 && !ShipmentBills::isValidType(type))
            type = queryScalar(Database::connection(), u"Select ShipmentTypeID From ShipmentBill Where ShipmentBillID=:id"_s,
                               {{u":id"_s, billId}}).toInt();
        // Last resort for a new bill without a valid type, or a stored one whose type is not valid
        // either: it opens as a sale.
        if (!ShipmentBills::isValidType(type))
            type = ShipmentBills::Sale;
        ShipmentBillEditor editor(type, parent);
        if (billId > 0)
            editor.openShipmentBill(billId);
        else
            editor.openNewShipmentBill();
        // exec() returns when the dialog is closed, and the editor on the stack ends with this
        // block.
        editor.exec();
    } catch (const DbError &error) {
        ShellMessages::dbError(parent, error);
    }
}
