/*
 * Exercises the account, journal, receivable and category screens, together with the finance
 * routines beneath them, on a database built anew for each test. A test usually prepares its rows
 * by calling routines directly, acts through a window or editor, then compares three things: the
 * grid's columns, the messages gathered by a MessageLog, and balances or counts read back with
 * SQL. Amounts are compared as four-decimal text, so a rounding slip shows up as a mismatch. The
 * logged-in user is global state that init() resets, while the rights tests work with a second,
 * restricted user. After a write that bypasses a window, that window has to be reloaded before its
 * rows are read.
 */
#include "client/data/auth/rightids.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/balancetypes.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"
#include "client/data/finance/receivables.h"
#include "client/data/masterdata/contacts.h"
#include "client/finance/accountwindow.h"
#include "client/finance/debtwindow.h"
#include "client/finance/financewindows.h"
#include "client/finance/fm_accounttransfer.h"
#include "client/finance/fm_balanceedit.h"
#include "client/finance/fm_balancetype.h"
#include "client/finance/fm_moneyreg.h"
#include "client/finance/fmaccountedit.h"
#include "client/finance/journalwindow.h"
#include "client/shell/grid/datagrid.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Asked for anew at each use, so no test keeps a handle to a connection that cleanup() has closed.
QSqlDatabase db() { return Database::connection(); }

// Goes through Money so that amounts are compared as exact text, not as doubles. A value that
// gives no Money reads "null", which keeps a missing balance distinct from "0.0000".
QString money(const QVariant &v)
{
    const auto m = Money::fromVariant(v);
    return m ? m->toString() : u"null"_s;
}

// The statement has to name its one parameter :id, because that is the placeholder filled here.
QString scalarMoney(const QString &sql, int id)
{
    return money(Finance::Sql::scalar(db(), sql, {{u":id"_s, id}}));
}

// A null or missing result reads as 0 through toInt(), so a query that finds no row looks the same
// as a count of zero.
int count(const QString &sql)
{
    return queryScalar(db(), sql).toInt();
}

// The cast fails both for an unknown field and for one edited by another kind of widget, and the
// message then names the field. The check returns from this helper alone: the calling test is
// marked failed but runs on.
void setText(RecordEditor &editor, const QString &field, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(editor.fieldWidget(field));
    QVERIFY2(edit, qPrintable(field));
    edit->setText(text);
}

// Selects by the key stored with the item, so tests don't depend on the order of the list. The
// index is checked first because findData() answers -1 for an absent key, and setting -1 would
// silently clear the choice.
void choose(RecordEditor &editor, const QString &field, int key)
{
    auto *combo = qobject_cast<QComboBox *>(editor.fieldWidget(field));
    QVERIFY2(combo, qPrintable(field));
    const int at = combo->findData(key);
    QVERIFY2(at >= 0, qPrintable(field));
    combo->setCurrentIndex(at);
}

void setDate(RecordEditor &editor, const QString &field, const QDate &date)
{
    auto *box = qobject_cast<QDateEdit *>(editor.fieldWidget(field));
    QVERIFY2(box, qPrintable(field));
    box->setDate(date);
}

// Creates the account through the routine, without an editor, and returns its key. The amount is
// passed as text so that it never becomes a double. Each account also brings an opening entry into
// Balance, even at "0": two accounts give the two rows the journal test starts with.
int makeAccount(const QString &name, const char *opening, const QDate &start)
{
    Finance::AccountRecord a;
    a.accountName = name;
    a.startDate = start;
    a.money = Money::parse(QString::fromLatin1(opening));
    return Finance::createAccount(db(), {}, a);
}

// The window's column of a field, row by row, as text (money with four decimals).
QStringList columnOf(ListWindow &window, const QString &field, bool isMoney = true)
{
    QStringList values;
    // Rows are counted on the query model but read through the grid model, so row r has to mean
    // the same record in both.
    for (int r = 0; r < window.model()->rowCount(); ++r) {
        const QVariant v = window.grid()->gridModel()->value(r, field);
        values << (isMoney ? money(v) : v.toString());
    }
    return values;
}

} // namespace

