/*
 * Tests the master data of the program (storages, departments, the company record, contacts and
 * their groups) through both the database routines and the windows built on them. A test usually
 * writes rows with the helpers or raw SQL, calls one routine or presses one window action, then
 * checks the refusal text, the logged messages or the row counts. The shared state is the
 * connection returned by db(): init() prepares a fresh database before a test and cleanup() closes
 * it, so tests don't depend on one another's rows. Modal pickers and viewers are driven by timers
 * armed before the blocking call.
 */
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/masterdata/contactexchange.h"
#include "client/data/masterdata/contacts.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/masterdata/contactwindow.h"
#include "client/masterdata/deptwindow.h"
#include "client/masterdata/fm_companyinfo.h"
#include "client/masterdata/fm_customeredit.h"
#include "client/masterdata/fm_exportaddress.h"
#include "client/masterdata/fm_mapfield.h"
#include "client/data/spreadsheet/sheetreader.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/masterdata/fm_deptinfo.h"
#include "client/masterdata/fm_storageinfo.h"
#include "client/masterdata/storagewindow.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/tabletree.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QStringEncoder>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

// Qt Test finds its work through the private slots, so a new test has to be declared in that
// section to run. initTestCase(), init() and cleanup() are framework hooks, and a slot ending in
// _data supplies the rows for the slot of the same name.
class TestMasterData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void storageDeletedOnlyWhenUnused();
    void departmentDeletedOnlyWhenUnused();
    void storageWindowAddsEditsAndRefuses();
    void departmentEditorSaveAndAdd();
    void pickDepartment();
    void companyWindow();
    void contactsDeletedOnlyWhenUnused();
    void renameLeavesDepartmentBills();
    void customerIdByNameTakesLowestId();
    void memberFlagsFollowMembers();
    void groupRules();
    void webAndMailAddresses_data();
    void webAndMailAddresses();
    void contactWindowListsAndSearches();
    void vcardsRead_data();
    void vcardsRead();
    void brokenVCardImportsNothing();
    void vcardsRoundTrip();
    void importIsOneTransaction();
    void contactFilesOutAndIn();
    void contactPickerAndEditor();

private:
    static QSqlDatabase db() { return Database::connection(); }
    // An empty result or a NULL converts to 0, so an expected 0 also matches a query that found no
    // value. The checks on Count(*) don't suffer from this, as that always yields a number.
    static int count(const QString &sql, const QVariantMap &values = {}) { return queryScalar(db(), sql, values).toInt(); }
    // Turns a thrown Refusal into its text so that it can be compared. An empty string means the
    // routine returned normally; an exception of another type passes through and fails the test.
    static QString refusalOf(const std::function<void()> &routine)
    {
        try {
            routine();
        } catch (const Refusal &refusal) {
            return refusal.message();
        }
        return {};
    }
    // The leading 0 is the id of a record not yet stored; the save returns the id it was given,
    // which the tests use for their later lookups.
    static int addStorage(const QString &name)
    {
        return MasterRecords::saveStorage(db(), {0, name, {}, {}});
    }
    static int addDept(const QString &name)
    {
        return MasterRecords::saveDepartment(db(), {0, name, {}, {}, {}});
    }
    // Puts the contact in group 1 without creating such a group. The tests using this helper look
    // contacts up by id, name or flag, so the group doesn't matter to them; tests that list by
    // group create one and call saveContact themselves.
    static int addContact(int kind, const QString &name)
    {
        return Contacts::saveContact(db(), kind, 1, {{u"CustomerName"_s, name}}, false);
    }
};

void TestMasterData::initTestCase()
{
    ShellTest::isolateSettings();
}

// Runs before each data row as well as before each plain test, so the rows of a data-driven test
// get a new database too. When the check fails, Qt Test skips the test function, and the error
// text says why the database could not be prepared.
void TestMasterData::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
}

void TestMasterData::cleanup()
{
    Database::close();
}

// Takes the places that refer to a storage one at a time, with a new storage for each, so that the
// row inserted in one round can't be what blocks the deletion in the next. The inserts differ but
// all bind just :id, which lets one loop body serve them.
void TestMasterData::storageDeletedOnlyWhenUnused()
{
    // One storage per thing that can hold on to it; each refuses, naming that thing.
    const QList<QPair<QString, QString>> uses = {
        {u"库存批次"_s, u"Insert Into GoodsStockDetail (GoodsID, StorageID) Values (1, :id)"_s},
        {u"库存"_s, u"Insert Into GoodsStock (GoodsID, StorageID) Values (1, :id)"_s},
        {u"期初库存"_s, u"Insert Into StockInit (GoodsID, StorageID) Values (1, :id)"_s},
        {u"入库单"_s, u"Insert Into StockDetail (StockBillID, GoodsID, StorageID) Values (1, 1, :id)"_s},
        {u"出库单"_s, u"Insert Into ShipmentBill (ShipmentBillCode, StorageID) Values ('C1', :id)"_s},
        {u"库存调拨单"_s, u"Insert Into GoodsMove (MoveCode, DestStorageID) Values ('M1', :id)"_s},
        {u"库存盘点单"_s, u"Insert Into StockCheckDetail (GoodsID, StorageID) Values (1, :id)"_s},
    };
    for (const auto &[use, insert] : uses) {
        const int id = addStorage(use + u"库"_s);
        runBound(db(), insert, {{u":id"_s, id}});
        const QString message = refusalOf([id] { MasterRecords::deleteStorage(db(), id); });
        QVERIFY2(message.contains(use) && message.contains(u"不能被删除"_s), qPrintable(message));
        // A refusal has to leave the row in place, so the message alone is not enough.
        QCOMPARE(count(u"Select Count(*) From StorageInfo Where StorageID=:id"_s, {{u":id"_s, id}}), 1);
    }
    const int unused = addStorage(u"空库"_s);
    // Called without refusalOf, so an unexpected Refusal escapes and fails the test.
    MasterRecords::deleteStorage(db(), unused);
    QCOMPARE(count(u"Select Count(*) From StorageInfo Where StorageID=:id"_s, {{u":id"_s, unused}}), 0);
}

