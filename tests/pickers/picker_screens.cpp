// Shows every goods picker and its line dialogs over a small SQLite database with stock,
// and saves each as a PNG into the folder given.
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodspicking.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/listwindow/treepanel.h"
#include "client/shell/pickers/goodsbrowser.h"
#include "client/shell/pickers/linedialogs.h"
#include "client/shell/pickers/linespicker.h"
#include "client/shell/pickers/quickaddgoodsdialog.h"
#include "client/shell/pickers/singlegoodspicker.h"
#include "tests/support/screenshots.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shootScreen;

namespace {
// Fills an empty database. Parent types, units and storages are referred to by the literal IDs 1,
// 2 and 3, which hold only if numbering starts at 1 and the inserts keep their order. Stock goes
// into 1 + g % 3 storages with two batches each: goods 2 gets three storages and six rows, goods 3
// just one storage. RetainAmount stays below the Amount of 100; its highest value is 76, for goods
// 7 in storage 2.
void fill(const QSqlDatabase &db)
{
    runBound(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('办公用品', 0)"_s);
    runBound(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('书写工具', 1)"_s);
    runBound(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('纸张本册', 1)"_s);
    for (const QString &u : {u"支"_s, u"盒"_s, u"包"_s})
        runBound(db, u"Insert Into GoodsUnit (GoodsUnitName) Values (:n)"_s, {{u":n"_s, u}});
    for (const QString &s : {u"北京一号仓库"_s, u"上海中心仓"_s, u"广州冷藏库"_s})
        runBound(db, u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, s}});
    const QStringList goods = {u"中性笔"_s, u"钢笔"_s, u"自动铅笔"_s, u"荧光笔"_s, u"白板笔"_s, u"毛笔"_s, u"铅笔(盒装)"_s};
    for (int i = 0; i < goods.size(); ++i) {
        // The last goods, ID 7, is the one with a sub unit: it is kept in unit 2 (盒) at a rate of
        // 12, while the others use unit 1 and a rate of 0. The stock-in line dialog below depends
        // on it.
        const bool box = i == goods.size() - 1;
        // Codes and prices follow from the index. For i = 1, 钢笔, the code is BJ-002, the bar code
        // 690123450001, the stock price 2.5 and the sale price 4.0.
        runBound(db, u"Insert Into GoodsInfo (GoodsName, GoodCode, BarCode, Spec, Model, Color, ProducingArea, Brand, "
                     u"Manufacturer, GoodsTypeID, GoodsUnitID, StockPrice, SalePrice, UnitPrice, KeepQualityTerm, "
                     u"LowerStorage, HasSubUnit, SubUnitID, SubUnitRate, IsValid, Remark) "
                     u"Values (:n, :c, :b, :s, :m, '黑色', '上海', '晨光', '上海晨光文具', 2, :u, :p, :sp, :sp, 365, 10, "
                     u":h, 1, :r, 1, '常用')"_s,
                 {{u":n"_s, goods.at(i)}, {u":c"_s, u"BJ-%1"_s.arg(i + 1, 3, 10, QChar(u'0'))},
                  {u":b"_s, u"69012345%1"_s.arg(i, 4, 10, QChar(u'0'))}, {u":s"_s, u"0.5mm 黑色"_s},
                  {u":m"_s, u"GP-%1"_s.arg(1008 + i)}, {u":u"_s, box ? 2 : 1}, {u":p"_s, box ? 18.0 : 1.5 + i},
                  {u":sp"_s, box ? 30.0 : 3.0 + i}, {u":h"_s, box ? 1 : 0}, {u":r"_s, box ? 12 : 0}});
    }
    // Stock in two or three storages, batches of different costs.
    for (int g = 1; g <= goods.size(); ++g)
        for (int s = 1; s <= 1 + g % 3; ++s)
            for (int b = 0; b < 2; ++b)
                runBound(db, u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price) "
                             u"Values (:g, :s, :a, :r, :p)"_s,
                         {{u":g"_s, g}, {u":s"_s, s}, {u":a"_s, 100}, {u":r"_s, 20 + 7 * g + 3 * s + b},
                          {u":p"_s, 1.2 + g * 0.5 + b * 0.2}});
}
}