// Qt Test finds the tests as private slots. It calls initTestCase() once, then init() and
// cleanup() around each test function and, for a data-driven one, around each of its data rows. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestFinanceWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandsOpenTheMoneyWindows();
    void accountAddEditAndTransfer();
    void journalEntriesKeepBalances();
    void receiptAgainstReceivable();
    void rightsAreCheckedByTheRoutines_data();
    void rightsAreCheckedByTheRoutines();
    void rightRefusalShownInEditor();
    void categories();
};

void TestFinanceWindows::initTestCase()
{
    ShellTest::isolateSettings();
}

// Gives each test an empty set of books and an administrator. The current user is global, so it is
// written again here; otherwise the clerk left behind by rightRefusalShownInEditor() would carry
// over into the next test.
void TestFinanceWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    runBound(db(), u"Insert Into UserInfo (UserName, LoginName, UserType, IsValid) Values ('管理员', 'admin', 0, 1)"_s);
    CurrentUser &user = currentUser();
    // The insert hands back no key, so the highest UserID is taken as that of the row just added.
    user.CurrentUserID = queryScalar(db(), u"Select Max(UserID) From UserInfo"_s).toInt();
    user.CurrentUserName = u"管理员"_s;
    // Type 0 works without any role: none is granted to this user, yet the editors save. The
    // clerks in the rights tests have type 1 and do need a role.
    user.CurrentUserType = 0;
    user.LoggedIn = true;
}

// Runs after a failed test too. The windows and editors are locals of the test function, so they
// are gone by the time the connection closes.
void TestFinanceWindows::cleanup()
{
    Database::close();
}

// Builds each registered window once, which also shows that they open on a database with no
// finance records in it.
void TestFinanceWindows::commandsOpenTheMoneyWindows()
{
    QStringList keys;
    for (const auto &[key, factory] : financeWindows()) {
        keys << key;
        QCOMPARE(factory.kind, WindowKind::Mdi);
        // Created without a parent, so the unique_ptr is the sole owner and destroys the window at
        // the end of the pass.
        std::unique_ptr<QWidget> window(factory.create(nullptr));
        QVERIFY(qobject_cast<ListWindow *>(window.get()));
    }
    // The whole list is compared, so a command that is added, dropped or moved to another place
    // fails the test.
    QCOMPARE(keys, (QStringList{u"accounts"_s, u"receivables"_s, u"payables"_s, u"journal"_s}));
}

