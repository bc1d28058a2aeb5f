/*
 * Lists the journal entries and opens the editors for entries and categories. The constructor sets
 * up columns, filters and commands before the first reload(), because buildQuery() reads the
 * filter boxes. Changes to entries go through a dialog or a data function, after which the list is
 * read again. The base class supplies the list, the key of the current row and the period search,
 * which calls back into periodApplied().
 */
#include "client/finance/journalwindow.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/financerecords.h"
#include "client/data/finance/journal.h"
#include "client/finance/fm_balanceedit.h"
#include "client/finance/fm_balancetype.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// The two bases differ only in which running balance 余额 shows.
const auto JournalOfAll = uR"(
    Select A.BalanceID, A.BalanceDate, B.AccountName, C.BalanceTypeName,
           Case When A.Type = 1 Then A.Money End As Income, Case When A.Type = 1 Then Null Else A.Money End As Payout,
           A.TotalBalance As RunBalance, A.Owner, A.Title, A.Type, A.Money, A.AccountID
      From (Balance A Left Join Account B On (A.AccountID=B.AccountID))
           Left Join BalanceType C On (A.BalanceTypeID=C.BalanceTypeID) Where 2>1)"_s;
// Type 1 puts the amount under Income, and other types put it under Payout; the opposite column
// stays Null. Both queries name their balance RunBalance, so one grid column serves either. The
// left joins keep entries whose account or category is missing, and the condition that is always
// true gives further filters a Where clause to extend.
const auto JournalOfAccount = uR"(
    Select A.BalanceID, A.BalanceDate, B.AccountName, C.BalanceTypeName,
           Case When A.Type = 1 Then A.Money End As Income, Case When A.Type = 1 Then Null Else A.Money End As Payout,
           A.AccountBalance As RunBalance, A.Owner, A.Title, A.Type, A.Money, A.AccountID
      From (Balance A Left Join Account B On (A.AccountID=B.AccountID))
           Left Join BalanceType C On (A.BalanceTypeID=C.BalanceTypeID) Where 2>1)"_s;
// Item data of the entry for all accounts. It must never equal a real account id, since
// buildQuery() tells the two cases apart by it.
constexpr int AllAccounts = -99;
}

JournalWindow::JournalWindow(QWidget *parent)
    : ListWindow(u"Fm_Balance"_s, u"收支管理"_s, parent)
{
    GridColumn category = column(u"BalanceTypeName"_s, u"收支分类"_s, 100);
    // The footer caption stands in the column just before the two sums.
    category.footer = GridColumn::Footer::Caption;
    setColumns({dateColumn(u"BalanceDate"_s, u"发生日期"_s, 90), column(u"AccountName"_s, u"所属帐户"_s, 110), category,
                sumColumn(u"Income"_s, u"收入"_s, 100), sumColumn(u"Payout"_s, u"支出"_s, 100),
                column(u"RunBalance"_s, u"余额"_s, 110), column(u"Owner"_s, u"收支人员"_s, 80),
                column(u"Title"_s, u"说明"_s, 280),
                GridColumn{u"Type"_s, u"标志"_s, 40, GridColumn::Footer::None, true},
                GridColumn{u"Money"_s, u"发生额"_s, 90, GridColumn::Footer::None, true},
                GridColumn{u"BalanceID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true},
                GridColumn{u"AccountID"_s, u"帐户编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"BalanceID"_s);
    // Entries of the same day follow each other by id, which gives the list a fixed order.
    setDefaultOrder(u"A.BalanceDate, A.BalanceID"_s);
    setReportKind(0, -1, u"收支明细"_s);
    setStandardCommands(true, true, true);

    m_account = addComboFilter(u"帐户"_s, 130);
    fillAccounts();
    m_from = addDateFilter(u"入帐时间从"_s, false);
    m_to = addDateFilter(u"到"_s, false);
    m_title = addTextFilter(u"说明"_s, 140);
    addPeriodSearch(journalPeriods(), Period::ThisMonth);
    setPeriodBoxes(m_from, m_to);
    m_to->setDate(QDate::currentDate());
    // The activated signal comes only from a choice by the user, so filling the box in code does
    // not start a reload.
    connect(m_account, &QComboBox::activated, this, &JournalWindow::reload);

    // Changing and deleting need a current row; a key of 0 means there is none.
    const auto hasRow = [this] { return currentKey() != 0; };
    // The button itself adds an expense (type 2), while its drop-down offers both kinds.
    ListCommand add{u" 添加(&A) "_s, {}, [this] { addEntry(2); }};
    add.dropDown = {{u"添加收入(&I)"_s, [this] { addEntry(1); }}, {u"添加支出(&P)"_s, [this] { addEntry(2); }}};
    addCommand(add);
    addCommand({{}, u"添加收入"_s, [this] { addEntry(1); }});
    addCommand({{}, u"添加支出"_s, [this] { addEntry(2); }});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editEntry(); }, hasRow});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteEntry(); }, hasRow});
    addCommand({u"收支分类(&T)"_s, {}, [this] { editCategories(); }});
    setRowActivated([this] { editEntry(); });
    reloadOnMoneyChange();
    resize(1100, 600);
    reload();
}