// Bills have no column of their own for departments: with type 3, StockBill.ProviderID and
// ShipmentBill.CustomerID hold a department id, while with other types they hold a contact id. The
// check before deletion must therefore look at the type together with the number.
void TestMasterData::departmentDeletedOnlyWhenUnused()
{
    const int staffed = addDept(u"仓储部"_s);
    // IsValid is 0 here, and the user still holds on to the department.
    runBound(db(), u"Insert Into UserInfo (UserName, DeptID, IsValid) Values ('甲', :id, 0)"_s, {{u":id"_s, staffed}});
    QVERIFY(refusalOf([staffed] { MasterRecords::deleteDepartment(db(), staffed); }).contains(u"员工"_s));

    const int producing = addDept(u"生产部"_s);
    runBound(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, ProviderID) Values ('R1', 3, :id)"_s, {{u":id"_s, producing}});
    QVERIFY(refusalOf([producing] { MasterRecords::deleteDepartment(db(), producing); }).contains(u"入库单"_s));

    const int claiming = addDept(u"车间"_s);
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) Values ('C1', 3, :id)"_s, {{u":id"_s, claiming}});
    QVERIFY(refusalOf([claiming] { MasterRecords::deleteDepartment(db(), claiming); }).contains(u"出库单"_s));

    // Bills of other types name a customer whose number happens to equal the department's.
    const int free = addDept(u"行政部"_s);
    runBound(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, ProviderID) Values ('R2', 1, :id)"_s, {{u":id"_s, free}});
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) Values ('C2', 2, :id)"_s, {{u":id"_s, free}});
    MasterRecords::deleteDepartment(db(), free);
    // Four departments were added and one was deleted; the three refused ones remain.
    QCOMPARE(count(u"Select Count(*) From DeptInfo"_s), 3);
}

// Follows one storage through its window: a save without a name is refused, a save with one
// creates the row, a second editor opened on the new id changes it, and deletion fails until
// nothing refers to it.
void TestMasterData::storageWindowAddsEditsAndRefuses()
{
    MessageLog log;
    StorageWindow window;
    QCOMPARE(window.model()->rowCount(), 0);

    Fm_StorageInfo empty(0, &window);
    QVERIFY(!empty.save());
    QCOMPARE(log.texts(), QStringList{u"请输入库房名称!"_s});
    QCOMPARE(count(u"Select Count(*) From StorageInfo"_s), 0);

    Fm_StorageInfo add(0, &window);
    qobject_cast<QLineEdit *>(add.fieldWidget(u"StorageName"_s))->setText(u"北京仓"_s);
    qobject_cast<QLineEdit *>(add.fieldWidget(u"StorageCode"_s))->setText(u"BJ"_s);
    QVERIFY(add.save());
    // storageId() holds the new id once save() has succeeded, so this editor loads the stored row.
    // Reading the code back from it shows that both fields reached the database.
    Fm_StorageInfo edit(add.storageId(), &window);
    QCOMPARE(edit.fieldValues().value(u"StorageCode"_s).toString(), u"BJ"_s);
    qobject_cast<QLineEdit *>(edit.fieldWidget(u"StorageName"_s))->setText(u"北京一号仓"_s);
    QVERIFY(edit.save());
    QCOMPARE(MasterRecords::loadStorage(db(), add.storageId()).storageName, u"北京一号仓"_s);

    // Deleting from the window: the refusal names what holds the storage, and the row stays.
    runBound(db(), u"Insert Into GoodsStock (GoodsID, StorageID) Values (1, :id)"_s, {{u":id"_s, add.storageId()}});
    // The window was filled while the table was empty. It has to read the rows again before
    // selectKey() can find the new storage.
    window.reload();
    window.selectKey(add.storageId());
    // Drops the earlier message about the missing name, so that index 1 below is the refusal.
    log.shown.clear();
    window.deleteRecord();
    QCOMPARE(log.texts().size(), 2); // the question, then the refusal
    QVERIFY(log.texts().at(1).contains(u"库存"_s));
    QCOMPARE(window.model()->rowCount(), 1);
    runBound(db(), u"Delete From GoodsStock"_s);
    // No row is selected again here: the refused deletion must leave the selection as it was, and
    // with the stock row gone the same action now succeeds.
    window.deleteRecord();
    QCOMPARE(window.model()->rowCount(), 0);
}

// saveAndAdd() stores the record and turns the same editor back into an empty one. Two saves in a
// row must give two departments: if the editor kept the first id, 财务部 would overwrite 销售部 and the
// count would be 1. After a refused save nothing is stored.
void TestMasterData::departmentEditorSaveAndAdd()
{
    MessageLog log;
    Fm_DeptInfo editor(0);
    QVERIFY(!editor.saveAndAdd());
    QCOMPARE(log.texts(), QStringList{u"请输入部门名称!"_s});
    QCOMPARE(count(u"Select Count(*) From DeptInfo"_s), 0);

    auto *name = qobject_cast<QLineEdit *>(editor.fieldWidget(u"DeptName"_s));
    name->setText(u"销售部"_s);
    QVERIFY(editor.saveAndAdd());
    QVERIFY(name->text().isEmpty()); // ready for the next one
    name->setText(u"财务部"_s);
    QVERIFY(editor.saveAndAdd());
    QCOMPARE(count(u"Select Count(*) From DeptInfo"_s), 2);
    QCOMPARE(MasterRecords::loadDepartment(db(), editor.lastSavedId()).deptName, u"财务部"_s);
}