// Follows two accounts through their life: created, edited, used in a transfer, closed, and
// refused for deletion. The steps build on one another, so a changed amount early on alters the
// balances expected later.
void TestFinanceWindows::accountAddEditAndTransfer()
{
    // Gathers the messages raised from here on. Later steps clear log.shown first, so that texts()
    // holds just what the step itself produced.
    MessageLog log;
    AccountWindow window;
    QCOMPARE(window.model()->rowCount(), 0);

    // Key 0 opens the editor for a new account. Nothing is typed, so the name check has to stop
    // the save.
    FmAccountEdit empty(0, &window);
    QVERIFY(!empty.save());
    QCOMPARE(log.texts(), QStringList{u"帐户别名不能为空，请输入！"_s});

    const QDate start(2026, 1, 5);
    FmAccountEdit add(0, &window);
    setText(add, u"AccountName"_s, u"工行基本户"_s);
    setText(add, u"Account"_s, u"6222 0001"_s);
    setText(add, u"Money"_s, u"1000.50"_s);
    setDate(add, u"StartDate"_s, start);
    QVERIFY(add.save());
    const int bank = add.accountId();
    // This account is written behind the window's back, so the list must be reloaded before it can
    // show both.
    const int cash = makeAccount(u"现金"_s, "200", start);
    window.reload();
    QCOMPARE(columnOf(window, u"AccountName"_s, false), (QStringList{u"工行基本户"_s, u"现金"_s}));
    QCOMPARE(columnOf(window, u"Balance"_s), (QStringList{u"1000.5000"_s, u"200.0000"_s}));
    QCOMPARE(window.grid()->footerText(u"Balance"_s).remove(u',').toDouble(), 1200.5);

    // Editing the opening amount moves the opening entry and the balance with it.
    FmAccountEdit edit(bank, &window);
    // The editor shows two decimals, unlike the four of the money() helper.
    QCOMPARE(qobject_cast<QLineEdit *>(edit.fieldWidget(u"Money"_s))->text(), u"1000.50"_s);
    setText(edit, u"Money"_s, u"900"_s);
    QVERIFY(edit.save());
    // The old opening amount is replaced, not added to: 1000.50 gives way to 900, and with no
    // other entry the balance is 900.
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, bank), u"900.0000"_s);

    // A transfer: refused onto the same account, then booked as two entries.
    log.shown.clear();
    Fm_AccountTransfer same(&window);
    choose(same, u"SourceAccount"_s, bank);
    // Source and destination are both valid accounts, so the one thing left to object to is that
    // they are the same.
    choose(same, u"DestAccount"_s, bank);
    setText(same, u"Money"_s, u"10"_s);
    QVERIFY(!same.save());
    QCOMPARE(log.texts(), QStringList{u"源帐户与目标帐户不能相同!"_s});
    Fm_AccountTransfer transfer(&window);
    choose(transfer, u"SourceAccount"_s, bank);
    choose(transfer, u"DestAccount"_s, cash);
    setDate(transfer, u"TransferDate"_s, start.addDays(3));
    setText(transfer, u"Money"_s, u"150.25"_s);
    QVERIFY(transfer.save());
    QCOMPARE(count(u"Select Count(*) From AccountTransfer"_s), 1);
    // 900 - 150.25 = 749.75 leaves the source and 200 + 150.25 = 350.25 reaches the destination.
    // The total of 1100 is unchanged, so the two entries cancel out.
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, bank), u"749.7500"_s);
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, cash), u"350.2500"_s);

    // Closing hides the account until "显示全部"; deleting one in use is refused.
    window.reload();
    // setClosed() and deleteRecord() act on the current row, so the account has to be selected
    // before either.
    window.selectKey(cash);
    window.setClosed(true);
    QCOMPARE(columnOf(window, u"AccountName"_s, false), QStringList{u"工行基本户"_s});
    window.showAll();
    QCOMPARE(window.model()->rowCount(), 2);
    log.shown.clear();
    // Selected again because the row had left the list while closed accounts were hidden.
    window.selectKey(cash);
    window.deleteRecord();
    // The question comes first and counts as answered with yes, since the refusal follows it. The
    // transfer and the opening entry are what keep this account in use.
    QCOMPARE(log.texts(), (QStringList{u"您确认要删除当前记录吗"_s, u"该帐户正在使用中,不能被删除!"_s}));
    QCOMPARE(count(u"Select Count(*) From Account"_s), 2);
}

