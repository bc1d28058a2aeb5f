// Shows the money windows over a small SQLite database with a few months of entries and
// saves each as a PNG into the folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/journal.h"
#include "client/data/finance/receivables.h"
#include "client/data/masterdata/contacts.h"
#include "client/finance/accountdetailwindow.h"
#include "client/finance/accountwindow.h"
#include "client/finance/debtwindow.h"
#include "client/finance/fm_accounttransfer.h"
#include "client/finance/fm_balanceedit.h"
#include "client/finance/fm_balancetype.h"
#include "client/finance/fm_debtedit.h"
#include "client/finance/fm_moneyreg.h"
#include "client/finance/fmaccountedit.h"
#include "client/finance/journalwindow.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/engine/reportrequests.h"
#include "tests/support/screenshots.h"

#include <QImage>
#include <QPainter>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

namespace {
// The journal with its built-in print layout in reach, to draw the first printed page.
class PrintedJournal : public JournalWindow
{
public:
    using JournalWindow::builtInLayout;
};

// Paints the first page of the journal's print layout into an image. The journal must already have
// loaded its entries, because both the field names and the rows come from its model.
void shootPrint(const QSqlDatabase &db, PrintedJournal &journal, const QString &name)
{
    PrintRequest request;
    request.kindName = u"收支明细"_s;
    request.builtIn = journal.builtInLayout();
    request.model = journal.model();
    // The names follow the column order of the model, so name i belongs to column i.
    for (int i = 0; i < journal.model()->record().count(); ++i)
        request.fieldNames << journal.model()->record().fieldName(i);
    const auto renderer = ReportPrinting::prepare(db, request);
    // The layout is measured in millimetres. At 4 pixels each, a page 210 mm wide becomes 840
    // pixels, and the same factor goes to paintPage() so that drawing and image agree.
    const double pxPerMm = 4;
    QImage page(int(request.builtIn.pageWidth * pxPerMm), int(request.builtIn.pageHeight * pxPerMm), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the paper has to be painted first.
    page.fill(Qt::white);
    QPainter painter(&page);
    renderer->paintPage(painter, 0, pxPerMm);
    // Ends the drawing before the image is saved.
    painter.end();
    page.save(ScreenShots::shotPath(name));
}

// Creates one account and returns its id for the entries that follow. An empty bank name marks it
// as cash, which also decides the deposit type and the remark.
int account(const QSqlDatabase &db, const QString &name, const QString &number, const QString &bank, const char *opening,
            const QDate &start)
{
    Finance::AccountRecord a;
    a.accountName = name;
    a.account = number;
    a.bankName = bank;
    a.moneyType = u"人民币"_s;
    a.depositType = bank.isEmpty() ? u"现金"_s : u"活期"_s;
    a.accountOwner = u"王明"_s;
    a.startDate = start;
    a.money = Money::parse(QString::fromLatin1(opening));
    a.remark = bank.isEmpty() ? u"门店备用金"_s : QString();
    return Finance::createAccount(db, {}, a);
}
} // namespace

int main(int argc, char **argv)
{
    // Declared before the windows, so it is destroyed after them.
    ScreenShots::Session session(argc, argv, u"/tmp/finance-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    // The user id set below is 1, which fits this row as long as the table was empty before.
    runBound(db, u"Insert Into UserInfo (UserName, LoginName, UserType, IsValid) Values ('王明', 'admin', 0, 1)"_s);
    // There is no login here, so the shared user state is filled by hand before any record is
    // saved or window opened.
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserName = u"王明"_s;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;

    // A few months of a small shop's money.
    const QDate today = QDate::currentDate();
    // The first day of the month three months back: on 20 May this is 1 February. The four passes
    // of the loop below then end in the current month.
    const QDate start = QDate(today.year(), today.month(), 1).addMonths(-3);
    const int bank = account(db, u"工行基本户"_s, u"6222 0200 1234 5678"_s, u"中国工商银行"_s, "50000", start);
    const int cash = account(db, u"现金"_s, {}, {}, "3000", start);
    // The id is dropped because no later entry uses this account; it is there to fill the account
    // list.
    account(db, u"建行一般户"_s, u"6217 0000 8888 1234"_s, u"中国建设银行"_s, "12000", start.addDays(10));
    // Type 1 goes with sales money coming in and type 2 with rent, utilities and wages. The
    // category is looked up by name, so the names used below have to exist in the database.
    const auto entry = [&](int type, const QString &category, const char *amount, int acc, const QDate &date,
                           const QString &title, const QString &owner) {
        Finance::JournalEntry e;
        e.type = type;
        e.balanceTypeId = Finance::GetBalanceTypeID(db, category);
        e.money = Money::parse(QString::fromLatin1(amount));
        e.accountId = acc;
        e.date = date;
        e.title = title;
        e.owner = owner;
        Finance::addEntry(db, {}, e);
    };
    // Offsets count from the first of the month, so addDays(2) is the 3rd and addDays(15) the
    // 16th.
    for (int m = 0; m < 4; ++m) {
        const QDate month = start.addMonths(m);
        entry(2, u"日常费用"_s, "4500", bank, month.addDays(2), u"门店房租"_s, u"王明"_s);
        entry(1, u"销售回款"_s, "12860.5", bank, month.addDays(8), u"华强电子货款"_s, u"李会计"_s);
        entry(2, u"日常费用"_s, "632.8", cash, month.addDays(15), u"水电费"_s, u"张三"_s);
        // Wages fall on the 21st, but not later than today: on the 10th of the current month the
        // entry is dated the 10th.
        entry(2, u"工资支出"_s, "8600", bank, month.addDays(20).isValid() && month.addDays(20) <= today ? month.addDays(20) : today,
              u"员工工资"_s, u"李会计"_s);
    }
    // Moves 2000 between the two accounts that hold the entries, so a transfer shows up in both.
    Finance::TransferRecord t;
    t.sourceAccount = bank;
    t.destAccount = cash;
    t.transferDate = today.addDays(-2);
    t.money = Money::parse(u"2000"_s);
    t.transferMan = u"王明"_s;
    Finance::transfer(db, {}, t);

    // The parties are saved first because the debts below refer to them by id. Customer and
    // provider both use the field CustomerName.
    const int customer = Contacts::saveContact(db, Contacts::Customer, 0, {{u"CustomerName"_s, u"华强电子有限公司"_s}}, false);
    const int provider = Contacts::saveContact(db, Contacts::Provider, 0, {{u"CustomerName"_s, u"宏达五金批发部"_s}}, false);
    int receivable = 0;
    // The debts arise 40, 28 and 16 days ago and fall due 30 days later, so the first is 10 days
    // overdue while the others are due in 2 and 14 days. The amounts are 5800, 7150 and 8500, and
    // the first has 1000 already settled.
    for (int i = 0; i < 3; ++i) {
        Finance::ParentRecord r;
        r.happenDate = today.addDays(-40 + i * 12);
        r.dueDate = r.happenDate.addDays(30);
        r.partyId = customer;
        r.billNo = u"CK-02-%1-00000%2"_s.arg(r.happenDate.toString(u"yyyyMMdd"_s)).arg(i + 1);
        r.should = Money::parse(QString::number(5800 + i * 1350));
        r.real = Money::parse(i == 0 ? u"1000"_s : u"0"_s);
        r.accountId = bank;
        r.manager = u"张三"_s;
        r.remark = i == 1 ? u"月结"_s : QString();
        // Overwritten in each pass, so after the loop it is the id of the last receivable, the one
        // of 8500.
        receivable = Finance::saveReceivable(db, {}, r);
        // The same record is used again for the payable; only the party and the bill number
        // change, while dates, amounts and remark stay.
        r.partyId = provider;
        r.billNo = u"RK-01-%1-00000%2"_s.arg(r.happenDate.toString(u"yyyyMMdd"_s)).arg(i + 1);
        Finance::savePayable(db, {}, r);
    }
    // A part payment of 3000 against the 8500 owed, so that receivable is neither untouched nor
    // settled in the pictures.
    Finance::Registration reg;
    reg.parentId = receivable;
    reg.regDate = today.addDays(-1);
    reg.accountId = bank;
    reg.money = Money::parse(u"3000"_s);
    reg.person = u"华强财务"_s;
    reg.remark = u"电汇"_s;
    Finance::registerReceipt(db, {}, reg);

    // The windows are opened only after all records are saved, so each one shows the complete
    // data.
    AccountWindow accounts;
    accounts.resize(1200, 520);
    shoot(&accounts, u"accounts.png"_s);
    FmAccountEdit accountEdit(bank);
    shoot(&accountEdit, u"account-edit.png"_s);
    Fm_AccountTransfer transfer;
    shoot(&transfer, u"transfer.png"_s);
    AccountDetailWindow statement(bank, u"工行基本户"_s);
    shoot(&statement, u"account-detail.png"_s);
    PrintedJournal journal;
    // The entries span four calendar months, so the period is widened before the picture, the
    // print and currentKey() make use of the list.
    journal.applyPeriod(Period::All);
    journal.resize(1200, 600);
    shoot(&journal, u"journal.png"_s);
    shootPrint(db, journal, u"journal-print.png"_s);
    // Opens the entry that is current in the journal window, so this has to come after the journal
    // has been filled.
    Fm_BalanceEdit entryEdit(0, journal.currentKey());
    shoot(&entryEdit, u"journal-entry.png"_s);
    Fm_BalanceType categories;
    shoot(&categories, u"categories.png"_s);
    // The same window is shot twice: first as it opens, then with this category selected.
    categories.selectNode(Finance::GetBalanceTypeID(db, u"销售回款"_s));
    shoot(&categories, u"category-edit.png"_s);
    DebtWindow receivables(DebtSide::Receivable);
    receivables.resize(1200, 620);
    // Selects the receivable that has the registered receipt.
    receivables.selectKey(receivable);
    shoot(&receivables, u"receivables.png"_s);
    DebtWindow payables(DebtSide::Payable);
    payables.resize(1200, 620);
    shoot(&payables, u"payables.png"_s);
    Fm_DebtEdit receivableEdit(DebtSide::Receivable, receivable);
    shoot(&receivableEdit, u"receivable-edit.png"_s);
    // Takes 0 in place of a record id, unlike the dialog above, which opens a saved receivable.
    Fm_DebtEdit payableEdit(DebtSide::Payable, 0);
    shoot(&payableEdit, u"payable-edit.png"_s);
    Fm_MoneyReg receipt(DebtSide::Receivable, receivable, 0, bank);
    shoot(&receipt, u"receipt.png"_s);
    // The ids returned by savePayable() were not kept, so this relies on the first payable in the
    // new database having id 1.
    Fm_MoneyReg payment(DebtSide::Payable, 1, 0, bank);
    shoot(&payment, u"payment.png"_s);
    return 0;
}