void TestMasterData::pickDepartment()
{
    // Presses the window's "选择(&S)" (or "退出(&X)") once it shows, after choosing a row.
    const auto pickWith = [](const QString &button, int key) {
        // PickDepartment() doesn't return until its window is closed, so the presses are queued
        // first and run from the event loop of that window.
        QTimer::singleShot(0, [button, key] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<DeptWindow *>(w);
                if (!window || !window->isVisible())
                    continue;
                if (key != 0)
                    window->selectKey(key);
                // Actions are matched by their full text, including the shortcut mark, so a
                // changed caption makes the press miss its button.
                for (QAction *action : window->toolBar()->actions())
                    if (action->text() == button)
                        action->trigger();
                // Without this close a press that chooses nothing would leave PickDepartment()
                // waiting forever. Closing makes it return -1, which is what the empty list is
                // expected to give.
                if (window->isVisible()) // the button did nothing
                    window->close();
            }
        });
        return PickDepartment();
    };
    QCOMPARE(pickWith(u"选择(&S)"_s, 0), -1); // an empty list gives nothing to choose
    addDept(u"销售部"_s);
    const int second = addDept(u"生产部"_s);
    QCOMPARE(pickWith(u"选择(&S)"_s, second), second);
    // Leaving through 退出 returns -1 even though a row was selected; the selection counts only with
    // 选择.
    QCOMPARE(pickWith(u"退出(&X)"_s, second), -1);
}

void TestMasterData::companyWindow()
{
    // Starts without a company record, so the first editor opens empty and the counts below show
    // exactly what the editors wrote.
    runBound(db(), u"Delete From CompanyInfo"_s);
    MessageLog log;
    {
        Fm_CompanyInfo cancelled;
        QVERIFY(cancelled.fieldValues().value(u"ShortName"_s).toString().isEmpty());
        // Opening and cancelling the editor must not create a row.
        cancelled.reject();
    }
    QCOMPARE(count(u"Select Count(*) From CompanyInfo"_s), 0);

    Fm_CompanyInfo company;
    QVERIFY(!company.save());
    QCOMPARE(log.texts(), QStringList{u"请输入公司简称!"_s});
    qobject_cast<QLineEdit *>(company.fieldWidget(u"ShortName"_s))->setText(u"岚溪贸易"_s);
    qobject_cast<QLineEdit *>(company.fieldWidget(u"ZipCode"_s))->setText(u"100080"_s);
    QVERIFY(company.save());
    QCOMPARE(currentUser().CompanyShortName, u"岚溪贸易"_s); // bills print it without a new login
    QCOMPARE(count(u"Select Count(*) From CompanyInfo"_s), 1);

    // With a record present the editor loads it and saves over it. Just the short name is changed
    // here, so the count stays at 1 and the zip code 100080 from the first save must still be
    // there.
    Fm_CompanyInfo again;
    qobject_cast<QLineEdit *>(again.fieldWidget(u"ShortName"_s))->setText(u"岚溪"_s);
    QVERIFY(again.save());
    QCOMPARE(count(u"Select Count(*) From CompanyInfo"_s), 1);
    QCOMPARE(MasterRecords::loadCompany(db())->zipCode, u"100080"_s);
    QCOMPARE(MasterRecords::loadCompany(db())->shortName, u"岚溪"_s);
}

// Checks the bills, accounts and membership that can refer to a contact. The message has to name
// the contact too, since deleteContacts() takes a list and the user must learn which entry stopped
// it.
void TestMasterData::contactsDeletedOnlyWhenUnused()
{
    const QList<QPair<QString, QString>> uses = {
        {u"入库单"_s, u"Insert Into StockBill (StockBillCode, StockTypeID, ProviderID) Values ('R1', 1, :id)"_s},
        {u"出库单"_s, u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) Values ('C1', 2, :id)"_s},
        {u"应收款"_s, u"Insert Into AccountReceivable (CustomerID) Values (:id)"_s},
        {u"应付款"_s, u"Insert Into AccountPayable (ProviderID) Values (:id)"_s},
        {u"会员"_s, u"Insert Into MemberInfo (CustomerID) Values (:id)"_s},
    };
    for (const auto &[use, insert] : uses) {
        const int id = addContact(Contacts::Customer, use + u"客户"_s);
        runBound(db(), insert, {{u":id"_s, id}});
        const QString message = refusalOf([id] { Contacts::deleteContacts(db(), {id}); });
        QVERIFY2(message.contains(use) && message.contains(use + u"客户"_s), qPrintable(message));
    }
    // A production bill's party with the same number is a department, not this provider.
    const int provider = addContact(Contacts::Provider, u"供货商甲"_s);
    runBound(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, ProviderID) Values ('R9', 3, :id)"_s, {{u":id"_s, provider}});
    // Picks up the contact from the last round of the loop, whose name was built as 会员 + 客户 and
    // which still has its MemberInfo row.
    const int used = count(u"Select CustomerID From CustomerInfo Where CustomerName='会员客户'"_s);
    // All or none: the used contact after the free one keeps both.
    QVERIFY(!refusalOf([&] { Contacts::deleteContacts(db(), {provider, used}); }).isEmpty());
    QCOMPARE(count(u"Select Count(*) From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, provider}}), 1);
    // On its own the provider can go, although a type 3 bill carries its number: in the loop above
    // a type 1 bill with the same column was enough to block.
    Contacts::deleteContacts(db(), {provider});
    QCOMPARE(count(u"Select Count(*) From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, provider}}), 0);
}

// Bills keep a copy of the party's name, and renaming a contact has to carry the new name into its
// bills. The match can't go by number alone: S1 has type 2 and belongs to the contact, S2 has type
// 3 and belongs to the department with the same id, so S2 keeps its name.
void TestMasterData::renameLeavesDepartmentBills()
{
    const int customer = addContact(Contacts::Customer, u"旧名"_s);
    const int dept = addDept(u"生产车间"_s);
    // Guards the premise of the test: with two different numbers the check on S2 would pass
    // without proving anything.
    QCOMPARE(dept, customer); // both first of their table: the same number
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID, CustomerName) Values ('S1', 2, :id, '旧名')"_s,
             {{u":id"_s, customer}});
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID, CustomerName) Values ('S2', 3, :id, '生产车间')"_s,
             {{u":id"_s, dept}});
    Contacts::saveContact(db(), Contacts::Customer, 1, {{u"CustomerID"_s, customer}, {u"CustomerName"_s, u"新名"_s}}, false);
    QCOMPARE(QueryScalarText(db(), u"Select CustomerName From ShipmentBill Where ShipmentBillCode='S1'"_s), u"新名"_s);
    QCOMPARE(QueryScalarText(db(), u"Select CustomerName From ShipmentBill Where ShipmentBillCode='S2'"_s), u"生产车间"_s);
    // A name made of blanks counts as empty and is refused, for an existing contact as well as for
    // a new one.
    QCOMPARE(refusalOf([customer] {
                 Contacts::saveContact(db(), Contacts::Customer, 1, {{u"CustomerID"_s, customer}, {u"CustomerName"_s, u"  "_s}}, false);
             }),
             u"客户名称不能为空,请输入!"_s);
}