// Checks that account balances and the journal's running balance stay in step while entries are
// added, moved to another account and deleted.
void TestFinanceWindows::journalEntriesKeepBalances()
{
    MessageLog log;
    const QDate today = QDate::currentDate();
    // The window opens on the current month, so the entries are dated from its first day. A fixed
    // date would drop out of the list as soon as the month changed.
    const QDate first(today.year(), today.month(), 1);
    const int bank = makeAccount(u"工行"_s, "100", first);
    const int cash = makeAccount(u"现金"_s, "0", first);
    JournalWindow window;
    QCOMPARE(window.model()->rowCount(), 2); // the opening entries of this month

    // Books one entry through the editor and returns its key, or 0 if the save was refused. Type 1
    // raises the account's balance and type 2 lowers it; the amount itself is typed without a
    // sign.
    const auto add = [&](int type, const char *amount, int account, const QDate &date) -> int {
        Fm_BalanceEdit editor(type, 0, &window);
        setText(editor, u"Money"_s, QString::fromLatin1(amount));
        choose(editor, u"AccountID"_s, account);
        setDate(editor, u"BalanceDate"_s, date);
        setText(editor, u"Title"_s, u"测试"_s);
        return editor.save() ? editor.lastSavedId() : 0;
    };
    // Without an account the entry is refused and nothing is written.
    {
        Fm_BalanceEdit editor(1, 0, &window);
        setText(editor, u"Money"_s, u"5"_s);
        QVERIFY(!editor.save());
        QCOMPARE(log.texts(), QStringList{u"请选择所属帐户!"_s});
        // The two rows are the opening entries, so the refused save added none.
        QCOMPARE(count(u"Select Count(*) From Balance"_s), 2);
    }
    QVERIFY(add(1, "50", cash, first) != 0);
    const int expense = add(2, "30", bank, first);
    QVERIFY(expense != 0);
    window.reload();
    // With no account chosen the balance runs across both: 100 from the first opening, still 100
    // after the opening of 0, 150 after the income of 50, and 120 after the expense of 30. The
    // dates are equal, so the rows stand in the order they were booked.
    QCOMPARE(columnOf(window, u"RunBalance"_s),
             (QStringList{u"100.0000"_s, u"100.0000"_s, u"150.0000"_s, u"120.0000"_s}));

    // One account chosen: 余额 is that account's running balance.
    window.accountFilter()->setCurrentIndex(window.accountFilter()->findData(bank));
    window.reload();
    QCOMPARE(columnOf(window, u"RunBalance"_s), (QStringList{u"100.0000"_s, u"70.0000"_s}));
    // Index 0 stands for no particular account. Without this step the moved expense would be
    // filtered out below and could not be selected.
    window.accountFilter()->setCurrentIndex(0);

    // Moving the expense onto the other account rewrites both accounts' balances.
    {
        // An existing entry is opened by key with type 0; the type is then taken from the stored
        // record, as the next check shows.
        Fm_BalanceEdit editor(0, expense, &window);
        QCOMPARE(editor.type(), 2);
        choose(editor, u"AccountID"_s, cash);
        QVERIFY(editor.save());
    }
    // The bank gets its 30 back, 70 + 30 = 100, and the cash account now bears the expense, 50 -
    // 30 = 20.
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, bank), u"100.0000"_s);
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, cash), u"20.0000"_s);

    // Deleting through the window after the question.
    window.reload();
    window.selectKey(expense);
    log.shown.clear();
    window.deleteEntry();
    QCOMPARE(log.texts(), QStringList{u"您确认要删除当前收支记录吗?"_s});
    // Four entries less one. Removing an expense gives the money back, so the cash account goes
    // from 20 to 50.
    QCOMPARE(count(u"Select Count(*) From Balance"_s), 3);
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, cash), u"50.0000"_s);
    // Read without a reload in between, so deleteEntry() has to refresh the list itself.
    QCOMPARE(window.model()->rowCount(), 3);

    // "显示所有记录" clears the dates and the text.
    window.titleFilter()->setText(u"没有"_s);
    window.applyPeriod(Period::All);
    QVERIFY(window.titleFilter()->text().isEmpty());
    // A cleared date filter is recognised by dateOf() giving an invalid date.
    QVERIFY(!ListWindow::dateOf(window.fromFilter()).isValid());
    QCOMPARE(window.model()->rowCount(), 3);
}

