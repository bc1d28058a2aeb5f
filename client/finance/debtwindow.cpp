/*
 * Shows receivables or payables in a master list with their money registrations below; the side
 * given at construction picks the SQL, field names, captions and Finance routines. The constructor
 * sets up columns, filters and commands and then loads the list. From then on buildQuery turns the
 * filter fields into conditions for a load, and the commands act on the key of the current row or
 * current registration. Editing and registering go through modal dialogs that are followed by a
 * reload, while deleting and examining run as actions through runAction.
 */
#include "client/finance/debtwindow.h"

#include "client/data/db/database.h"
#include "client/data/finance/receivables.h"
#include "client/finance/fm_debtedit.h"
#include "client/finance/fm_moneyreg.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/gridmodel.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// Where 2>1 is true for every row; it is there so that buildQuery's conditions can be added behind
// it. The order is set apart through setDefaultOrder, so no Order By may stand here.
// ShipmentBillID serves the goods filter and AccountID the registration dialog.
const auto ReceivableList = uR"(
    Select A.ReceivableID, A.HappenDate, A.ReceiveDate, B.CustomerName As CustomerName2, A.BillNo, A.ShouldReceive,
           A.RealReceive, A.Balance, A.Manager, C.UserName, A.ExamState,
           Case When A.ExamState = 1 Then '√' Else '' End As ExamMark, A.Remark, A.ShipmentBillID, A.AccountID
      From (AccountReceivable A Left Join CustomerInfo B On (A.CustomerID=B.CustomerID))
           Left Join UserInfo C On (A.UserNum=C.UserID) Where 2>1)"_s;
// The party comes from CustomerInfo here too, joined through ProviderID, so both sides can filter
// on B.CustomerName.
const auto PayableList = uR"(
    Select A.PayableID, A.HappenDate, A.PayDate, B.CustomerName, A.BillNo, A.ShouldPay, A.RealPay, A.Balance,
           C.UserName, A.ExamState, Case When A.ExamState = 1 Then '√' Else '' End As ExamMark, A.Remark,
           A.StockBillID, A.AccountID
      From (AccountPayable A Left Join CustomerInfo B On (A.ProviderID=B.CustomerID))
           Left Join UserInfo C On (A.UserNum=C.UserID) Where 2>1)"_s;
// The parameter :key ties the registrations to one receivable. Ordering by RegID lists them by
// rising registration number, not by date.
const auto ReceiptList = uR"(
    Select A.RegID, A.RegDate, A.ReceiveMoney, B.AccountName, C.UserName, A.PayMan, A.Remark
      From (ReceiveReg A Left Join Account B On (A.AccountID=B.AccountID)) Left Join UserInfo C On (A.UserNum=C.UserID)
     Where A.ReceivableID = :key Order By A.RegID)"_s;
const auto PaymentList = uR"(
    Select A.RegID, A.RegDate, A.PayMoney, B.AccountName, C.UserName, A.ReceiveMan, A.Remark
      From (PayReg A Left Join Account B On (A.AccountID=B.AccountID)) Left Join UserInfo C On (A.UserNum=C.UserID)
     Where A.PayableID = :key Order By A.RegID)"_s;

// Makes a column without a footer for values the code needs from a row, such as the examined state
// and the keys. They all share one caption, since it tells the user nothing.
GridColumn hiddenKey(const QString &field)
{
    return GridColumn{field, u"编号"_s, 60, GridColumn::Footer::None, true, true};
}
}

