/*
 * Turns mapped workbook rows into StockInit rows inside one transaction. importRows loads the
 * existing goods, storages and units into a Lookups object, then walks the sheet, resolves the
 * names of a row to keys and runs one kept insert statement. Lookups adds what a row names and the
 * tables lack, and notes the addition both in its own maps, so later rows reuse it, and in the
 * Result counters. An exception leaves before the commit, so goods, units and storages made on the
 * way go together with the rows.
 */
#include "client/data/documents/openingstockimport.h"

#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/goods/goodsunits.h"
#include "client/data/text/pinyin.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace OpeningStockImport {

namespace {

// IsImport is the literal 0, so a row starts as not yet updated into stock. The seven placeholders
// are bound by position in importRows; the column order here and the bind order there must change
// together.
const auto InsertRow = uR"(Insert Into StockInit (UserID, GoodsID, Amount, Price, Remark, StorageID, IsImport, InitDate)
    Values (?, ?, ?, ?, ?, ?, 0, ?))"_s;

// Goods are told apart by name and, as ticked, code, spec and model; an empty cell and a
// missing value are the same.
QString goodsKey(const GoodsMatch &match, const QString &name, const QString &code, const QString &spec,
                 const QString &model)
{
    // An unticked field becomes an empty part instead of being left out. With only the code
    // ticked, name A, code 01 and spec X give A, 01, empty, empty, so rows that differ only in
    // spec share one goods key.
    QStringList parts{name};
    parts << (match.sameCode ? code : QString()) << (match.sameSpec ? spec : QString())
          << (match.sameModel ? model : QString());
    // The separator keeps the parts apart: AB followed by C and A followed by BC would otherwise
    // give the same key.
    return parts.join(QChar(0x1f));
}

// The name-to-key maps of one import, filled by the constructor and extended as rows add records.
// They hold keys of uncommitted rows, so an object must not outlive the transaction it was built
// in.
class Lookups
{
public:
    Lookups(const QSqlDatabase &db, const GoodsMatch &match) : m_db(db), m_match(match)
    {
        // The last match wins, as the goods are read in key order.
        QSqlQuery goods = runForward(db, u"Select GoodsID, GoodsName, GoodCode, Spec, Model From GoodsInfo "
                                          "Where IsValid=1 Order By GoodsID"_s);
        // Goods whose IsValid is not 1 are not loaded, so a sheet row naming such goods adds a new
        // record.
        while (goods.next())
            m_goods.insert(goodsKey(match, goods.value(1).toString(), goods.value(2).toString(),
                                    goods.value(3).toString(), goods.value(4).toString()),
                           goods.value(0).toInt());
        // Of several storages with one code, the one with the highest StorageID is used, because a
        // later insert replaces the earlier entry.
        QSqlQuery storages = runForward(db, u"Select StorageID, StorageCode From StorageInfo Order By StorageID"_s);
        while (storages.next())
            m_storages.insert(storages.value(1).toString(), storages.value(0).toInt());
        QSqlQuery units = runForward(db, u"Select GoodsUnitID, GoodsUnitName From GoodsUnit Order By GoodsUnitID"_s);
        while (units.next())
            m_units.insert(units.value(1).toString(), units.value(0).toInt());
    }

    // Returns the key of the goods, adding them when the map has no match. Goods that exist are
    // left as they are: the unit, and a spec or model that was not ticked, are not written to
    // them.
    int goods(const QString &name, const QString &code, const QString &spec, const QString &model, const QString &unit,
              Result &result)
    {
        // The unit is looked up, and made, whether or not the goods exist.
        const QVariant unitId = this->unit(unit, result);
        const QString key = goodsKey(m_match, name, code, spec, model);
        if (auto it = m_goods.constFind(key); it != m_goods.cend())
            return *it;
        // category() is called only here, so an import that adds no goods does not touch the
        // categories.
        const int id = insertReturningKey(m_db, uR"(Insert Into GoodsInfo (GoodsName, GoodCode, GoodsUnitID, Spec, Model,
                                                   IsValid, GoodsTypeID, PY) Values (:name, :code, :unit, :spec, :model, 1, :type, :py))"_s,
                                          u"GoodsID"_s,
                                          {{u":name"_s, name}, {u":code"_s, code}, {u":unit"_s, unitId}, {u":spec"_s, spec},
                                           {u":model"_s, model}, {u":type"_s, category(result)},
                                           {u":py"_s, PinyinInitials(name).left(20)}});
        // Remembers the new key; without it the next row with the same goods would add them again.
        m_goods.insert(key, id);
        ++result.goodsAdded;
        return id;
    }

    int storage(const QString &code, Result &result)
    {
        if (auto it = m_storages.constFind(code); it != m_storages.cend())
            return *it;
        const int id = insertReturningKey(m_db, u"Insert Into StorageInfo (StorageCode, StorageName) Values (:code, :code)"_s,
                                          u"StorageID"_s, {{u":code"_s, code}});
        m_storages.insert(code, id);
        ++result.storagesAdded;
        return id;
    }