// Takes one receivable of 500 through a refused receipt, an accepted one and its removal, then
// locks it by examining it. Debt, registration and bank balance are checked together, because one
// receipt changes them all.
void TestFinanceWindows::receiptAgainstReceivable()
{
    MessageLog log;
    const int bank = makeAccount(u"工行"_s, "0", QDate(2026, 1, 1));
    // Key 0 creates a new customer, and the key returned is what links the receivable to it.
    const int customer = Contacts::saveContact(db(), Contacts::Customer, 0, {{u"CustomerName"_s, u"华强电子"_s}}, false);
    Finance::ParentRecord r;
    r.happenDate = QDate(2026, 2, 1);
    r.dueDate = QDate(2026, 3, 1);
    r.partyId = customer;
    r.billNo = u"CK-02-001"_s;
    // 500 is owed and nothing has been received yet, so the outstanding balance starts at 500.
    r.should = Money::parse(u"500"_s);
    r.real = Money::parse(u"0"_s);
    r.accountId = bank;
    const int receivable = Finance::saveReceivable(db(), {}, r);

    DebtWindow window(DebtSide::Receivable);
    QCOMPARE(columnOf(window, u"CustomerName2"_s, false), QStringList{u"华强电子"_s});

    // Above the outstanding balance: refused, nothing written.
    {
        Fm_MoneyReg reg(DebtSide::Receivable, receivable, 0, bank, &window);
        // One cent above the outstanding 500, the smallest excess at two decimals, so a limit that
        // is off by the last digit would be caught.
        setText(reg, u"Money"_s, u"500.01"_s);
        QVERIFY(!reg.save());
        QCOMPARE(log.texts(), QStringList{u"收款金额不能大于应收帐款中的余额!"_s});
        QCOMPARE(count(u"Select Count(*) From ReceiveReg"_s), 0);
    }
    // The account comes preset from the receivable.
    Fm_MoneyReg reg(DebtSide::Receivable, receivable, 0, bank, &window);
    QCOMPARE(qobject_cast<QComboBox *>(reg.fieldWidget(u"AccountID"_s))->currentData().toInt(), bank);
    setText(reg, u"Money"_s, u"200"_s);
    setText(reg, u"Person"_s, u"张三"_s);
    QVERIFY(reg.save());
    window.reload();
    // 500 - 200 = 300 is still owed, and the same 200 has arrived in the bank account, which
    // opened at 0.
    QCOMPARE(columnOf(window, u"Balance"_s), QStringList{u"300.0000"_s});
    QCOMPARE(window.detailModel()->rowCount(), 1);
    // The new registration must be the current detail row, because deleteRegistration() later acts
    // on that row.
    QCOMPARE(window.currentDetailKey(), reg.regId());
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, bank), u"200.0000"_s);

    // The receivable cannot go while money is registered against it.
    log.shown.clear();
    window.deleteRecord();
    // Only the final message is compared, so a question asked before the refusal does not matter.
    QCOMPARE(log.texts().last(), u"该应收款已有收款登记,不能被删除!请先删除收款登记。"_s);

    // Deleting the registration restores the balance and removes its journal entry.
    log.shown.clear();
    window.deleteRegistration();
    QCOMPARE(log.texts(), QStringList{u"您确认要删除当前记录吗?"_s});
    // Both lists are read straight after the deletion, so deleteRegistration() must refresh the
    // receivable as well as its details. The amount owed returns to 300 + 200 = 500.
    QCOMPARE(columnOf(window, u"Balance"_s), QStringList{u"500.0000"_s});
    QCOMPARE(window.detailModel()->rowCount(), 0);
    QCOMPARE(scalarMoney(u"Select Balance From Account Where AccountID = :id"_s, bank), u"0.0000"_s);

    // Examined: refused by the window and by the routine.
    window.setExamined(true);
    QCOMPARE(log.texts().last(), u"审核成功!"_s);
    log.shown.clear();
    window.editRecord();
    QCOMPARE(log.texts(), QStringList{u"已审核记录,不能再做修改!"_s});
    bool refused = false;
    try {
        // The same record is saved again, now with the receivable's key, which makes it an update.
        // Calling the routine directly shows that the lock does not depend on the window's own
        // check.
        Finance::saveReceivable(db(), {}, r, receivable);
    } catch (const Refusal &) {
        refused = true;
    }
    QVERIFY(refused);
}