// The base class is constructed before m_side is set, so its arguments are taken from the side
// parameter. The field names given to the columns must match the names or aliases in the chosen
// Select.
DebtWindow::DebtWindow(DebtSide side, QWidget *parent)
    : ListWindow(debtTexts(side).listName, debtTexts(side).listTitle, parent)
    , m_side(side)
{
    const DebtTexts &t = debtTexts(side);
    const bool receivable = side == DebtSide::Receivable;
    // The receivables query returns the party as CustomerName2 and the payables query as
    // CustomerName; the report layout has to make the same distinction.
    GridColumn party = column(receivable ? u"CustomerName2"_s : u"CustomerName"_s,
                              receivable ? u"客户姓名"_s : u"供应商名称"_s, 140);
    party.footer = GridColumn::Footer::Caption;
    QList<GridColumn> columns{dateColumn(u"HappenDate"_s, u"发生日期"_s, 90),
                              dateColumn(receivable ? u"ReceiveDate"_s : u"PayDate"_s, t.dueCaption, 90), party,
                              column(u"BillNo"_s, u"单据号"_s, 170),
                              sumColumn(receivable ? u"ShouldReceive"_s : u"ShouldPay"_s, t.shouldCaption, 100),
                              sumColumn(receivable ? u"RealReceive"_s : u"RealPay"_s, t.realCaption, 100),
                              sumColumn(u"Balance"_s, u"余额"_s, 100)};
    // Receivables have a Manager field besides the user who entered them. Payables have none, so
    // there UserName takes the 经办人 caption.
    if (receivable)
        columns << column(u"Manager"_s, u"经办人"_s, 70) << column(u"UserName"_s, u"操作人"_s, 70);
    else
        columns << column(u"UserName"_s, u"经办人"_s, 70);
    // ExamMark is the tick the user sees, ExamState the number behind it. The row colour rule set
    // below and examined() both go by the number.
    columns << column(u"ExamMark"_s, u"审核状态"_s, 60) << column(u"Remark"_s, u"备注"_s, 160)
            << hiddenKey(u"ExamState"_s) << hiddenKey(receivable ? u"ReceivableID"_s : u"PayableID"_s);
    setColumns(columns);
    setKeyField(receivable ? u"ReceivableID"_s : u"PayableID"_s);
    setDefaultOrder(receivable ? u"A.ReceivableID Desc"_s : u"A.PayableID Desc"_s);
    grid()->setRowColorRule(RowColors::postedWhen(u"ExamState"_s));
    setReportKind(0, -1, t.report);
    setStandardCommands(true, true, true);

    m_from = addDateFilter(u"发生日期从"_s, false);
    m_to = addDateFilter(u"至"_s, false);
    m_goods = addTextFilter(u"商品名称"_s, 110);
    m_party = addTextFilter(u"客户名称"_s, 110);

    // A key of 0 stands for no current row. The commands are enabled by this test, and the methods
    // repeat it because they are public and can be called without a command.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }, hasRow});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }, hasRow});
    // Examining and its reversal exclude each other: a row with ExamState 1 offers only 取消审核, any
    // other row only 审核.
    addCommand({u"审核(&P)"_s, u"审核"_s, [this] { setExamined(true); }, [this] { return currentKey() != 0 && !examined(); }});
    addCommand({{}, u"取消审核"_s, [this] { setExamined(false); }, [this] { return examined(); }});
    // The action carries no state of its own beyond its check mark; toggling it just reloads, and
    // buildQuery reads the mark.
    m_showAll = addCommand({u"显示全部"_s, {}, [this] { reload(); }});
    m_showAll->setCheckable(true);

    const QString money = receivable ? u"ReceiveMoney"_s : u"PayMoney"_s;
    setDetail({}, {dateColumn(u"RegDate"_s, u"登记日期"_s, 90),
                   sumColumn(money, receivable ? u"登记金额 "_s : u"付款金额"_s, 100),
                   column(u"AccountName"_s, u"帐户名称"_s, 110), column(u"UserName"_s, u"经办人"_s, 70),
                   column(receivable ? u"PayMan"_s : u"ReceiveMan"_s, t.regPerson, 80), column(u"Remark"_s, u"备注"_s, 200),
                   hiddenKey(u"RegID"_s)},
              receivable ? ReceiptList : PaymentList);
    setDetailKeyField(u"RegID"_s);
    const auto hasReg = [this] { return currentDetailKey() != 0; };
    // A registration is added to the current debt, so this command needs a master row, while
    // changing and deleting need a current registration.
    addDetailCommand({t.regCommand, {}, [this] { addRegistration(); }, hasRow});
    addDetailCommand({u"修改(&M)"_s, {}, [this] { editRegistration(); }, hasReg});
    addDetailCommand({u"删除(&R)"_s, {}, [this] { deleteRegistration(); }, hasReg});
    setDetailRowActivated([this] { editRegistration(); });

    setRowActivated([this] { editRecord(); });
    reloadOnMoneyChange();
    resize(1100, 620);
    // The first load comes last because buildQuery dereferences the filter fields and m_showAll,
    // which are null until the lines above have run.
    reload();
}

// Translates the current filters into conditions on the side's base query. Values are passed as
// named parameters and not pasted into the SQL text.
ListQuery DebtWindow::buildQuery() const
{
    const bool receivable = m_side == DebtSide::Receivable;
    ListQuery query(receivable ? ReceivableList : PayableList);
    query.whereDateFrom(u"A.HappenDate"_s, u":from"_s, dateOf(m_from));
    query.whereDateTo(u"A.HappenDate"_s, u":to"_s, dateOf(m_to));
    query.whereContains(u"B.CustomerName"_s, u":party"_s, m_party->text());
    // Only a balance of exactly zero counts as settled; a negative balance stays in the list like
    // a positive one.
    if (!m_showAll->isChecked())
        query.where(u"A.Balance <> 0"_s);
    const QString goods = m_goods->text().trimmed();
    // The goods name is looked up in the lines of the linked bill. A subquery is used instead of a
    // join so that a bill with three matching lines still gives one row. Input " abc " is trimmed
    // and searched as %abc%; while the filter is set, rows with a Null bill id drop out, as Null
    // is in no list.
    if (!goods.isEmpty())
        query.where(receivable ? u"A.ShipmentBillID In (Select T1.ShipmentBillID From ShipmentDetail T1, GoodsInfo T2 "
                                 "Where T1.GoodsID=T2.GoodsID And T2.GoodsName Like :goods)"_s
                               : u"A.StockBillID In (Select T1.StockBillID From StockDetail T1, GoodsInfo T2 "
                                 "Where T1.GoodsID=T2.GoodsID And T2.GoodsName Like :goods)"_s,
                    u":goods"_s, u'%' + goods + u'%');
    return query;
}