// Names need not be unique. Ids 7 and 3 share one name and the lookup must give 3, whatever order
// the rows were written in; an unknown name gives 0. The quote in the name shows that it is
// matched as plain text.
void TestMasterData::customerIdByNameTakesLowestId()
{
    // Stored out of key order, so the lowest id is not the first row written.
    for (int id : {7, 3, 5})
        runBound(db(), u"Insert Into CustomerInfo (CustomerID, CustomerName, CustomerKind) Values (:id, :n, 2)"_s,
                 {{u":id"_s, id}, {u":n"_s, id == 5 ? u"别家"_s : u"同名 O'Neil"_s}});
    QCOMPARE(Contacts::GetCustomerIDByName(db(), u"同名 O'Neil"_s), 3);
    QCOMPARE(Contacts::GetCustomerIDByName(db(), u"别家"_s), 5);
    QCOMPARE(Contacts::GetCustomerIDByName(db(), u"没有"_s), 0);
}

void TestMasterData::memberFlagsFollowMembers()
{
    // The four contacts cover each combination of MemberInfo row and IsMember flag: member has the
    // row but no flag, flagged has the flag but no row, plain has neither and kept has both. The
    // refresh therefore has to change the first two, and afterwards member and kept carry the
    // flag.
    const int member = addContact(Contacts::Customer, u"会员甲"_s);
    const int flagged = addContact(Contacts::Customer, u"旧标记"_s);
    const int plain = addContact(Contacts::Customer, u"普通"_s);
    const int kept = addContact(Contacts::Customer, u"已标记会员"_s);
    runBound(db(), u"Insert Into MemberInfo (CustomerID) Values (:a)"_s, {{u":a"_s, member}});
    runBound(db(), u"Insert Into MemberInfo (CustomerID) Values (:a)"_s, {{u":a"_s, kept}});
    runBound(db(), u"Update CustomerInfo Set IsMember='1' Where CustomerID In (:a, :b)"_s, {{u":a"_s, flagged}, {u":b"_s, kept}});
    QCOMPARE(Contacts::refreshMemberFlags(db()), 2); // only the two whose flag was wrong
    QCOMPARE(Contacts::refreshMemberFlags(db()), 0);
    QCOMPARE(count(u"Select Count(*) From CustomerInfo Where IsMember='1'"_s), 2);
    // A contact that was no member before keeps its NULL flag; it is neither rewritten nor counted
    // as a change.
    QVERIFY(queryScalar(db(), u"Select IsMember From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, plain}}).isNull());

    // Ticking "会员" in the editor makes the member row once, with the mobile number.
    Contacts::saveContact(db(), Contacts::Customer, 1,
                          {{u"CustomerID"_s, plain}, {u"CustomerName"_s, u"普通"_s}, {u"MobilePhone"_s, u"13900000000"_s},
                           {u"ContactPhone"_s, u"010-1"_s}},
                          true);
    // Saves the same contact as a member again, this time without phone numbers. It must not add a
    // second MemberInfo row, and the mobile number stored the first time must remain. That number
    // was preferred to the contact phone 010-1, which was given in the same save.
    Contacts::saveContact(db(), Contacts::Customer, 1, {{u"CustomerID"_s, plain}, {u"CustomerName"_s, u"普通"_s}}, true);
    QCOMPARE(count(u"Select Count(*) From MemberInfo Where CustomerID=:id"_s, {{u":id"_s, plain}}), 1);
    QCOMPARE(QueryScalarText(db(), u"Select ContractPhone From MemberInfo Where CustomerID=:id"_s, {{u":id"_s, plain}}),
             u"13900000000"_s);
    QCOMPARE(QueryScalarText(db(), u"Select IsMember From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, plain}}), u"1"_s);
    // The new member starts at zero points rather than with empty totals.
    QCOMPARE(count(u"Select Count(*) From MemberInfo Where CustomerID=:id And InitScore=0 And IncomeScore=0 "
                   "And PayoutScore=0 And ScoreSum=0"_s, {{u":id"_s, plain}}), 1);
}

// Builds a chain of three groups, top over child over grandChild, and checks what protects it: a
// group with subgroups or with contacts can't be deleted.
void TestMasterData::groupRules()
{
    const int top = Contacts::addGroup(db(), Contacts::Customer, 0, u"华北"_s, 1);
    const int child = Contacts::addGroup(db(), Contacts::Customer, top, u"北京"_s, 1);
    const int grandChild = Contacts::addGroup(db(), Contacts::Customer, child, u"海淀"_s, 1);
    QCOMPARE(refusalOf([&] { Contacts::deleteGroup(db(), top); }), u"该分组下还有子分组，该分组不能被删除！"_s);
    // Moving a group below its own descendant would close the chain into a ring that no longer
    // hangs from the top level, so it must be refused.
    QVERIFY(!refusalOf([&] { Contacts::moveGroup(db(), top, grandChild); }).isEmpty());
    const int contact = Contacts::saveContact(db(), Contacts::Customer, grandChild, {{u"CustomerName"_s, u"某公司"_s}}, false);
    QCOMPARE(refusalOf([&] { Contacts::deleteGroup(db(), grandChild); }), u"该分组下有数据，该分组不能被删除！"_s);
    // Emptying the group removes the reason for the refusal. Parent 0 then puts it at the top
    // level, where it has neither contacts nor subgroups and can be deleted, leaving top and
    // child.
    Contacts::moveContacts(db(), {contact}, child);
    Contacts::moveGroup(db(), grandChild, 0);
    Contacts::deleteGroup(db(), grandChild);
    QCOMPARE(count(u"Select Count(*) From CustomerGroup"_s), 2);
}

void TestMasterData::webAndMailAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("web");  // empty: not opened
    QTest::addColumn<QString>("mail"); // empty: not sent
    QTest::newRow("bare host") << u"www.example.cn"_s << u"http://www.example.cn"_s << QString();
    QTest::newRow("https") << u" https://shop.example.cn/a?b=1 "_s << u"https://shop.example.cn/a?b=1"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString() << QString();
    QTest::newRow("program") << u"C:\\Windows\\system32\\cmd.exe"_s << QString() << QString();
    QTest::newRow("other scheme") << u"javascript:alert(1)"_s << QString() << QString();
    QTest::newRow("blank inside") << u"www.a.cn & calc"_s << QString() << QString();
    QTest::newRow("mail") << u"li.si@example.cn"_s << QString() << u"mailto:li.si@example.cn"_s;
    QTest::newRow("mail with query") << u"a@b.cn?cc=c@d.cn"_s << QString() << QString();
    QTest::newRow("two mails") << u"a@b.cn;c@d.cn"_s << QString() << QString();
}

void TestMasterData::webAndMailAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, web);
    QFETCH(QString, mail);
    const QUrl w = Contacts::webAddress(typed);
    // An invalid QUrl stands for a refusal and is mapped to an empty string, which lets one
    // expected column cover both outcomes.
    QCOMPARE(w.isValid() ? w.toString() : QString(), web);
    const QUrl m = Contacts::mailAddress(typed);
    QCOMPARE(m.isValid() ? m.toString() : QString(), mail);
}

// Shows what the contact list is filtered by: the group selected in the tree, the kind of the
// window and the quick search text.
void TestMasterData::contactWindowListsAndSearches()
{
    MessageLog log;
    {
        ContactWindow empty(Contacts::Customer);
        QCOMPARE(empty.model()->rowCount(), 0);
        // A contact needs a group to belong to, so with no group the window gives a message and
        // opens no editor.
        empty.addRecord();
        QCOMPARE(log.texts(), QStringList{u"请先添加分组！"_s});
    }
    const int north = Contacts::addGroup(db(), Contacts::Customer, 0, u"华北"_s, 1);
    const int south = Contacts::addGroup(db(), Contacts::Customer, 0, u"华南"_s, 1);
    Contacts::saveContact(db(), Contacts::Customer, north, {{u"CustomerName"_s, u"O'Brien 商行"_s}}, false);
    Contacts::saveContact(db(), Contacts::Customer, north, {{u"CustomerName"_s, u"北方公司"_s}, {u"ContactMan"_s, u"张三"_s}}, false);
    Contacts::saveContact(db(), Contacts::Customer, south, {{u"CustomerName"_s, u"南方公司"_s}}, false);
    // This provider is filed under the same group number as two customers. If the window filtered
    // by group alone, it would show 3 rows for the first group and 4 for all.
    Contacts::saveContact(db(), Contacts::Provider, north, {{u"CustomerName"_s, u"供货商"_s}}, false);

    ContactWindow window(Contacts::Customer);
    QCOMPARE(window.windowTitle(), u"客户资料"_s);
    QCOMPARE(window.model()->rowCount(), 2); // the first group
    window.groupTree()->selectKey(south);
    QCOMPARE(window.model()->rowCount(), 1);
    window.showAll();
    QCOMPARE(window.model()->rowCount(), 3); // customers only
    // The quick search looks in the contact man as well; a quote is only text.
    const QList<QPair<QString, int>> searches = {{u"O'Brien"_s, 1}, {u"张三"_s, 1}, {u"公司"_s, 2}, {u"  "_s, 3}};
    for (const auto &[typed, rows] : searches) {
        window.quickSearchBox()->setText(typed);
        window.quickSearch();
        QCOMPARE(window.model()->rowCount(), rows);
    }
}

void TestMasterData::contactPickerAndEditor()
{
    const int group = Contacts::addGroup(db(), Contacts::Customer, 0, u"默认"_s, 1);
    MessageLog log;
    // Runs act on the picker window to set the selection, then presses 选择. The timer is armed
    // before PickContact() because that call blocks until the window is closed, and a window still
    // open after the press is closed by hand so that the call returns -1.
    const auto pick = [](const std::function<void(ContactWindow *)> &act) {
        QTimer::singleShot(0, [act] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<ContactWindow *>(w); window && window->isVisible()) {
                    act(window);
                    for (QAction *action : window->toolBar()->actions())
                        if (action->text() == u"选择(&S)"_s)
                            action->trigger();
                    if (window->isVisible())
                        window->close();
                }
        });
        return PickContact(Contacts::Customer);
    };
    QCOMPARE(pick([](ContactWindow *) {}), -1);
    const int first = Contacts::saveContact(db(), Contacts::Customer, group, {{u"CustomerName"_s, u"甲"_s}}, false);
    const int second = Contacts::saveContact(db(), Contacts::Customer, group, {{u"CustomerName"_s, u"乙"_s}}, true);
    QCOMPARE(pick([second](ContactWindow *w) { w->selectKey(second); }), second);
    QCOMPARE(pick([](ContactWindow *w) { w->grid()->view()->selectAll(); }), -1);
    // The empty list and the double selection logged one message apiece, in this order; the
    // successful pick between them logged nothing.
    QCOMPARE(log.texts().join(u'|'), u"无记录|你选择了多条记录，请选择一条记录。"_s);

    // A member stays one: the box is ticked and cannot be unticked.
    Fm_CustomerEdit member(Contacts::Customer, group, second);
    QVERIFY(member.memberBox()->isChecked());
    QVERIFY(!member.memberBox()->isEnabled());
    Fm_CustomerEdit plain(Contacts::Customer, group, first);
    QVERIFY(plain.memberBox()->isEnabled());
    // Providers can't be members, so their editor has no such box at all and returns a null
    // pointer.
    QVERIFY(!Fm_CustomerEdit(Contacts::Provider, group, 0).memberBox());

    // Viewing: titled by the contact's kind, nothing editable, nothing saved.
    QTimer::singleShot(0, [] {
        auto *view = qobject_cast<Fm_CustomerEdit *>(QApplication::activeModalWidget());
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), u"客户资料"_s);
        QVERIFY(!view->fieldWidget(u"CustomerName"_s)->isEnabled());
        view->reject();
    });
    Fm_CustomerEdit::viewContact(first);
}