void TestFinanceWindows::rightsAreCheckedByTheRoutines_data()
{
    // Each function's routine with the right it needs.
    QTest::addColumn<int>("right");
    QTest::addColumn<std::function<void(const Finance::Context &)>>("routine");
    const auto account = [](const Finance::Context &c) {
        Finance::AccountRecord a;
        a.accountName = u"备用金"_s;
        a.startDate = QDate(2026, 1, 1);
        Finance::createAccount(db(), c, a);
    };
    const auto entry = [](const Finance::Context &c) {
        Finance::JournalEntry e;
        e.date = QDate(2026, 1, 2);
        e.money = Money::parse(u"1"_s);
        // The key is unknown when the table is built, so the account is looked up when the routine
        // runs. The test function creates it beforehand.
        e.accountId = queryScalar(db(), u"Select Min(AccountID) From Account"_s).toInt();
        Finance::addEntry(db(), c, e);
    };
    const auto receipt = [](const Finance::Context &c) {
        Finance::Registration r;
        r.parentId = queryScalar(db(), u"Select Min(ReceivableID) From AccountReceivable"_s).toInt();
        r.regDate = QDate(2026, 1, 3);
        r.accountId = queryScalar(db(), u"Select Min(AccountID) From Account"_s).toInt();
        // 1 against the 50 outstanding in the test's receivable, so the amount cannot be the
        // reason for a refusal.
        r.money = Money::parse(u"1"_s);
        Finance::registerReceipt(db(), c, r);
    };
    const auto payable = [](const Finance::Context &c) {
        Finance::setPayableExamined(db(), c, queryScalar(db(), u"Select Min(PayableID) From AccountPayable"_s).toInt(), true);
    };
    const auto category = [](const Finance::Context &c) { Finance::addBalanceType(db(), c, 1, 0); };
    // The explicit std::function matters: a data row must hold exactly the column's type, and a
    // bare lambda has a type of its own.
    QTest::newRow("account") << RightId::Accounts << std::function<void(const Finance::Context &)>(account);
    QTest::newRow("journal entry") << RightId::Journal << std::function<void(const Finance::Context &)>(entry);
    // Categories have no right of their own here; they come under the journal's.
    QTest::newRow("category") << RightId::Journal << std::function<void(const Finance::Context &)>(category);
    QTest::newRow("receipt") << RightId::Receivables << std::function<void(const Finance::Context &)>(receipt);
    QTest::newRow("payable") << RightId::Payables << std::function<void(const Finance::Context &)>(payable);
}

// Runs one routine twice for the same clerk, before and after the right is granted. The first call
// must be refused and change nothing, and the second must take effect.
void TestFinanceWindows::rightsAreCheckedByTheRoutines()
{
    QFETCH(int, right);
    QFETCH(std::function<void(const Finance::Context &)>, routine);
    const int bank = makeAccount(u"工行"_s, "10", QDate(2026, 1, 1));
    Finance::ParentRecord r;
    // One record serves for both the receivable and the payable, giving the receipt and payable
    // routines something to work on.
    r.happenDate = r.dueDate = QDate(2026, 1, 1);
    r.partyId = 1;
    r.should = Money::parse(u"50"_s);
    r.real = Money::parse(u"0"_s);
    r.accountId = bank;
    Finance::saveReceivable(db(), {}, r);
    Finance::savePayable(db(), {}, r);

    // A clerk whose one role grants some other right.
    runBound(db(), u"Insert Into UserInfo (UserName, LoginName, UserType, IsValid) Values ('李四', 'li', 1, 1)"_s);
    const int clerk = queryScalar(db(), u"Select Max(UserID) From UserInfo"_s).toInt();
    runBound(db(), u"Insert Into RoleInfo (RoleName) Values ('出纳')"_s);
    const int role = queryScalar(db(), u"Select Max(RoleID) From RoleInfo"_s).toInt();
    runBound(db(), u"Insert Into UserRole (UserID, RoleID) Values (:u, :r)"_s, {{u":u"_s, clerk}, {u":r"_s, role}});
    // The clerk does hold a role with a right, so a refusal shows that the particular right is
    // looked for and not merely whether the user has a role.
    runBound(db(), u"Insert Into RoleRight (RoleID, RightID) Values (:r, :right)"_s,
             {{u":r"_s, role}, {u":right"_s, RightId::StockIn}});
    // The administrator stays logged in. The clerk is named in the context alone, so a routine
    // that asked currentUser() instead would not refuse.
    Finance::Context context;
    context.userId = clerk;
    context.userType = 1;

    // Holds a figure for each routine in the table: a new account, journal entry, receipt or
    // category changes a count, and examining a payable changes the number with ExamState 1.
    const auto snapshot = [] {
        return QStringList{QString::number(count(u"Select Count(*) From Account"_s)),
                           QString::number(count(u"Select Count(*) From Balance"_s)),
                           QString::number(count(u"Select Count(*) From ReceiveReg"_s)),
                           QString::number(count(u"Select Count(*) From BalanceType"_s)),
                           QString::number(count(u"Select Count(*) From AccountPayable Where ExamState = 1"_s))};
    };
    // Taken after the setup, so that the comparisons below measure the routine alone.
    const QStringList before = snapshot();
    // Stays empty if nothing is thrown, and then the comparison with the expected message fails.
    QString refusal;
    try {
        routine(context);
    } catch (const Refusal &r) {
        refusal = r.message();
    }
    QCOMPARE(refusal, u"您没有该功能的使用权限!"_s);
    QCOMPARE(snapshot(), before);

    // Granted, the same call goes through.
    runBound(db(), u"Insert Into RoleRight (RoleID, RightID) Values (:r, :right)"_s, {{u":r"_s, role}, {u":right"_s, right}});
    // The context is the one that was refused, so the new right has to be seen at the time of the
    // call.
    routine(context);
    QVERIFY(snapshot() != before);
}

