/*
 * Lists the accounts and offers the commands that work on them. Editing, transfers and the
 * statement open dialogs of their own, while deleting and closing go through runAction to the
 * Finance functions with the current user's context. The commands find their account through
 * currentKey, where 0 means that no row is selected. m_showAll decides whether buildQuery includes
 * closed accounts, so changing it takes a reload to show.
 */
#include "client/finance/accountwindow.h"

#include "client/data/db/database.h"
#include "client/data/finance/accounts.h"
#include "client/finance/accountdetailwindow.h"
#include "client/finance/fm_accounttransfer.h"
#include "client/finance/fmaccountedit.h"
#include "client/shell/grid/datagrid.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Account.PassWord stays out: nothing a grid, a print or an export shows may carry it.
const auto AccountList = uR"(
    Select AccountID, AccountName, Account, CardID, AccountOwner, Money, Balance, IsDel,
           Case When IsDel = 1 Then '√' Else '' End As ClosedMark, BankName, MoneyType, StartDate, DepositType, Remark
      From Account Where 2>1)"_s;
}

AccountWindow::AccountWindow(QWidget *parent)
    : ListWindow(u"Fm_AccountManage"_s, u"帐户管理"_s, parent)
{
    GridColumn name = column(u"AccountName"_s, u"帐户名称"_s, 130);
    name.footer = GridColumn::Footer::Caption;
    // ClosedMark carries the tick for the reader; IsDel is listed as well because the two closing
    // commands read it with currentValue.
    setColumns({name, column(u"Account"_s, u"帐号"_s, 150), column(u"CardID"_s, u"卡号"_s, 150),
                column(u"AccountOwner"_s, u"户主姓名"_s, 80), sumColumn(u"Money"_s, u"初始额"_s, 100),
                sumColumn(u"Balance"_s, u"余额"_s, 100), column(u"ClosedMark"_s, u"是否注销"_s, 60),
                column(u"BankName"_s, u"开户银行"_s, 110), column(u"MoneyType"_s, u"币种"_s, 60),
                dateColumn(u"StartDate"_s, u"开户日期"_s, 90), column(u"DepositType"_s, u"帐户类型"_s, 70),
                column(u"Remark"_s, u"备注"_s, 160),
                GridColumn{u"IsDel"_s, u"注销"_s, 40, GridColumn::Footer::None, true, true},
                GridColumn{u"AccountID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"AccountID"_s);
    setDefaultOrder(u"AccountID"_s);
    setReportKind(0, -1, u"帐户列表"_s);
    setStandardCommands(true, true, true);

    // Condition for the commands that need a selected account; adding, transferring and showing
    // all accounts work without one.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }, hasRow});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }, hasRow});
    addCommand({u"帐户转帐(&T)"_s, {}, [this] { transfer(); }});
    addCommand({u"收支详细(&M)"_s, u"收支详细"_s, [this] { showStatement(); }, hasRow})->setToolTip(u"帐户收支明细"_s);
    addCommand({u"显示全部(&C)"_s, {}, [this] { showAll(); }})->setToolTip(u"显示注销记录"_s);
    addMenuSeparator();
    // The two closing commands have opposite conditions on IsDel, so a selected account is offered
    // one of them. A null IsDel converts to 0 and counts as open, as it does in buildQuery.
    addCommand({{}, u"注销"_s, [this] { setClosed(true); }, [this] { return currentKey() != 0 && currentValue(u"IsDel"_s).toInt() != 1; }});
    addCommand({{}, u"取消注销"_s, [this] { setClosed(false); }, [this] { return currentValue(u"IsDel"_s).toInt() == 1; }});
    setRowActivated([this] { editRecord(); });
    reloadOnMoneyChange();
    resize(1000, 560);
    reload();
}

ListQuery AccountWindow::buildQuery() const
{
    ListQuery query(AccountList);
    // The null test is needed because IsDel = 0 is not true for a null, and such accounts would
    // vanish from the list.
    if (!m_showAll)
        query.where(u"(IsDel Is Null Or IsDel = 0)"_s);
    return query;
}

ReportLayout AccountWindow::builtInLayout() const
{
    // The report has its own captions and order: Money is headed 存款额 here and 初始额 in the grid.
    return tabularLayout(u"帐户列表"_s,
                         {{u"RecNo"_s, u"序号"_s, 0.5}, {u"Account"_s, u"帐号"_s, 1.6}, {u"CardID"_s, u"卡号"_s, 1.6},
                          {u"AccountOwner"_s, u"户主姓名"_s}, {u"BankName"_s, u"开户银行"_s, 1.2}, {u"MoneyType"_s, u"币种"_s, 0.6},
                          {u"StartDate"_s, u"开户日期"_s}, {u"Money"_s, u"存款额"_s, 1, Aggregate::Sum},
                          {u"Balance"_s, u"余额"_s, 1, Aggregate::Sum}, {u"Remark"_s, u"备注"_s, 1.4}},
                         true);
}

void AccountWindow::addRecord()
{
    // Id 0 opens the editor for a new account. Its real id is asked from the editor after it was
    // accepted, and the list must be reloaded before that row can be selected.
    FmAccountEdit editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(editor.accountId());
    }
}

void AccountWindow::editRecord()
{
    // Also reached by activating a row, which does not pass through the hasRow condition, so the
    // key is tested here too.
    const int id = currentKey();
    if (id == 0)
        return;
    FmAccountEdit editor(id, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(id);
    }
}

void AccountWindow::deleteRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The id is captured by value, so the action deletes the account that was current when the
    // command was chosen.
    runAction(u"您确认要删除当前记录吗"_s,
              [id] { Finance::deleteAccount(Database::connection(), Finance::Context::ofCurrentUser(), id); });
}

void AccountWindow::transfer()
{
    Fm_AccountTransfer dialog(this);
    dialog.exec();
    // Reloads however the dialog ended, as its result is not looked at.
    reload();
}

void AccountWindow::showStatement()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The name is taken from the current row, so the statement's subtitle matches what the list
    // shows.
    AccountDetailWindow statement(id, currentValue(u"AccountName"_s).toString(), this);
    statement.showModal();
}

void AccountWindow::showAll()
{
    // Later reloads include the closed accounts as well, since the flag stays set.
    m_showAll = true;
    reload();
}

void AccountWindow::setClosed(bool closed)
{
    const int id = currentKey();
    if (id == 0)
        return;
    // One action serves both directions: closed is true for 注销 and false for 取消注销.
    runAction({}, [id, closed] {
        Finance::setAccountClosed(Database::connection(), Finance::Context::ofCurrentUser(), id, closed);
    });
}
