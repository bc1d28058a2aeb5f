/*
 * Turns mapped sheet rows into ProduceFormulaDetail rows, resolving each row's goods on the way.
 * ImportFormulaLines looks in its own cache first, then in the catalogue through findGoods, and
 * only then adds goods, with their unit and category. One transaction spans the whole loop, so new
 * goods and lines are committed together or not at all. SameGoods steers both the cache key and
 * the catalogue query, and the two must stay in agreement.
 */
#include "client/data/production/formulaimport.h"

#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/goods/goodsunits.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace FormulaImport {

namespace {

// IsValid is written as 1 because findGoods looks only at such rows; goods added by one import can
// thereby be found by the next.
const auto InsertGoods = uR"(
    Insert Into GoodsInfo (GoodsTypeID, GoodsName, GoodCode, GoodsUnitID, Spec, Model, Remark, IsValid)
    Values (:type, :name, :code, :unit, :spec, :model, :remark, 1))"_s;

const auto InsertLine = uR"(
    Insert Into ProduceFormulaDetail (FormulaID, GoodsID, Amount, Remark) Values (?, ?, ?, ?))"_s;

QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

// The category new goods go under, added at the top level the first time it is needed.
int importCategory(const QSqlDatabase &db)
{
    // Should several categories bear the name, the lowest GoodsTypeID wins, so repeated imports
    // settle on the same one.
    const QVariant found = queryScalar(db, u"Select GoodsTypeID From GoodsType Where GoodsTypeName=:name "
                                           "Order By GoodsTypeID Limit 1"_s,
                                       {{u":name"_s, QString::fromUtf16(ImportCategoryName)}});
    if (!found.isNull())
        return found.toInt();
    return insertReturningKey(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values (:name, 0)"_s,
                              u"GoodsTypeID"_s, {{u":name"_s, QString::fromUtf16(ImportCategoryName)}});
}

// The last live goods with this name (and code, spec, model as chosen). An empty cell and
// an empty column agree: a goods without a code is the same as a row without one.
QVariant findGoods(const QSqlDatabase &db, const SameGoods &same, const QString &name, const QString &code,
                   const QString &spec, const QString &model)
{
    // Each chosen column adds its condition and its value together, so the bound names match the
    // placeholders in the text. With the default SameGoods only name and code are compared.
    QString sql = u"Select GoodsID From GoodsInfo Where IsValid=1 And GoodsName=:name"_s;
    QVariantMap values{{u":name"_s, name}};
    if (same.code) {
        sql += u" And Coalesce(GoodCode,'')=:code"_s;
        values.insert(u":code"_s, code);
    }
    if (same.spec) {
        sql += u" And Coalesce(Spec,'')=:spec"_s;
        values.insert(u":spec"_s, spec);
    }
    if (same.model) {
        sql += u" And Coalesce(Model,'')=:model"_s;
        values.insert(u":model"_s, model);
    }
    sql += u" Order By GoodsID Desc Limit 1"_s;
    return queryScalar(db, sql, values);
}

} // namespace

const QList<SheetImport::Field> &formulaImportFields()
{
    static const QList<SheetImport::Field> fields{
        SheetImport::notImported(),
        {1, u"GoodsName"_s, u"商品名称"_s}, {2, u"GoodCode"_s, u"商品编码"_s}, {3, u"Spec"_s, u"商品规格"_s},
        {4, u"Model"_s, u"商品型号"_s}, {5, u"UnitName"_s, u"单位"_s}, {6, u"Amount"_s, u"数量"_s},
        {7, u"Price"_s, u"单价"_s}, {8, u"Remark"_s, u"备注"_s},
    };
    return fields;
}

int ImportFormulaLines(const QSqlDatabase &db, int formulaId, const QList<SheetImport::MappedRow> &rows,
                       const SameGoods &same, const std::function<void(int, int)> &progress)
{
    using SheetImport::RowError;
    Transaction tx(db);
    if (queryScalar(db, u"Select FormulaID From ProduceFormula Where FormulaID=:id"_s, {{u":id"_s, formulaId}}).isNull())
        throw Refusal(u"该配方已不存在!"_s);
    QHash<QString, int> units;
    QHash<QString, int> goodsByKey;
    // 0 means not looked up yet: an import whose goods are all known neither reads nor creates the
    // category.
    int category = 0;
    int added = 0;
    int done = 0;
    QSqlQuery insertLine = keptStatement(db, InsertLine);
    for (const SheetImport::MappedRow &row : rows) {
        // Counts nameless rows too, so progress reaches the total: of 5 rows with 2 nameless, done
        // ends at 5 and added at 3.
        ++done;
        // Texts are cut before the lookup, so what is compared is what an insert would store;
        // names that differ only after the 120th character count as one goods.
        const QString name = row.text(u"GoodsName"_s).left(120);
        if (name.isEmpty()) {
            if (progress)
                progress(done, int(rows.size()));
            continue;
        }
        const QVariant amount = SheetImport::numberOrNull(row, u"Amount"_s, u"数量"_s);
        const QString code = row.text(u"GoodCode"_s).left(50);
        const QString spec = row.text(u"Spec"_s).left(120);
        const QString model = row.text(u"Model"_s).left(120);
        const QString remark = row.text(u"Remark"_s).left(255);
        try {
            // Columns not chosen go in blank, so rows that differ only there share one goods, as
            // findGoods would treat them. With code alone chosen, name A, code 7, spec X gives A,
            // 7 and two blanks. The separator keeps name AB with code C apart from name A with
            // code BC.
            const QString key = QStringList{name, same.code ? code : QString(), same.spec ? spec : QString(),
                                            same.model ? model : QString()}
                                    .join(QChar(0x1f));
            auto goods = goodsByKey.constFind(key);
            if (goods == goodsByKey.cend()) {
                QVariant found = findGoods(db, same, name, code, spec, model);
                if (found.isNull()) {
                    // The unit matters only for goods being added; goods already in the catalogue
                    // keep theirs whatever the sheet says. An empty cell leaves GoodsUnitID null.
                    QVariant unitId = nullInt();
                    if (const QString unit = row.text(u"UnitName"_s).left(30); !unit.isEmpty()) {
                        auto u = units.constFind(unit);
                        if (u == units.cend())
                            u = units.insert(unit, GoodsUnits::FindOrAddGoodsUnit(db, unit));
                        unitId = *u;
                    }
                    if (category == 0)
                        category = importCategory(db);
                    found = insertReturningKey(db, InsertGoods, u"GoodsID"_s,
                                               {{u":type"_s, category}, {u":name"_s, name}, {u":code"_s, code},
                                                {u":unit"_s, unitId}, {u":spec"_s, spec}, {u":model"_s, model},
                                                {u":remark"_s, remark}});
                }
                goods = goodsByKey.insert(key, found.toInt());
            }
            insertLine.bindValue(0, formulaId);
            insertLine.bindValue(1, *goods);
            insertLine.bindValue(2, amount.isNull() ? QVariant(QMetaType::fromType<double>()) : amount);
            insertLine.bindValue(3, remark);
            if (!insertLine.exec())
                throw DbError(insertLine.lastError(), InsertLine);
        } catch (const RowError &) {
            throw;
        } catch (const DbError &error) {
            // Attaches the sheet's row number to the database's message; the throw leaves the loop
            // before the commit.
            throw RowError(row.rowNumber, u"无法写入（"_s + error.message() + u"）"_s);
        }
        ++added;
        if (progress)
            progress(done, int(rows.size()));
    }
    tx.commit();
    return added;
}

}
