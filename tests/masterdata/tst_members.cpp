/*
 * Qt Test cases that drive the member and points windows directly and compare what they show with
 * what the database holds. Each test function starts on a fresh database, creates its customers
 * and opening points, opens a window, works its fields or toolbar commands, and then reads the
 * balance back with SQL. The database connection and the current user are shared global state:
 * init() sets both up and cleanup() closes the connection. A MessageLog on the stack collects the
 * messages shown, so refusals can be checked by their exact texts and order.
 */
#include "client/data/db/sqlrun.h"
#include "client/data/masterdata/contacts.h"
#include "client/data/points/points.h"
#include "client/members/customerdetailwindow.h"
#include "client/members/fm_memberedit.h"
#include "client/members/fm_scoreconsume.h"
#include "client/members/memberwindow.h"
#include "client/members/scorechangewindow.h"
#include "client/members/scoreconsumedetailwindow.h"
#include "client/shell/grid/datagrid.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlDatabase db() { return Database::connection(); }

int customer(const QString &name, const QString &mobile = {}, const QString &phone = {}, const QString &address = {})
{
    return Contacts::saveContact(db(), Contacts::Customer, 1,
                                 {{u"CustomerName"_s, name}, {u"MobilePhone"_s, mobile}, {u"ContactPhone"_s, phone},
                                  {u"Address"_s, address}},
                                 false);
}

// Runs the first toolbar command whose text matches exactly, so the mnemonic belongs to the
// argument, as in 删除(&D). QFAIL returns from this helper only: the calling test is marked as
// failed but carries on with its next line.
void trigger(ListWindow &window, const QString &text)
{
    for (QAction *action : window.toolBar()->actions())
        if (action->text() == text) {
            action->trigger();
            return;
        }
    QFAIL(qPrintable(u"no command "_s + text));
}

// Takes the customer's ID, not the member's, and reads the stored balance instead of a value held
// by a window.
int scoreSum(int customerId)
{
    return queryScalar(db(), u"Select ScoreSum From MemberInfo Where CustomerID = :c"_s, {{u":c"_s, customerId}}).toInt();
}

} // namespace

// Qt Test runs the slots in the order declared, with init() and cleanup() around each test
// function, so no test may build on rows left by another.
class TestMembers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void memberDialogSavesAndRefuses();
    void memberListFiltersAndClears();
    void consumptionDialog();
    void historyAndPurchaseDetails();
};

void TestMembers::initTestCase()
{
    ShellTest::isolateSettings();
}

// A failure here makes Qt Test skip the test function, so no window is opened without its
// database.
void TestMembers::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    currentUser().CurrentUserID = 1;
}

void TestMembers::cleanup()
{
    Database::close();
}

void TestMembers::memberDialogSavesAndRefuses()
{
    const int zhang = customer(u"张三"_s, {}, u"010-1234"_s, u"北京"_s);
    MessageLog log;
    // Member ID 0 opens the dialog for a new member; after a successful save, memberId() gives the
    // ID used further down to edit the same one.
    Fm_MemberEdit dialog(0);
    QVERIFY(!dialog.save());
    // Choosing the customer brings its telephone (the office one without a mobile) and address.
    dialog.customerBox()->setCurrentIndex(dialog.customerBox()->findData(zhang));
    // QComboBox emits activated() only for a choice made by the user, so setCurrentIndex() alone
    // would not bring in the telephone and address.
    Q_EMIT dialog.customerBox()->activated(dialog.customerBox()->currentIndex());
    QCOMPARE(dialog.fieldValues().value(u"ContractPhone"_s).toString(), u"010-1234"_s);
    QCOMPARE(dialog.fieldValues().value(u"Address"_s).toString(), u"北京"_s);
    qobject_cast<QLineEdit *>(dialog.fieldWidget(u"InitScore"_s))->setText(u"25"_s);
    QVERIFY(dialog.save());
    QCOMPARE(scoreSum(zhang), 25);

    Fm_MemberEdit again(0);
    again.customerBox()->setCurrentIndex(again.customerBox()->findData(zhang));
    QVERIFY(!again.save());
    // Exactly two texts: the save without a customer and the duplicate one. The successful save
    // between them adds none.
    QCOMPARE(log.texts(), (QStringList{u"请选择客户!"_s, u"该客户的会员信息已经存在,不能再添加些客户的会员信息!"_s}));

    // Editing the opening points corrects the opening row instead of adding one.
    Fm_MemberEdit edit(dialog.memberId());
    QCOMPARE(edit.fieldValues().value(u"InitScore"_s).toString(), u"25"_s);
    qobject_cast<QLineEdit *>(edit.fieldWidget(u"InitScore"_s))->setText(u"40"_s);
    QVERIFY(edit.save());
    QCOMPARE(scoreSum(zhang), 40);
    QCOMPARE(queryScalar(db(), u"Select Count(*) From ScoreHistory Where ChangeType = 1"_s).toInt(), 1);
}

