// Shows the goods tool windows (merge, import, units, field names) over a small SQLite
// database and saves each as a PNG into the folder given.
#include "client/data/db/database.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodsunits.h"
#include "client/goods/tools/fm_fieldnames.h"
#include "client/goods/tools/fm_goodmapfield.h"
#include "client/goods/tools/fm_goodsunit.h"
#include "client/goods/tools/fm_goodsunite.h"
#include "tests/support/screenshots.h"


using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

// Seeds a category, a unit and two goods, then builds each goods tool window on that data and
// shoots it to a PNG. The data has to be stored first, because the merge window is given both
// goods keys and the import window the category key. A second argument, when present, names a
// workbook that the import window opens before its picture is taken. A database that cannot be
// opened ends the run with exit code 1.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/goodstools-shots"_s);
    const QString workbook = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    GoodsCatalogue::ensureCatalogueDefaults(db);
    const int type = GoodsCatalogue::addCategory(db, 0, u"电子配件"_s);
    const int unit = GoodsUnits::FindOrAddGoodsUnit(db, u"个"_s);
    // Both goods share their values except name, code and prices. The sale price is 1.4 times the
    // stock price, so 20 gives 28 and 21.5 gives 30.1.
    auto goods = [&](const QString &name, const QString &code, double price) {
        QVariantMap values = GoodsCatalogue::newGoods(type);
        values.insert({{u"GoodsName"_s, name}, {u"GoodCode"_s, code}, {u"Spec"_s, u"12V 2A"_s}, {u"Model"_s, u"PA-24"_s},
                       {u"Color"_s, u"黑色"_s}, {u"ProducingArea"_s, u"深圳"_s}, {u"GoodsUnitID"_s, unit},
                       {u"StockPrice"_s, price}, {u"SalePrice"_s, price * 1.4}, {u"Brand"_s, u"岚溪"_s},
                       {u"Manufacturer"_s, u"深圳岚溪电子有限公司"_s}, {u"LowerStorage"_s, 10}, {u"TopStorage"_s, 500},
                       {u"Remark"_s, u"含税价"_s}});
        return GoodsCatalogue::saveGoods(db, values, GoodsCatalogue::DuplicateCheck::Skip);
    };
    const int first = goods(u"电源适配器"_s, u"A001"_s, 20);
    const int second = goods(u"电源适配器（旧编码）"_s, u"DY-01"_s, 21.5);

    Fm_GoodsUnite unite(first, second);
    shoot(&unite, u"goods-merge.png"_s);
    Fm_GoodMapField import(type);
    if (!workbook.isEmpty())
        import.openWorkbook(workbook);
    shoot(&import, u"goods-import.png"_s);
    Fm_GoodsUnit units;
    shoot(&units, u"goods-units.png"_s);
    Fm_GoodsUnitEdit unitEdit(unit);
    shoot(&unitEdit, u"goods-unit-editor.png"_s);
    // Stored before the window below is built, so that the names are there when it reads them.
    GoodsCatalogue::saveCustomFieldNames(db, {u"保修期"_s, u"包装"_s});
    Fm_CustomField custom;
    shoot(&custom, u"custom-fields.png"_s);
    Fm_GoodFieldCustom captions;
    shoot(&captions, u"goods-field-names.png"_s);
    Database::close();
    return 0;
}