// Each window is built in its own block, so it is destroyed before the next one opens and before
// the connection is closed at the end. The exit code is 1 if the database cannot be opened.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/picker-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    fill(db);

    {
        // The picker is given a pointer to this model, so the model is declared first and outlives
        // it.
        BillLineModel lines(BillKinds::StockIn, {u"GoodsID"_s, u"Amount"_s, u"UnitPrice"_s});
        LinesPicker picker({&lines, Pickers::Direction::Receiving, 1});
        // Type 2 (书写工具) holds all seven goods, which is why row 6 can be picked below.
        picker.browser()->categories()->selectKey(2);
        for (int r : {0, 2, 6})
            picker.pickGoods(r, false);
        // The row number counts within the pick list, not the goods list: 1 is the second goods
        // picked.
        picker.pickList()->setValue(db, 1, u"Amount"_s, 24.0);
        shootScreen(&picker, u"stockin-picker.png"_s);
    }
    {
        // Goods 7 is loaded because it has a sub unit, which gives the unit box a second entry to
        // select.
        QVariantMap row = GoodsPicking::stockInPickRow(db, GoodsCatalogue::loadGoods(db, 7));
        row.insert(u"GoodsUnitName"_s, u"盒"_s);
        StockInLineDialog dialog(row);
        dialog.unitBox()->setCurrentIndex(1);
        dialog.quantityBox()->setValue(24);
        shootScreen(&dialog, u"stockin-line.png"_s);
    }
    {
        BillLineModel lines(BillKinds::Shipment, {u"GoodsID"_s, u"Amount"_s, u"UnitPrice"_s});
        LinesPicker picker({&lines, Pickers::Direction::Shipping, 1, 1});
        picker.browser()->keywordBox()->setText(u"笔"_s);
        // Every goods name contains 笔, so the search keeps all seven and rows 0, 3 and 4 exist.
        picker.browser()->search(u"笔"_s);
        for (int r : {0, 3, 4})
            picker.pickGoods(r, false);
        picker.pickList()->setValue(db, 2, u"Amount"_s, 5.0);
        picker.pickList()->setValue(db, 2, u"Remark"_s, u"客户自提"_s);
        // The amount was changed through the model, so the footer is refreshed before the picture
        // is taken.
        picker.pickGrid()->refreshFooter();
        shootScreen(&picker, u"sale-picker.png"_s);
    }
    {
        // Only one goods name contains 钢笔, so the query's record is that of goods 2.
        const QVariantMap goods = GoodsPicking::rowOf(GoodsPicking::goodsMatching(db, GoodsPicking::ListKind::Sale,
                                                                                   u"钢笔"_s).record());
        SaleLineDialog dialog(GoodsPicking::salePickRow(db, goods, 1, 1), 1, true);
        dialog.stepPrice(1);
        dialog.stepPrice(1);
        shootScreen(&dialog, u"sale-line.png"_s);
    }
    {
        // This is the bar code that fill() gives to 钢笔. It must match at least one row, because
        // first() may not be called on an empty list.
        const QList<QVariantMap> rows = GoodsPicking::receivingBarCodeRows(db, u"690123450001"_s);
        BarCodeLineDialog dialog(false, GoodsPicking::receivingBarCodeLine(rows.first(), 2), rows);
        shootScreen(&dialog, u"barcode-receiving.png"_s);
    }
    {
        // The same bar code seen from the shipping side; goods 2 has stock in all three storages,
        // including storage 1.
        const QList<QVariantMap> rows = GoodsPicking::shippingBarCodeRows(db, u"690123450001"_s);
        BarCodeLineDialog dialog(true, GoodsPicking::shippingBarCodeLine(db, rows.first(), 1, 1), rows);
        shootScreen(&dialog, u"barcode-shipping.png"_s);
    }
    {
        SingleGoodsPicker picker;
        picker.browser()->categories()->selectKey(2);
        shootScreen(&picker, u"single-picker.png"_s);
    }
    {
        // The dialog opens with goods type 2, and only the name is filled in; nothing is saved.
        QuickAddGoodsDialog dialog(2);
        dialog.nameBox()->setText(u"订书机"_s);
        shootScreen(&dialog, u"quick-add.png"_s);
    }
    Database::close();
    return 0;
}
