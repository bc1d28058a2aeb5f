/*
 * Writes the mapped rows of a sheet as new GoodsInfo rows of one category, all inside one
 * transaction. Two short tables name the text and number fields that are bound in the same way,
 * while the loop handles 单价 and the unit itself. Rows are checked and inserted one by one in list
 * order, so a bad third row is met after two inserts have already run. Any exception leaves the
 * function before the commit, which comes only after the last row.
 */
#include "client/data/goods/goodsimport.h"

#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/goods/goodsunits.h"
#include "client/data/text/plainnumber.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace GoodsImport {

namespace {

// The loop builds the placeholder names by putting ":" before a field's name, so a name in the
// tables below must match its placeholder here letter for letter.
const auto InsertGoods = uR"(
    Insert Into GoodsInfo (GoodsTypeID, GoodsName, GoodCode, Spec, Model, ProducingArea, Manufacturer, Brand,
                           GoodsUnitID, Color, UnitPrice, StockPrice, SalePrice, LowerStorage, TopStorage,
                           BarCode, Remark, IsValid)
    Values (:type, :GoodsName, :GoodCode, :Spec, :Model, :ProducingArea, :Manufacturer, :Brand,
            :unit, :Color, :UnitPrice, :StockPrice, :SalePrice, :LowerStorage, :TopStorage,
            :BarCode, :Remark, 1))"_s;

struct TextField
{
    QString name;
    int width;
};
const QList<TextField> &textFields()
{
    static const QList<TextField> fields{
        {u"GoodsName"_s, 120}, {u"GoodCode"_s, 50}, {u"Spec"_s, 120}, {u"Model"_s, 120}, {u"ProducingArea"_s, 50},
        {u"Manufacturer"_s, 120}, {u"Brand"_s, 50}, {u"Color"_s, 50}, {u"BarCode"_s, 50}, {u"Remark"_s, 255},
    };
    return fields;
}

struct NumberField
{
    QString name;
    QString caption;
    // True sends the value through roundMoney; the two stock limits are bound as they were read.
    bool money;
};
const QList<NumberField> &numberFields()
{
    static const QList<NumberField> fields{
        {u"StockPrice"_s, u"参考进价"_s, true}, {u"SalePrice"_s, u"预设售价"_s, true},
        {u"LowerStorage"_s, u"最低库存"_s, false}, {u"TopStorage"_s, u"最高库存"_s, false},
    };
    return fields;
}

} // namespace

const QList<SheetImport::Field> &goodsImportFields()
{
    // A field's position in the list equals its number. The second entry is the key by which the
    // import reads the cell, so renaming one here means renaming it there too.
    static const QList<SheetImport::Field> fields{
        SheetImport::notImported(),
        {1, u"GoodsName"_s, u"商品名称"_s}, {2, u"GoodCode"_s, u"商品编码"_s}, {3, u"Spec"_s, u"商品规格"_s},
        {4, u"Model"_s, u"商品型号"_s}, {5, u"ProducingArea"_s, u"产地"_s}, {6, u"Manufacturer"_s, u"厂商"_s},
        {7, u"Brand"_s, u"品牌"_s}, {8, u"UnitName"_s, u"单位"_s}, {9, u"Color"_s, u"颜色"_s},
        {10, u"UnitPrice"_s, u"单价"_s}, {11, u"StockPrice"_s, u"参考进价"_s}, {12, u"SalePrice"_s, u"预设售价"_s},
        {13, u"LowerStorage"_s, u"最低库存"_s}, {14, u"TopStorage"_s, u"最高库存"_s}, {15, u"BarCode"_s, u"条形码"_s},
        {16, u"Remark"_s, u"备注"_s},
    };
    return fields;
}

int ImportGoodsFromExcel(const QSqlDatabase &db, int goodsTypeId, const QList<SheetImport::MappedRow> &rows,
                         const std::function<void(int, int)> &progress)
{
    using SheetImport::RowError;
    Transaction tx(db);
    // Runs before the rows are looked at, so a missing category is refused even when the list is
    // empty.
    if (queryScalar(db, u"Select GoodsTypeID From GoodsType Where GoodsTypeID=:id"_s, {{u":id"_s, goodsTypeId}}).isNull())
        throw Refusal(u"该商品类别已不存在!"_s);
    // Each unit name is looked up (or added) once per import.
    QHash<QString, int> units;
    int added = 0;
    for (const SheetImport::MappedRow &row : rows) {
        if (row.text(u"GoodsName"_s).isEmpty())
            throw RowError(row.rowNumber, u"没有商品名称"_s);
        QVariantMap values{{u":type"_s, goodsTypeId}};
        for (const TextField &f : textFields())
            values.insert(u":"_s + f.name, SheetImport::textOrNull(row, f.name, f.width));
        for (const NumberField &f : numberFields()) {
            QVariant number = SheetImport::numberOrNull(row, f.name, f.caption);
            if (f.money && !number.isNull())
                number = roundMoney(number.toDouble());
            values.insert(u":"_s + f.name, number);
        }
        // 单价 that is not a plain number is taken as 0, as it always was.
        QVariant unitPrice(QMetaType::fromType<double>());
        if (row.has(u"UnitPrice"_s)) {
            const QString text = row.text(u"UnitPrice"_s);
            unitPrice = IsPlainNumber(text) ? roundMoney(text.toDouble()) : 0.0;
        }
        values.insert(u":UnitPrice"_s, unitPrice);
        QVariant unitId(QMetaType::fromType<int>());
        // The name is cut before the lookup, so two names that share their first 30 characters get
        // the same unit. Without a name the typed null is bound.
        if (const QString unit = row.text(u"UnitName"_s).left(30); !unit.isEmpty()) {
            auto found = units.constFind(unit);
            if (found == units.cend())
                found = units.insert(unit, GoodsUnits::FindOrAddGoodsUnit(db, unit));
            unitId = *found;
        }
        values.insert(u":unit"_s, unitId);
        try {
            runPrepared(db, InsertGoods, values);
        } catch (const Refusal &) {
            // A Refusal goes on unchanged; a DbError is rethrown with the sheet's row number, so
            // the user can find the row.
            throw;
        } catch (const DbError &error) {
            throw RowError(row.rowNumber, u"无法写入（"_s + error.message() + u"）"_s);
        }
        ++added;
        // Told before the commit: even at (total, total) the rows are not yet final.
        if (progress)
            progress(added, int(rows.size()));
    }
    tx.commit();
    return added;
}

}