namespace {
// Writes every byte as = and two upper-case hex digits, plain ASCII included, so a Chinese
// character becomes six characters: 张 gives =D5=C5. The cast to uchar matters because bytes above
// 127 may be negative as char and would then not yield two digits; the padding covers values below
// 16.
QByteArray gbkQuotedPrintable(const QString &text)
{
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text);
    QByteArray out;
    for (char c : bytes)
        out += '=' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    return out;
}
}

// The cards differ in how they say the same thing: bare types, type= lists, tel: addresses, group
// prefixes such as item1., folded lines and backslash escapes must all end up in the same address
// book fields. The photo has no field and is dropped.
void TestMasterData::vcardsRead_data()
{
    // The first part of ORG becomes the customer name and FN the contact man; a card without ORG,
    // as in the last two rows, uses FN for both. The parts of ADR are joined by blanks with empty
    // ones left out, and the postal code goes to its own field.
    QTest::addColumn<QByteArray>("file");
    // Holds the complete result, since the whole map is compared: a stray extra field fails as
    // well as a missing one. Values too long for their field are cut, so the zip 2001200 becomes
    // 200120 and a phone of 25 digits keeps 20, while a customer name of 40 characters stays
    // whole.
    QTest::addColumn<QVariantMap>("expected");
    // Outlook 2003 style: 2.1, GBK in quoted-printable with a soft line break, bare types.
    const QByteArray name = gbkQuotedPrintable(u"张伟"_s);
    // Ten characters give 60 encoded ones. The card below splits them at 30, after the fifth
    // character, with a trailing = as the soft line break, so the reader must join the two lines
    // before it decodes them.
    const QByteArray company = gbkQuotedPrintable(u"北京岚溪贸易有限公司"_s);
    // The pager has no field of its own and is kept as text in the remark. The semicolon after the
    // company ends the first part of ORG and must not show up in the name.
    QTest::newRow("2.1 gbk qp") << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                              "N;CHARSET=GBK;ENCODING=QUOTED-PRINTABLE:" + gbkQuotedPrintable(u"张"_s) + ";"
                                              + gbkQuotedPrintable(u"伟"_s) + "\r\n"
                                              "FN;CHARSET=GBK;ENCODING=QUOTED-PRINTABLE:" + name + "\r\n"
                                              "ORG;CHARSET=GBK;ENCODING=QUOTED-PRINTABLE:" + company.left(30) + "=\r\n"
                                              + company.mid(30) + ";\r\n"
                                              "TEL;WORK;VOICE:010-62345678\r\n"
                                              "TEL;CELL;VOICE:13812345678\r\n"
                                              "TEL;PAGER:96001234\r\n"
                                              "TEL;WORK;FAX:010-62345679\r\n"
                                              "EMAIL;PREF;INTERNET:zhangwei@example.cn\r\n"
                                              "END:VCARD\r\n")
                                << QVariantMap{{u"CustomerName"_s, u"北京岚溪贸易有限公司"_s}, {u"ContactMan"_s, u"张伟"_s},
                                               {u"ContactPhone"_s, u"010-62345678"_s}, {u"MobilePhone"_s, u"13812345678"_s},
                                               {u"FaxNum"_s, u"010-62345679"_s}, {u"Email"_s, u"zhangwei@example.cn"_s},
                                               {u"Remark"_s, u"传呼机:96001234"_s}};
    // Apple style: 3.0, folded lines, an embedded photo, escaped commas, a long street.
    QTest::newRow("3.0 folded photo") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Li;Na;;;\nFN:Li Na\n"
                                                    "ORG:Pelda Trading\\, Ltd.;Sales\n"
                                                    "item1.EMAIL;type=INTERNET;type=pref:li.na@\n example.com\n"
                                                    "TEL;type=CELL;type=VOICE;type=pref:+86 139 0000 0000\n"
                                                    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\n"
                                                    " /2wBDAAgGBgcGBQgHBwcJCQgKDAoIDAsLDA==\n"
                                                    "item2.ADR;type=WORK:;;88 Zhongguancun Street\\, Building 5;Beijing;;100080;China\n"
                                                    "NOTE:first line\\nsecond\n"
                                                    "END:VCARD\n")
                                      << QVariantMap{{u"CustomerName"_s, u"Pelda Trading, Ltd."_s}, {u"ContactMan"_s, u"Li Na"_s},
                                                     {u"Email"_s, u"li.na@example.com"_s}, {u"MobilePhone"_s, u"+86 139 0000 0000"_s},
                                                     {u"Address"_s, u"88 Zhongguancun Street, Building 5 Beijing China"_s},
                                                     {u"ZipCode"_s, u"100080"_s}, {u"Remark"_s, u"first line\nsecond"_s}};
    // 4.0: typed TEL as tel: URIs in quoted type lists, UTF-8 text, a zip longer than six.
    QTest::newRow("4.0 typed") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:王芳\r\n"
                                             "TEL;VALUE=uri;TYPE=\"voice,work\":tel:+86-21-5555-0101\r\n"
                                             "TEL;VALUE=uri;TYPE=\"cell\":tel:+86-138-0000-1111\r\n"
                                             "TEL;TYPE=fax:tel:+86-21-5555-0102\r\n"
                                             "ADR;TYPE=work;LABEL=\"上海\":;;浦东新区世纪大道100号;上海;;2001200;中国\r\n"
                                             "URL:https://wangfang.example.cn\r\n"
                                             "END:VCARD\r\n")
                               << QVariantMap{{u"CustomerName"_s, u"王芳"_s}, {u"ContactMan"_s, u"王芳"_s},
                                              {u"ContactPhone"_s, u"+86-21-5555-0101"_s}, {u"MobilePhone"_s, u"+86-138-0000-1111"_s},
                                              {u"FaxNum"_s, u"+86-21-5555-0102"_s}, {u"Address"_s, u"浦东新区世纪大道100号 上海 中国"_s},
                                              {u"ZipCode"_s, u"200120"_s}, {u"Url"_s, u"https://wangfang.example.cn"_s}};
    // Widths of the address book: a display name over 30 characters is cut.
    QTest::newRow("cut widths") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:" + QByteArray(40, 'x') + "\nTEL;TYPE=WORK:"
                                              + QByteArray(25, '1') + "\nEND:VCARD\n")
                                << QVariantMap{{u"CustomerName"_s, QString(40, u'x')}, {u"ContactMan"_s, QString(30, u'x')},
                                               {u"ContactPhone"_s, QString(20, u'1')}};
}