// The editor takes its user from currentUser(), so the clerk is logged in globally here, with no
// role at all. The save must end as a message, without an exception leaving save().
void TestFinanceWindows::rightRefusalShownInEditor()
{
    MessageLog log;
    runBound(db(), u"Insert Into UserInfo (UserName, LoginName, UserType, IsValid) Values ('李四', 'li', 1, 1)"_s);
    currentUser().CurrentUserID = queryScalar(db(), u"Select Max(UserID) From UserInfo"_s).toInt();
    currentUser().CurrentUserType = 1;
    FmAccountEdit add(0);
    // With a name given, the check for an empty name passes and the save gets as far as the right.
    setText(add, u"AccountName"_s, u"现金"_s);
    QVERIFY(!add.save());
    QCOMPARE(log.texts(), QStringList{u"您没有该功能的使用权限!"_s});
    QCOMPARE(count(u"Select Count(*) From Account"_s), 0);
}

// Adds, renames, moves and deletes a category through the dialog's tree, then tries the limits on
// a built-in category. It works with whatever income categories the fresh database already has.
void TestFinanceWindows::categories()
{
    MessageLog log;
    Fm_BalanceType dialog;
    QTreeWidget *tree = dialog.tree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), u"收入"_s);
    // Kept as a starting figure, so the test does not depend on how many categories a new database
    // contains.
    const int incomeBefore = tree->topLevelItem(0)->childCount();

    // Added under the income root, renamed and saved.
    dialog.selectNode(-1);
    dialog.addCategory();
    QCOMPARE(tree->topLevelItem(0)->childCount(), incomeBefore + 1);
    // The new category becomes the current one, so its key and its preset name can be read without
    // selecting it.
    const int added = dialog.currentId();
    QCOMPARE(dialog.nameBox()->text(), u"新增分类"_s);
    dialog.nameBox()->setText(u"利息收入"_s);
    dialog.saveCategory();
    QCOMPARE(queryScalar(db(), u"Select BalanceTypeName From BalanceType Where BalanceTypeID = :id"_s, {{u":id"_s, added}}).toString(),
             u"利息收入"_s);

    // Moved up: it swaps places with the sibling before it.
    dialog.moveCategory(-1);
    // New categories go to the end. With three already there, the added one sits at index 3 and
    // moves to 2, so at least one sibling must exist beforehand.
    QCOMPARE(tree->topLevelItem(0)->indexOfChild(tree->currentItem()), incomeBefore - 1);

    // A system category keeps its name; one in use cannot be deleted.
    const int opening = Finance::GetBalanceTypeID(db(), u"初始余额"_s);
    dialog.selectNode(opening);
    QVERIFY(dialog.nameBox()->isReadOnly());
    // The account's opening entry is filed under this category, and that is what makes it count as
    // in use.
    makeAccount(u"工行"_s, "5", QDate(2026, 1, 1));
    log.shown.clear();
    dialog.deleteCategory();
    QCOMPARE(log.texts(), (QStringList{u"您确认要删除当前分类吗?"_s, u"该收支分类在收支管理中已被使用,不能被删除!"_s}));
    dialog.selectNode(added);
    dialog.deleteCategory();
    // Counted by the new name, so the result also relies on the earlier rename having been stored.
    QCOMPARE(count(u"Select Count(*) From BalanceType Where BalanceTypeName = '利息收入'"_s), 0);
}

// Supplies main() with an application object, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFinanceWindows)
#include "tst_financewindows.moc"