// The printed list uses the fields of the same query as the grid, so a renamed alias must be
// changed in both places. The three money columns are summed.
ReportLayout DebtWindow::builtInLayout() const
{
    const DebtTexts &t = debtTexts(m_side);
    const bool receivable = m_side == DebtSide::Receivable;
    return tabularLayout(t.report,
                         {{u"RecNo"_s, u"序号"_s, 0.5},
                          {receivable ? u"CustomerName2"_s : u"CustomerName"_s, t.partyCaption, 1.6},
                          {receivable ? u"ReceiveDate"_s : u"PayDate"_s, t.dueCaption},
                          {u"BillNo"_s, u"单据号"_s, 1.8},
                          {receivable ? u"ShouldReceive"_s : u"ShouldPay"_s, t.shouldCaption, 1, Aggregate::Sum},
                          {receivable ? u"RealReceive"_s : u"RealPay"_s, t.realCaption, 1, Aggregate::Sum},
                          {u"Balance"_s, u"余额"_s, 1, Aggregate::Sum},
                          {receivable ? u"Manager"_s : u"UserName"_s, u"经办人"_s, 0.8},
                          {u"Remark"_s, u"备注"_s, 1.4}},
                         true);
}

// An empty or Null state converts to 0 and so counts as not examined.
bool DebtWindow::examined() const
{
    return currentValue(u"ExamState"_s).toInt() == 1;
}

void DebtWindow::addRecord()
{
    Fm_DebtEdit editor(m_side, 0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        // The reload rebuilds the list, so the new record can be selected only afterwards, by the
        // id the editor reports.
        selectKey(editor.recordId());
    }
}

void DebtWindow::editRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The edit command is enabled for examined rows too, and a row can also be activated directly,
    // so the refusal and its message have to be here.
    if (examined()) {
        ShellMessages::inform(this, u"已审核记录,不能再做修改!"_s);
        return;
    }
    Fm_DebtEdit editor(m_side, id, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void DebtWindow::deleteRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    if (examined()) {
        ShellMessages::inform(this, u"已审核记录,不能被删除!"_s);
        return;
    }
    // The lambda gets copies of the key and the side, so it works on the row that was current when
    // the command started, whatever is selected later.
    const DebtSide side = m_side;
    runAction(u"您确认要删除当前记录吗?"_s, [id, side] {
        const Finance::Context context = Finance::Context::ofCurrentUser();
        if (side == DebtSide::Receivable)
            Finance::deleteReceivable(Database::connection(), context, id);
        else
            Finance::deletePayable(Database::connection(), context, id);
    });
}

// Sets or clears the examined state, depending on the argument. Unlike deletion it passes an empty
// question to runAction, and it reports success itself once the action is done.
void DebtWindow::setExamined(bool on)
{
    const int id = currentKey();
    if (id == 0)
        return;
    const DebtSide side = m_side;
    const bool done = runAction({}, [id, side, on] {
        const Finance::Context context = Finance::Context::ofCurrentUser();
        if (side == DebtSide::Receivable)
            Finance::setReceivableExamined(Database::connection(), context, id, on);
        else
            Finance::setPayableExamined(Database::connection(), context, id, on);
    });
    if (done)
        ShellMessages::inform(this, on ? u"审核成功!"_s : u"取消审核成功!"_s);
}

void DebtWindow::addRegistration()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The 0 in place of a registration id marks a new registration. The account stored on the debt
    // is handed over with it; a Null account becomes 0.
    Fm_MoneyReg dialog(m_side, id, 0, currentValue(u"AccountID"_s).toInt(), this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void DebtWindow::editRegistration()
{
    const int regId = currentDetailKey();
    if (regId == 0)
        return;
    // Here the registration id is given and the account is 0, the reverse of addRegistration. The
    // master key is still passed, as the registration belongs to that debt.
    Fm_MoneyReg dialog(m_side, currentKey(), regId, 0, this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void DebtWindow::deleteRegistration()
{
    const int regId = currentDetailKey();
    if (regId == 0)
        return;
    const DebtSide side = m_side;
    // Only the registration's own key is passed on; the Finance routine gets no debt id from here.
    runAction(u"您确认要删除当前记录吗?"_s, [regId, side] {
        const Finance::Context context = Finance::Context::ofCurrentUser();
        if (side == DebtSide::Receivable)
            Finance::deleteReceipt(Database::connection(), context, regId);
        else
            Finance::deletePayment(Database::connection(), context, regId);
    });
}