void TestMasterData::vcardsRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, expected);
    const ContactExchange::VCardResult result = ContactExchange::readVCards(file);
    // Passes the reader's own message on, so a failing row tells which line it stumbled over.
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(result.rows.first(), expected);
}

// One bad line spoils the whole file: the first sample begins with a complete card, and even that
// one must not be returned. The message has to contain 行, the word for line, to point the user to
// a place in the file.
void TestMasterData::brokenVCardImportsNothing()
{
    const QList<QByteArray> broken = {
        "BEGIN:VCARD\nVERSION:3.0\nFN:甲\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:乙\n",     // second never ends
        "BEGIN:VCARD\nFN:甲\nEND:VCARD\nFN:stray\n",                                           // outside a card
        "BEGIN:VCARD\nFN:甲\nthis line has no colon\nEND:VCARD\n",
    };
    for (const QByteArray &file : broken) {
        const ContactExchange::VCardResult result = ContactExchange::readVCards(file);
        QVERIFY(!result.ok());
        QVERIFY(result.rows.isEmpty());
        QVERIFY2(result.error.contains(u"行"_s), qPrintable(result.error));
    }
}

// Writes one contact and reads it back. The semicolon and the comma in the name would split it if
// they were not escaped, the line break in the remark would end its line, and the address is long
// enough to need folding.
void TestMasterData::vcardsRoundTrip()
{
    const QVariantMap contact{{u"CustomerName"_s, u"岚溪贸易; 分公司, 华北"_s}, {u"ContactMan"_s, u"赵六"_s},
                              {u"MobilePhone"_s, u"13900001111"_s}, {u"Address"_s, QString(60, u'路')},
                              {u"ZipCode"_s, u"100080"_s}, {u"Remark"_s, u"两行\n备注"_s}};
    const QByteArray file = ContactExchange::writeVCards({contact});
    // The vCard limit is 75 bytes without the line break. Splitting at the newline can leave a
    // carriage return on the line, hence 76. The address alone has 60 characters of 3 bytes in
    // UTF-8, 180 bytes, and so must be folded.
    for (const QByteArray &line : file.split('\n'))
        QVERIFY(line.size() <= 76);
    const ContactExchange::VCardResult back = ContactExchange::readVCards(file);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.rows.size(), 1);
    QCOMPARE(back.rows.first().value(u"CustomerName"_s).toString(), contact.value(u"CustomerName"_s).toString());
    QCOMPARE(back.rows.first().value(u"Address"_s).toString(), QString(60, u'路'));
    QCOMPARE(back.rows.first().value(u"Remark"_s).toString(), u"两行\n备注"_s);
}

