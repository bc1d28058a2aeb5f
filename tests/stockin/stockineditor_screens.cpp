// Shows the stock-in editor with ten lines for a purchase and for a production receipt,
// its line dialog, the import window and the sample sheet over a small SQLite database,
// and saves each as a PNG into the folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/stockinbills.h"
#include "client/shell/grid/datagrid.h"
#include "client/stockin/depostingbill.h"
#include "client/stockin/editdepostingbillgoods.h"
#include "client/stockin/importdespostingbill.h"
#include "tests/support/screenshots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shootScreen;

namespace {

// Names and units are plain UTF-16 pointers, so the table is constant data without any QString
// built at start-up; seed() converts each one when it binds it.
struct Item { const char16_t *name, *code, *spec, *unit; double amount, price; };
const Item Items[] = {
    {u"圆珠笔", u"BP-001", u"0.5mm 蓝", u"支", 200, 1.2},     {u"中性笔", u"GP-002", u"0.38mm 黑", u"支", 150, 1.8},
    {u"笔记本", u"NB-016", u"A5 线装", u"本", 60, 4.5},       {u"打印纸", u"PP-A4", u"A4 70g", u"包", 30, 19.8},
    {u"订书机", u"ST-010", u"12号", u"个", 12, 15},           {u"回形针", u"CL-028", u"28mm", u"盒", 40, 2.2},
    {u"文件夹", u"FD-A4", u"A4 双夹", u"个", 80, 3.6},        {u"便利贴", u"PN-76", u"76×76", u"本", 100, 1.5},
    {u"修正带", u"CT-005", u"5mm×6m", u"个", 50, 3.2},        {u"计算器", u"CA-12", u"12位", u"台", 6, 48},
};

// Fills the tables that the two saved bills refer to. bill() and main() use literal ids, so the
// insert order matters: '一号库' must become storage 1, '成品库' storage 2, and the goods must be
// numbered from 1 in the order of Items.
void seed()
{
    const QSqlDatabase db = Database::connection();
    runBound(db, u"Insert Into UserInfo (UserName, LoginName, IsValid, UserType) Values ('Admin', 'Admin', 1, 0)"_s);
    runBound(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('办公用品', 0)"_s);
    runBound(db, u"Insert Into StorageInfo (StorageName) Values ('一号库')"_s);
    runBound(db, u"Insert Into StorageInfo (StorageName) Values ('成品库')"_s);
    runBound(db, u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values ('宏达文具批发部', 1)"_s);
    runBound(db, u"Insert Into DeptInfo (DeptName) Values ('一车间')"_s);
    runBound(db, u"Insert Into Account (AccountName, IsDel) Values ('现金', 0)"_s);
    for (const Item &item : Items) {
        const QString unit = QString::fromUtf16(item.unit);
        // Units repeat in the table ('个' stands on three goods, '本' on two), so the unit is looked
        // up first and inserted only when missing; later goods then share the one row.
        QVariant unitId = queryScalar(db, u"Select GoodsUnitID From GoodsUnit Where GoodsUnitName=:u"_s, {{u":u"_s, unit}});
        if (unitId.isNull())
            unitId = insertReturningKey(db, u"Insert Into GoodsUnit (GoodsUnitName) Values (:u)"_s, u"GoodsUnitID"_s,
                                        {{u":u"_s, unit}});
        runBound(db, u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, GoodsUnitID, GoodsTypeID, StockPrice, IsValid, "
                     "KeepQualityTerm) Values (:n, :c, :s, :u, 1, :p, 1, 365)"_s,
                 {{u":n"_s, QString::fromUtf16(item.name)}, {u":c"_s, QString::fromUtf16(item.code)},
                  {u":s"_s, QString::fromUtf16(item.spec)}, {u":u"_s, unitId}, {u":p"_s, item.price}});
    }
}

// Saves a bill with one line for each entry of Items and returns its id. The party is a supplier's
// id for type 1 and a department's id for type 3, both kept in ProviderID.
int bill(int type, int party, int storage, const QString &carriage, const QString &remark)
{
    QList<QVariantMap> lines;
    int goodsId = 0;
    // Braced initialisers run from left to right, so ++goodsId has taken effect when the remark
    // tests it: only the third line, '笔记本', gets '首批到货'.
    for (const Item &item : Items)
        lines << QVariantMap{{u"GoodsID"_s, ++goodsId}, {u"Amount"_s, item.amount}, {u"UnitPrice"_s, item.price},
                             {u"ProduceDate"_s, QDate(2026, 12, 1)}, {u"Remark"_s, goodsId == 3 ? u"首批到货"_s : QString()}};
    Bills::Draft d{0, type, {{u"ProviderID"_s, party}, {u"StorageID"_s, storage}, {u"StockDate"_s, QDate::currentDate()},
                             {u"Carriage"_s, carriage}, {u"OtherCharge"_s, u"5.5"_s}, {u"Manager"_s, u"张明"_s},
                             {u"PaperCode"_s, u"HD-88120"_s}, {u"UserID"_s, 1}, {u"Remark"_s, remark}},
                   BillKinds::StockIn.codePrefix(type, QDate::currentDate()), lines};
    return StockInBills::save(Database::connection(), d).id;
}

} // namespace

// Each block closes its editor before the next one is built, and the bills are saved just before
// the window that shows them opens.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/stockin-shots"_s);
    if (!session.openDatabase())
        return 1;
    seed();
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserName = u"Admin"_s;

    {
        Fm_DepostingBill purchase(1);
        // The ten lines come to 2528; with carriage 20 and other charges 5.5 the purchase shows a
        // payable of 2553.50.
        purchase.openStockBill(bill(1, 1, 1, u"20"_s, u"十二月办公用品"_s));
        purchase.resize(1180, 700);
        shootScreen(&purchase, u"editor-purchase.png"_s);

        // Rows count from 0, so row 2 is the line with the remark. The grid's current row and the
        // dialog's row are set to the same line.
        purchase.lineGrid()->view()->setCurrentIndex(purchase.lineGrid()->gridModel()->index(2, 0));
        Fm_EditDepostingBillGoods line(purchase.lines(), 2, &purchase);
        shootScreen(&line, u"line-dialog.png"_s);

        Fm_ImportDespostingBill import(&purchase, &purchase);
        import.openWorkbook(QStringLiteral(PELDA_FIXTURE));
        shootScreen(&import, u"import-dialog.png"_s);
        import.hide();
        Fm_ImportSample sample(&purchase);
        shootScreen(&sample, u"import-sample.png"_s);
    }
    {
        Fm_DepostingBill production(3);
        // Party 1 is here the department '一车间', and storage 2 is '成品库'. The null carriage leaves
        // that field empty in the picture.
        production.openStockBill(bill(3, 1, 2, QString(), u"一车间十二月完工入库"_s));
        production.resize(1180, 700);
        shootScreen(&production, u"editor-production.png"_s);
    }
    {
        Fm_DepostingBill multi(1);
        multi.openNewStockBill();
        // The last storage entry stands for several storages; choosing it makes the lines show
        // their own storage column, which this picture is for.
        multi.storageBox()->setCurrentIndex(multi.storageBox()->count() - 1);
        multi.resize(1180, 560);
        shootScreen(&multi, u"editor-new-multi-storage.png"_s);
    }
    return 0;
}
