/*
 * Lists the members joined with their customers and opens the dialogs and detail windows that work
 * on the current row. Two keys drive the commands: the member id from currentKey() for editing,
 * deleting and consuming, and the customer id from currentCustomer() for history, purchases and
 * contact data. In both, 0 means that there is no row to work on. Dialogs that can change what the
 * list shows are followed by reload().
 */
#include "client/members/memberwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/points/points.h"
#include "client/masterdata/fm_customeredit.h"
#include "client/members/customerdetailwindow.h"
#include "client/members/fm_memberedit.h"
#include "client/members/fm_scoreconsume.h"
#include "client/members/scorechangewindow.h"
#include "client/members/scoreconsumedetailwindow.h"
#include "client/shell/grid/datagrid.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

MemberWindow::MemberWindow(QWidget *parent)
    : ListWindow(u"Fm_MemberManage"_s, u"会员管理"_s, parent)
{
    setColumns({column(u"CustomerName"_s, u"客户名称"_s, 160), column(u"InitScore"_s, u"初始积分"_s, 80),
                column(u"IncomeScore"_s, u"累计收入积分"_s, 100), column(u"PayoutScore"_s, u"累计支出积分"_s, 100),
                column(u"ScoreSum"_s, u"可用积分"_s, 80), column(u"IDCard"_s, u"身份证号"_s, 150),
                column(u"ContractPhone"_s, u"联系电话"_s, 110), column(u"Address"_s, u"地址"_s, 200),
                dateColumn(u"AddDate"_s, u"录入时间"_s, 90), column(u"Remark"_s, u"备注"_s, 160),
                GridColumn{u"MemberID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"MemberID"_s);
    // The alias A has to match the one given to MemberInfo in buildQuery(), as the order is
    // written in terms of that query.
    setDefaultOrder(u"A.MemberID"_s);
    setStandardCommands(true, true, false);
    setReportKind(0, -1, u"会员管理"_s);
    grid()->setFooterVisible(false);

    // Enables the commands that need a current row. Adding, clearing all points and the list of
    // all exchanges work without one and therefore go without this check.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addMember(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteMember(); }, hasRow});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editMember(); }, hasRow});
    addCommand({u"积分清零"_s, {}, [this] { clearScores(); }});
    addCommand({u"积分消费"_s, {}, [this] { consume(); }, hasRow});
    addCommand({u"积分变化明细"_s, {}, [this] { showScoreChanges(); }, hasRow});
    addCommand({u"购买商品明细"_s, {}, [this] { showPurchases(); }, hasRow});
    addCommand({u"积分消费明细"_s, {}, [this] { showConsumptions(); }});
    addCommand({u"客户信息"_s, {}, [this] { showCustomer(); }, hasRow});
    // Activating a row bypasses the command list, which is one reason why editMember() checks for
    // a missing row itself.
    setRowActivated([this] { editMember(); });

    m_name = addTextFilter(u"客户名称"_s, 110);
    m_idCard = addTextFilter(u"身份证号"_s, 130);
    m_address = addTextFilter(u"地址"_s, 130);
    m_phone = addTextFilter(u"联系电话"_s, 110);
    setSearchText(u"查询(&F)"_s);
    reloadOnPointsChange();
    resize(1000, 560);
}

// Joins each member to its customer for the name, so a member whose customer row is gone does not
// appear. A.* also brings in CustomerID, which no column shows but currentCustomer() reads. The
// four filter boxes are matched as contained text.
ListQuery MemberWindow::buildQuery() const
{
    ListQuery query(u"Select A.*, B.CustomerName From MemberInfo A, CustomerInfo B Where A.CustomerID = B.CustomerID"_s);
    query.whereContains(u"B.CustomerName"_s, u":name"_s, m_name->text());
    query.whereContains(u"A.IDCard"_s, u":card"_s, m_idCard->text());
    query.whereContains(u"A.Address"_s, u":address"_s, m_address->text());
    query.whereContains(u"A.ContractPhone"_s, u":phone"_s, m_phone->text());
    return query;
}

// Gives 0 when the value is missing, because an empty QVariant converts to 0.
int MemberWindow::currentCustomer() const
{
    return currentValue(u"CustomerID"_s).toInt();
}

void MemberWindow::addMember()
{
    Fm_MemberEdit editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        // The list must be read again first, since the new row has to be present before it can be
        // selected by the id that saving returned.
        reload();
        selectKey(editor.memberId());
    }
}

void MemberWindow::editMember()
{
    const int id = currentKey();
    if (id == 0)
        return;
    Fm_MemberEdit editor(id, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void MemberWindow::deleteMember()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The id is captured by value before the question is put, so the action works on the member
    // that was current when the command was given.
    runAction(u"您确认要删除当前会员吗?"_s, [id] { Points::deleteMember(Database::connection(), id); });
}

void MemberWindow::clearScores()
{
    // This takes no id: it applies to the points of all members, whatever row is current or filter
    // is set.
    runAction(u"执行此操作,会将所有用户的可用积分清零,确认执行吗?"_s, [] {
        Points::clearAllScores(Database::connection(), {currentUser().CurrentUserID, QDate::currentDate()});
    });
}

void MemberWindow::consume()
{
    const int id = currentKey();
    if (id == 0)
        return;
    Fm_ScoreConsume dialog(id, this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void MemberWindow::showScoreChanges()
{
    const int customer = currentCustomer();
    if (customer == 0)
        return;
    // The window lives on the heap and is deleted by hand once the modal run ends, so repeated
    // calls do not pile up children of this window. Points may have been added in it, hence the
    // reload.
    auto *window = new ScoreChangeWindow(customer, this);
    window->execModal();
    delete window;
    reload();
}

void MemberWindow::showPurchases()
{
    const int customer = currentCustomer();
    if (customer == 0)
        return;
    Fm_CustomerDetail dialog(customer, this);
    dialog.exec();
    reload();
}

void MemberWindow::showConsumptions()
{
    // Covers all members and therefore needs no current row; the window only lists and exports, so
    // nothing is reloaded afterwards.
    auto *window = new ScoreConsumeDetailWindow(this);
    window->execModal();
    delete window;
}

void MemberWindow::showCustomer()
{
    const int customer = currentCustomer();
    if (customer != 0)
        Fm_CustomerEdit::viewContact(customer, this);
}