void TestMasterData::importIsOneTransaction()
{
    const int group = Contacts::addGroup(db(), Contacts::Provider, 0, u"导入"_s, 1);
    // The middle row has neither name nor contact man and is passed over as blank, so 2 of 3 rows
    // are imported. Values that are too long are cut rather than refused: the zip of 30 digits is
    // stored with 20.
    const QList<QVariantMap> rows{{{u"CustomerName"_s, u"甲供应商"_s}, {u"ZipCode"_s, QString(30, u'1')}},
                                  {{u"CustomerName"_s, QString()}, {u"ContactMan"_s, QString()}},
                                  {{u"CustomerName"_s, u"乙供应商"_s}, {u"ContactMan"_s, QString(50, u'人')}}};
    QCOMPARE(ContactExchange::importContacts(db(), Contacts::Provider, group, rows, 2), 2);
    QCOMPARE(QueryScalarText(db(), u"Select ZipCode From CustomerInfo Where CustomerName='甲供应商'"_s), QString(20, u'1'));
    const QList<QVariantMap> bad{{{u"CustomerName"_s, u"丙供应商"_s}}, {{u"ContactMan"_s, u"无名"_s}}};
    QCOMPARE(refusalOf([&] { ContactExchange::importContacts(db(), Contacts::Provider, group, bad, 2); }),
             u"第3行没有名称，导入出错，没有导入任何记录。"_s);
    // Still the two from the first import: 丙供应商 came before the bad row and was valid, yet it must
    // not be stored either.
    QCOMPARE(count(u"Select Count(*) From CustomerInfo"_s), 2);
}