void TestMembers::memberListFiltersAndClears()
{
    const Finance::Context ctx{1, QDate(2026, 3, 1)};
    const int zhang = customer(u"张三"_s);
    const int li = customer(u"李四'"_s);
    Points::saveMember(db(), ctx, {zhang, u"110101"_s, u"139"_s, u"北京"_s, {}, 30});
    Points::saveMember(db(), ctx, {li, u"310101"_s, u"138"_s, u"上海"_s, {}, 12});
    customer(u"王五"_s); // no member

    MemberWindow window;
    window.show();
    // Three customers exist but only two have a member row, so 王五 must not be listed.
    QCOMPARE(window.model()->rowCount(), 2);
    QCOMPARE(window.grid()->currentValue(u"CustomerName"_s).toString(), u"张三"_s);
    // Each filter box narrows the list; a quote is only text.
    const QList<QPair<QString, int>> filters{{u"李四'"_s, 1}, {u"三"_s, 1}, {u"赵"_s, 0}};
    QLineEdit *name = window.nameFilter();
    for (const auto &[typed, rows] : filters) {
        name->setText(typed);
        window.reload();
        QCOMPARE(window.model()->rowCount(), rows);
    }
    name->clear();
    window.reload();

    MessageLog log;
    // The first run answers no to the confirmation and must leave the 30 points alone; the second
    // answers yes and clears every member.
    log.answer = false;
    trigger(window, u"积分清零"_s);
    QCOMPARE(scoreSum(zhang), 30);
    log.answer = true;
    trigger(window, u"积分清零"_s);
    QCOMPARE(log.texts().constFirst(), u"执行此操作,会将所有用户的可用积分清零,确认执行吗?"_s);
    QCOMPARE(scoreSum(zhang), 0);
    QCOMPARE(scoreSum(li), 0);
    // Lets pending events run before the grid's current value is read.
    QCoreApplication::processEvents();
    QCOMPARE(window.grid()->currentValue(u"ScoreSum"_s).toInt(), 0);

    // Column 0 of the model holds the key, so this makes the second row current before it is
    // deleted.
    window.selectKey(window.model()->index(1, 0).data().toInt());
    const int keep = window.currentKey();
    trigger(window, u"删除(&D)"_s);
    QCOMPARE(window.model()->rowCount(), 1);
    QVERIFY(window.currentKey() != keep);
    QVERIFY(queryScalar(db(), u"Select Count(*) From ScoreHistory"_s).toInt() > 0); // the history stays
}

void TestMembers::consumptionDialog()
{
    const int zhang = customer(u"张三"_s);
    const int memberId = Points::saveMember(db(), {1, QDate::currentDate()}, {zhang, {}, {}, {}, {}, 50});
    MessageLog log;
    Fm_ScoreConsume dialog(memberId);
    // Relies on the customer's name being the first line edit that the child search finds.
    QCOMPARE(dialog.findChildren<QLineEdit *>().constFirst()->text(), u"张三"_s);
    auto *score = qobject_cast<QLineEdit *>(dialog.fieldWidget(u"ConsumeScore"_s));
    // Three refusals in turn: an empty field, 51 against a balance of 50, and 0. Each must give
    // its own message, and together they must leave no ScoreConsume row.
    QVERIFY(!dialog.save());
    score->setText(u"51"_s);
    QVERIFY(!dialog.save());
    score->setText(u"0"_s);
    QVERIFY(!dialog.save());
    QCOMPARE(log.texts(), (QStringList{u"请输入消费积分"_s, u"消费积分大于了该用户的可用积分,请重新输入!"_s,
                                       u"消费积分必须大于0,请重新输入!"_s}));
    QCOMPARE(queryScalar(db(), u"Select Count(*) From ScoreConsume"_s).toInt(), 0);
    // Spending exactly the balance is allowed: 50 of 50 leaves 0.
    score->setText(u"50"_s);
    qobject_cast<QLineEdit *>(dialog.fieldWidget(u"Aword"_s))->setText(u"保温杯"_s);
    QVERIFY(dialog.save());
    QCOMPARE(scoreSum(zhang), 0);
    // The history text is a fixed prefix followed by what was typed in the Aword field.
    QCOMPARE(QueryScalarText(db(), u"Select Source From ScoreHistory Where ChangeType = 4"_s), u"兑换礼品：保温杯"_s);

    // The list of gift exchanges names the member's customer.
    ScoreConsumeDetailWindow exchanges;
    exchanges.show();
    QCOMPARE(exchanges.model()->rowCount(), 1);
    QCOMPARE(exchanges.grid()->currentValue(u"CustomerName"_s).toString(), u"张三"_s);
    QCOMPARE(exchanges.grid()->currentValue(u"ConsumeScore"_s).toInt(), 50);
}