// The entry for all accounts is added first and outside the try block, so it is there even when
// the accounts cannot be read. The blank choice is skipped because that entry already covers the
// case of no particular account.
void JournalWindow::fillAccounts()
{
    m_account->addItem(u"所有帐户"_s, AllAccounts);
    try {
        for (const PickEntry &entry : Finance::accountChoices(Database::connection(), true))
            if (entry.key.toInt() != BlankPickKey)
                m_account->addItem(entry.text, entry.key);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

ListQuery JournalWindow::buildQuery() const
{
    const int account = m_account->currentData().toInt();
    // An account's running balance only makes sense among its own rows, so the query and the
    // filter switch together. With account 5 chosen, JournalOfAccount runs with A.AccountID = 5;
    // with all accounts, JournalOfAll runs without that condition.
    ListQuery query(account == AllAccounts ? JournalOfAll : JournalOfAccount);
    if (account != AllAccounts)
        query.where(u"A.AccountID = :account"_s, u":account"_s, account);
    query.whereDateFrom(u"A.BalanceDate"_s, u":from"_s, dateOf(m_from));
    query.whereDateTo(u"A.BalanceDate"_s, u":to"_s, dateOf(m_to));
    query.whereContains(u"A.Title"_s, u":title"_s, m_title->text());
    return query;
}

void JournalWindow::periodApplied(Period period)
{
    // The journal's periods end today; "all" clears every filter.
    if (period == Period::All) {
        // A date box cannot be blank, so its minimum date stands for no limit. Taken literally as
        // an upper bound it would leave the list empty. The account choice is not touched here.
        m_from->setDate(m_from->minimumDate());
        m_to->setDate(m_to->minimumDate());
        m_title->clear();
    } else {
        m_to->setDate(QDate::currentDate());
    }
}

ReportLayout JournalWindow::builtInLayout() const
{
    ReportLayout layout = tabularLayout(u"收支明细"_s,
                                        {{u"RecNo"_s, u"序 号"_s, 0.5}, {u"BalanceDate"_s, u"日  期"_s},
                                         {u"BalanceTypeName"_s, u"收支分类"_s}, {u"Income"_s, u"收入"_s, 1, Aggregate::Sum},
                                         {u"Payout"_s, u"支出"_s, 1, Aggregate::Sum}, {u"Title"_s, u"说  明"_s, 2.5}});
    return layout;
}

QString JournalWindow::exportTitle() const
{
    return {};
}

void JournalWindow::addEntry(int type)
{
    Fm_BalanceEdit editor(type, 0, this);
    editor.exec();
    // The saved id decides, not the result of exec(), so an entry saved before the dialog was
    // dismissed still appears. The reload has to come first, because the new row must be in the
    // list before it can be selected.
    if (editor.lastSavedId() == 0)
        return;
    reload();
    selectKey(editor.lastSavedId());
}

void JournalWindow::editEntry()
{
    const int id = currentKey();
    if (id == 0)
        return;
    Fm_BalanceEdit editor(0, id, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void JournalWindow::deleteEntry()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The id is copied into the lambda, so the entry that was current when the question was asked
    // is the one deleted, even if the selection moves meanwhile.
    runAction(u"您确认要删除当前收支记录吗?"_s,
              [id] { Finance::deleteEntry(Database::connection(), Finance::Context::ofCurrentUser(), id); });
}

void JournalWindow::editCategories()
{
    Fm_BalanceType dialog(this);
    dialog.exec();
}