// Sends two providers out and back in twice, first as a workbook and then as vCards, from one
// group into another, so the imported copies can be told from the originals by their group.
void TestMasterData::contactFilesOutAndIn()
{
    QTemporaryDir dir;
    const int from = Contacts::addGroup(db(), Contacts::Provider, 0, u"原有"_s, 1);
    const int to = Contacts::addGroup(db(), Contacts::Provider, 0, u"导入"_s, 1);
    Contacts::saveContact(db(), Contacts::Provider, from, {{u"CustomerName"_s, u"甲厂"_s}, {u"ContactMan"_s, u"老王"_s}}, false);
    Contacts::saveContact(db(), Contacts::Provider, from, {{u"CustomerName"_s, u"乙厂"_s}, {u"MobilePhone"_s, u"139"_s}}, false);
    MessageLog log;
    ContactWindow window(Contacts::Provider);
    QCOMPARE(window.model()->rowCount(), 2);

    // The workbook: a name is required, then at least one field.
    Fm_ExportAddress wizard(window.model());
    // With no file name the wizard stays on step 1 and logs the first of the two messages checked
    // below.
    wizard.next();
    QCOMPARE(wizard.step(), 1);
    // The name is given without an extension; the wizard adds .xlsx, as the path read back below
    // shows.
    wizard.fileNameEdit()->setText(dir.filePath(u"地址本"_s));
    wizard.next();
    QCOMPARE(wizard.step(), 2);
    // No column is ticked yet, so this attempt logs the second message; the next one, after two
    // ticks, writes the workbook.
    wizard.next();
    wizard.setFieldChecked(u"CustomerName"_s, true);
    wizard.setFieldChecked(u"ContactMan"_s, true);
    wizard.next();
    QCOMPARE(log.texts().mid(0, 2), (QStringList{u"请先输入要导出的文件名!"_s, u"请选择要输出的列"_s}));
    const QString book = dir.filePath(u"地址本.xlsx"_s);
    const SheetReadResult read = readFirstWorksheet(book);
    QVERIFY(read.ok());
    QCOMPARE(read.sheet.rows().value(0), (QStringList{u"名称"_s, u"联系人"_s}));
    QCOMPARE(read.sheet.rows().value(1), (QStringList{u"甲厂"_s, u"老王"_s}));
    // One title row and two contacts.
    QCOMPARE(read.sheet.rowCount(), 3);

    // Back in through the map: titles pick their fields by caption.
    Fm_MapField map(Contacts::Provider, to);
    // Opening the workbook already fills the map from its titles, so the test imports without
    // assigning a column by hand.
    QVERIFY(map.openWorkbook(book));
    QCOMPARE(map.mapGrid()->targetFor(1), 2);
    QVERIFY(map.import());
    QCOMPARE(count(u"Select Count(*) From CustomerInfo Where GroupID=:g And ContactMan='老王'"_s, {{u":g"_s, to}}), 1);

    // The selected contacts as vCards, and read back into the other group.
    window.grid()->view()->selectAll();
    const QString cards = dir.filePath(u"selected.vcf"_s);
    QVERIFY(window.exportVCardFile(cards));
    // The import takes just a path and puts the contacts into the group selected in the tree, so
    // the target has to be selected first. The export before it worked on the rows of the original
    // group.
    window.groupTree()->selectKey(to);
    window.importVCardFile(cards);
    // Two contacts came from the workbook and two from the cards. The names are the same in both,
    // so an import adds rows and doesn't merge them with existing ones.
    QCOMPARE(count(u"Select Count(*) From CustomerInfo Where GroupID=:g"_s, {{u":g"_s, to}}), 4);
    // The workbook carried just the name and the contact man, so the mobile number can have
    // arrived only by vCard, and in one row.
    QCOMPARE(count(u"Select Count(*) From CustomerInfo Where GroupID=:g And MobilePhone='139'"_s, {{u":g"_s, to}}), 1);
    // The window must show the imported rows by itself; no reload is called here.
    QCOMPARE(window.model()->rowCount(), 4);
}

// Supplies the main function with the application object that the windows need. The class is
// declared in a source file, so its moc output is included below for the slots to be found and
// linked.
QTEST_MAIN(TestMasterData)
#include "tst_masterdata.moc"