private:
    // An empty name gives a null of type int, so the goods are stored without a unit and none is
    // made. A name missing from the map is counted once, since it is remembered afterwards.
    QVariant unit(const QString &name, Result &result)
    {
        if (name.isEmpty())
            return QVariant(QMetaType::fromType<int>());
        if (auto it = m_units.constFind(name); it != m_units.cend())
            return *it;
        const int id = GoodsUnits::FindOrAddGoodsUnit(m_db, name);
        m_units.insert(name, id);
        ++result.unitsAdded;
        return id;
    }

    // Resolved at the first new goods and then kept in m_category, where 0 means not resolved yet.
    // Max yields null when no category has the name and picks one key when several do.
    int category(Result &result)
    {
        if (m_category > 0)
            return m_category;
        const QVariant found = queryScalar(m_db, u"Select Max(GoodsTypeID) From GoodsType Where GoodsTypeName=:name"_s,
                                           {{u":name"_s, importCategoryName()}});
        if (!found.isNull()) {
            m_category = found.toInt();
        } else {
            m_category = insertReturningKey(m_db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values (:name, 0)"_s,
                                            u"GoodsTypeID"_s, {{u":name"_s, importCategoryName()}});
            result.categoryAdded = true;
        }
        return m_category;
    }

    QSqlDatabase m_db;
    GoodsMatch m_match;
    QHash<QString, int> m_goods;
    QHash<QString, int> m_storages;
    QHash<QString, int> m_units;
    int m_category = 0;
};

} // namespace

const QList<SheetImport::Field> &fields()
{
    // The field names are the keys importRows asks a row for, so a name changed here must change
    // there too.
    static const QList<SheetImport::Field> list{
        SheetImport::notImported(),
        {1, u"GoodsName"_s, u"商品名称"_s}, {2, u"GoodCode"_s, u"商品编码"_s}, {3, u"Spec"_s, u"商品规格"_s},
        {4, u"Model"_s, u"商品型号"_s}, {5, u"UnitName"_s, u"单位"_s}, {6, u"Amount"_s, u"数量"_s},
        {7, u"Price"_s, u"单价"_s}, {8, u"StorageCode"_s, u"库房编码"_s}, {9, u"Remark"_s, u"备注"_s},
    };
    return list;
}

QString importCategoryName()
{
    return u"导入产品分类"_s;
}

Result importRows(const QSqlDatabase &db, int userId, const QDate &today, const QList<SheetImport::MappedRow> &rows,
                  const GoodsMatch &match, const std::function<void(int, int)> &progress)
{
    using SheetImport::RowError;
    Transaction tx(db);
    Lookups lookups(db, match);
    Result result;
    const bool postgres = Dialect::isPostgres(db);
    const QString insertSql = postgres ? InsertRow + u" Returning InitID"_s : InsertRow;
    QSqlQuery insert = keptStatement(db, insertSql);
    int done = 0;
    for (const SheetImport::MappedRow &row : rows) {
        // Skipped rows count as well, so the progress ends at the total.
        ++done;
        // Cut before the lookup, so the key is built from the same text that is stored; otherwise
        // a long name would not match its own record in a later import.
        const QString name = row.text(u"GoodsName"_s).left(120);
        if (name.isEmpty()) {
            if (progress)
                progress(done, int(rows.size()));
            continue;
        }
        // Numbers first: a damaged row stops the import before it writes anything of its own.
        const QVariant amount = SheetImport::numberOrNull(row, u"Amount"_s, u"数量"_s);
        const QVariant price = SheetImport::numberOrNull(row, u"Price"_s, u"单价"_s);
        try {
            const int goodsId = lookups.goods(name, row.text(u"GoodCode"_s).left(50), row.text(u"Spec"_s).left(120),
                                              row.text(u"Model"_s).left(120), row.text(u"UnitName"_s).left(30), result);
            const int storageId = lookups.storage(row.text(u"StorageCode"_s).left(30), result);
            int at = 0;
            insert.bindValue(at++, userId);
            insert.bindValue(at++, goodsId);
            insert.bindValue(at++, amount);
            // An empty price stays null instead of becoming 0.
            insert.bindValue(at++, price.isNull() ? price : QVariant(roundMoney(price.toDouble())));
            insert.bindValue(at++, SheetImport::textOrNull(row, u"Remark"_s, 200));
            insert.bindValue(at++, storageId);
            insert.bindValue(at++, today);
            if (!insert.exec())
                throw DbError(insert.lastError(), insertSql);
            if (postgres) {
                result.initIds << (insert.next() ? insert.value(0).toInt() : 0);
                // Reads the result to its end before the kept statement runs again for the next
                // row.
                while (insert.next()) {}
            } else {
                result.initIds << insert.lastInsertId().toInt();
            }
        } catch (const RowError &) {
            // This error already names its row and passes unchanged; a database error gets the row
            // number added below.
            throw;
        } catch (const DbError &error) {
            throw RowError(row.rowNumber, u"无法写入（"_s + error.message() + u"）"_s);
        }
        if (progress)
            progress(done, int(rows.size()));
    }
    tx.commit();
    return result;
}

}
