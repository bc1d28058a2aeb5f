/*
 * Shows the journal of a single account as a read-only style of list: the constructor sets up
 * columns, key, order and report title and then loads the rows. The account id passed in restricts
 * the query, while the account name serves only as the report's subtitle.
 */
#include "client/finance/accountdetailwindow.h"

#include "client/shell/grid/datagrid.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Type 1 puts Money under Income, anything else under Payout. The other column stays null rather
// than 0, so each entry shows one amount and the column sums are unaffected.
const auto Statement = uR"(
    Select A.BalanceID, A.BalanceDate, B.BalanceTypeName, A.Title,
           Case When A.Type = 1 Then A.Money End As Income,
           Case When A.Type = 1 Then Null Else A.Money End As Payout, A.AccountBalance
      From Balance A Left Join BalanceType B On (A.BalanceTypeID=B.BalanceTypeID) Where 2>1)"_s;
}

AccountDetailWindow::AccountDetailWindow(int accountId, const QString &accountName, QWidget *parent)
    : ListWindow(u"Fm_AccountDetail"_s, u"帐户明细"_s, parent)
    , m_accountId(accountId)
    , m_accountName(accountName)
{
    GridColumn category = column(u"BalanceTypeName"_s, u"收支分类"_s, 100);
    category.footer = GridColumn::Footer::Caption;
    setColumns({dateColumn(u"BalanceDate"_s, u"发生日期"_s, 90), category, column(u"Title"_s, u"说明"_s, 260),
                sumColumn(u"Income"_s, u"收入"_s, 100), sumColumn(u"Payout"_s, u"支出"_s, 100),
                column(u"AccountBalance"_s, u"余额"_s, 100),
                GridColumn{u"BalanceID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"BalanceID"_s);
    setDefaultOrder(u"A.BalanceDate, A.BalanceID"_s);
    setReportKind(0, -1, u"帐户收支明细"_s);
    setStandardCommands(true, true, false);
    setWindowTitle(u"帐户明细"_s);
    resize(860, 520);
    // Comes last, once the columns, key field and default order are in place.
    reload();
}

ListQuery AccountDetailWindow::buildQuery() const
{
    // The id is bound as a value, not written into the statement text.
    return ListQuery(Statement).where(u"A.AccountID = :account"_s, u":account"_s, m_accountId);
}

QString AccountDetailWindow::exportTitle() const
{
    return u"帐户明细"_s;
}

QString AccountDetailWindow::reportSubtitle() const
{
    return m_accountName;
}
