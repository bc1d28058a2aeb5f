// Shows the storage, department and company windows over a small SQLite database and
// saves each as a PNG into the folder given.
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/masterdata/contacts.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/masterdata/contactwindow.h"
#include "client/masterdata/deptwindow.h"
#include "client/masterdata/fm_customeredit.h"
#include "client/masterdata/fm_exportaddress.h"
#include "client/masterdata/fm_companyinfo.h"
#include "client/masterdata/fm_deptinfo.h"
#include "client/masterdata/fm_storageinfo.h"
#include "client/masterdata/storagewindow.h"
#include "client/data/points/points.h"
#include "client/members/customerdetailwindow.h"
#include "client/members/fm_memberedit.h"
#include "client/members/fm_scoreconsume.h"
#include "client/members/memberwindow.h"
#include "client/members/scorechangewindow.h"
#include "tests/support/screenshots.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QSqlQueryModel>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

// Fills a database with storages, departments, a company, customers, members and one shipment, and
// shoots the windows as the data grows. Data goes in before the window that shows it is built, so
// new sample rows belong above their window. The storage, department, customer and member editors
// take their key from the current row of a list window, so that list is built first. The customers
// saved here become the members, and the current member's customer supplies the points history and
// the purchases.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/masterdata-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    // The leading 0 is the key of a record not stored yet; the departments below are added the
    // same way.
    for (const auto &[name, code, remark] : QList<std::tuple<QString, QString, QString>>{
             {u"北京总仓"_s, u"CK001"_s, u"常温库"_s}, {u"上海分仓"_s, u"CK002"_s, u"冷藏库，需每日检查温度"_s},
             {u"广州门店仓"_s, u"CK003"_s, QString()}})
        MasterRecords::saveStorage(db, {0, name, code, remark});
    for (const auto &[name, code] : QList<std::pair<QString, QString>>{
             {u"销售部"_s, u"XS"_s}, {u"生产车间"_s, u"SC"_s}, {u"财务部"_s, u"CW"_s}})
        MasterRecords::saveDepartment(db, {0, name, code, {}, u"本部"_s});
    MasterRecords::saveCompany(db, {u"岚溪贸易"_s, u"岚溪贸易有限公司"_s, u"北京市海淀区中关村大街1号"_s, u"王明"_s,
                                    u"010-88886666"_s, u"010-88886667"_s, u"100080"_s, u"一般纳税人"_s});

    StorageWindow storages;
    shoot(&storages, u"storages.png"_s);
    Fm_StorageInfo storage(storages.currentKey());
    shoot(&storage, u"storage-editor.png"_s);
    DeptWindow depts;
    shoot(&depts, u"departments.png"_s);
    Fm_DeptInfo dept(depts.currentKey());
    shoot(&dept, u"department-editor.png"_s);
    Fm_CompanyInfo company;
    shoot(&company, u"company.png"_s);

    const int north = Contacts::addGroup(db, Contacts::Customer, 0, u"华北客户"_s, 1);
    Contacts::addGroup(db, Contacts::Customer, north, u"北京"_s, 1);
    Contacts::addGroup(db, Contacts::Customer, 0, u"华南客户"_s, 1);
    const QStringList names{u"北京岚溪贸易有限公司"_s, u"天津海河商贸"_s, u"石家庄华北五金"_s, u"保定电子器材行"_s};
    // The index fills in the varying digits: the third customer, i = 2, has a phone ending in 2
    // and street number 3. The contact names are looked up with the same i, so a customer added to
    // the list above needs a contact here too, or at() runs past the end. The last argument is
    // true for i = 0 and i = 2.
    for (int i = 0; i < names.size(); ++i)
        Contacts::saveContact(db, Contacts::Customer, north,
                              {{u"CustomerName"_s, names.at(i)}, {u"ContactMan"_s, QStringList{u"张伟"_s, u"李娜"_s, u"王芳"_s, u"刘洋"_s}.at(i)},
                               {u"ContactPhone"_s, u"010-6234567%1"_s.arg(i)}, {u"MobilePhone"_s, u"1381234567%1"_s.arg(i)},
                               {u"Address"_s, u"北京市海淀区中关村大街%1号"_s.arg(i + 1)}, {u"ZipCode"_s, u"100080"_s},
                               {u"Url"_s, u"www.example%1.cn"_s.arg(i)}, {u"Email"_s, u"sales%1@example.cn"_s.arg(i)}},
                              i % 2 == 0);
    ContactWindow contacts(Contacts::Customer);
    contacts.resize(1200, 560);
    shoot(&contacts, u"contacts.png"_s);
    Fm_CustomerEdit customer(Contacts::Customer, north, contacts.currentKey());
    shoot(&customer, u"customer-editor.png"_s);
    Fm_ExportAddress exporter(contacts.model());
    exporter.fileNameEdit()->setText(u"/tmp/地址本.xlsx"_s);
    // The file name is filled in before the window is stepped on, and the boxes are ticked after
    // that, so the picture shows the later state and not the opening page.
    exporter.next();
    exporter.checkAll(true);
    shoot(&exporter, u"export-address.png"_s);

    // Members and their points.
    const Finance::Context today{1, QDate::currentDate()};
    // The keys are read back rather than assumed. Ordering by key lets n follow the order in which
    // the customers were saved.
    QSqlQuery customers(u"Select CustomerID From CustomerInfo Where CustomerKind = 2 Order By CustomerID"_s, db);
    int n = 0;
    while (customers.next()) {
        const int id = customers.value(0).toInt();
        // A customer may already have a member record. Its key is then passed to the save below so
        // that this record is changed; 0 asks for a new one.
        const auto existing = Points::memberOfCustomer(db, id);
        const int memberId = Points::saveMember(db, today, {id, u"11010819800101%1"_s.arg(1000 + n), u"1381234567%1"_s.arg(n),
                                                            u"北京市海淀区中关村大街%1号"_s.arg(n + 1), u"金卡会员"_s, 100 * (n + 1)},
                                                existing ? existing->memberId : 0);
        // Even numbers spend some points, so the history has entries: n = 0 spends 30 and n = 2
        // spends 32.
        if (n % 2 == 0)
            Points::consume(db, today, {memberId, 30 + n, u"积分兑换"_s, u"保温杯"_s, {}});
        ++n;
    }
    MemberWindow members;
    members.resize(1200, 560);
    shoot(&members, u"members.png"_s);
    Fm_MemberEdit memberEditor(members.currentKey());
    shoot(&memberEditor, u"member-editor.png"_s);
    Fm_ScoreConsume consume(members.currentKey());
    shoot(&consume, u"score-consume.png"_s);
    ScoreChangeWindow history(members.currentValue(u"CustomerID"_s).toInt());
    shoot(&history, u"score-history.png"_s);
    // The shipment lines below find this goods by Max(GoodsID), so it has to be the last one added
    // before them.
    runBound(db, u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, IsScoreGood) Values ('不锈钢保温杯', 'BW-500', '500ml', 1)"_s);
    runBound(db, u"Insert Into ShipmentBill (ShipmentBillCode, CustomerID, ShipmentDate, Rebate) Values ('CK-02-20261201-000001', "
                 ":c, '2026-12-01 00:00:00.000', 90)"_s, {{u":c"_s, members.currentValue(u"CustomerID"_s)}});
    // Two lines on one bill, 2 and 5 pieces at 45, which makes 90 and 225. The sub-selects take
    // the newest bill and the newest goods, so both inserts above must come first.
    for (int amount : {2, 5})
        runBound(db, u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, Amount, UnitPrice) Values "
                     "((Select Max(ShipmentBillID) From ShipmentBill), (Select Max(GoodsID) From GoodsInfo), :a, 45)"_s,
                 {{u":a"_s, amount}});
    Fm_CustomerDetail purchases(members.currentValue(u"CustomerID"_s).toInt());
    // Tab indexes start at 0, so the picture shows the second tab.
    purchases.tabs()->setCurrentIndex(1);
    shoot(&purchases, u"customer-detail.png"_s);
    Database::close();
    return 0;
}