void TestMembers::historyAndPurchaseDetails()
{
    const int zhang = customer(u"张三"_s);
    const int memberId = Points::saveMember(db(), {1, QDate::currentDate()}, {zhang, {}, {}, {}, {}, 10});
    runBound(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, IsScoreGood) Values ('钢笔', 'GB01', 0)"_s);
    const int pen = queryScalar(db(), u"Select Max(GoodsID) From GoodsInfo"_s).toInt();
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, CustomerID, ShipmentDate, Rebate) "
                   "Values ('CK-1', :c, '2026-03-02 00:00:00.000', 80)"_s, {{u":c"_s, zhang}});
    // The database is fresh, so the highest ID is that of the bill just inserted.
    const int bill = queryScalar(db(), u"Select Max(ShipmentBillID) From ShipmentBill"_s).toInt();
    for (double amount : {3.0, 1.0})
        runBound(db(), u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) Values (:b, :g, :a, 12.5)"_s,
                 {{u":b"_s, bill}, {u":g"_s, pen}, {u":a"_s, amount}});
    // A gift exchange keeps its ConsumeID in DetailID: it must not pair with a sale line.
    Points::consume(db(), {1, QDate::currentDate()}, {memberId, 4, {}, u"雨伞"_s, {}});

    Fm_CustomerDetail detail(zhang);
    QCOMPARE(detail.countedGrid()->gridModel()->rowCount(), 0);
    DataGrid *uncounted = detail.uncountedGrid();
    QCOMPARE(uncounted->gridModel()->rowCount(), 2);
    // floor(3 × 12.5 × 80 / 100) = 30, floor(1 × 12.5 × 80 / 100) = 10
    QCOMPARE(uncounted->footerText(u"Score"_s), u"40"_s);
    // Row 0 is the line of three pens, worth 30 points. Ticking only marks it; addTicked() then
    // books the points and moves the line to the counted grid, giving 10 - 4 + 30 = 36.
    Fm_CustomerDetail::setTicked(uncounted, 0, true);
    detail.addTicked();
    QCOMPARE(scoreSum(zhang), 10 - 4 + 30);
    QCOMPARE(detail.countedGrid()->gridModel()->rowCount(), 1);
    QCOMPARE(uncounted->gridModel()->rowCount(), 1);
    Fm_CustomerDetail::setTicked(detail.countedGrid(), 0, true);
    // The way back: the line returns to the uncounted grid and the balance drops from 36 to 6.
    detail.removeTicked();
    QCOMPARE(scoreSum(zhang), 6);
    QCOMPARE(uncounted->gridModel()->rowCount(), 2);

    // The history of the customer, oldest first, with its sum.
    ScoreChangeWindow history(zhang);
    history.show();
    // Only the opening points and the gift exchange remain, 10 - 4 = 6. The sale line that was
    // counted and then removed leaves no row in this list.
    QCOMPARE(history.model()->rowCount(), 2);
    QCOMPARE(history.grid()->footerText(u"Score"_s), u"6"_s);
    QCOMPARE(history.grid()->currentValue(u"Source"_s).toString(), u"初始积分"_s);
    // Dates read back as text (SQLite) or timestamps (PostgreSQL) show alike.
    const GridModel *shown = history.grid()->gridModel();
    QCOMPARE(shown->index(0, shown->gridColumnOfField(u"ChangeDate"_s)).data().toString(),
             QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}

// The class is declared in this .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestMembers)
#include "tst_members.moc"
