/*
 * Reads and writes the rows of GoodsUnit with bound values, and reports what cannot be done by
 * throwing Refusal. The three writing functions open a Transaction before their first statement
 * and commit as their last step, so a refusal on the way leaves before the commit. Deletion
 * depends on the list of uses, which also answers callers who only want to ask.
 */
#include "client/data/goods/goodsunits.h"

#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/masterdata/recorduses.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace GoodsUnits {

namespace {
const auto NoUnitName = u"商品单位名称不能为空,请输入!"_s;
const auto MissingUnit = u"该商品单位已不存在!"_s;
constexpr int NameWidth = 30;

// Deletion knows only the uses listed here: another table that refers to units needs its own
// entry, or deleteUnit will not notice its rows.
const QList<RecordUse> &unitUseList()
{
    // Soft-deleted goods count too: old bills still show their unit.
    static const QList<RecordUse> uses{
        {u"商品"_s, u"Select 1 From GoodsInfo Where GoodsUnitID=:id Or SubUnitID=:id"_s},
    };
    return uses;
}
} // namespace

QList<Unit> listUnits(const QSqlDatabase &db)
{
    QList<Unit> units;
    QSqlQuery q = runForward(db, u"Select GoodsUnitID, GoodsUnitName, Remark From GoodsUnit Order By GoodsUnitID"_s);
    while (q.next())
        units.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return units;
}

Unit loadUnit(const QSqlDatabase &db, int goodsUnitId)
{
    QSqlQuery q = runForward(db, u"Select GoodsUnitID, GoodsUnitName, Remark From GoodsUnit Where GoodsUnitID=:id"_s,
                             {{u":id"_s, goodsUnitId}});
    if (!q.next())
        throw Refusal(MissingUnit);
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

int saveUnit(const QSqlDatabase &db, const Unit &unit)
{
    // Trimmed before the cut, so leading blanks take none of the 30 characters and a name of
    // blanks alone is refused as empty.
    const QString name = unit.goodsUnitName.trimmed().left(NameWidth);
    if (name.isEmpty())
        throw Refusal(NoUnitName);
    Transaction tx(db);
    const QVariantMap values{{u":name"_s, name}, {u":remark"_s, unit.remark.left(255)}};
    int id = unit.goodsUnitId;
    if (id == 0) {
        id = insertReturningKey(db, u"Insert Into GoodsUnit (GoodsUnitName, Remark) Values (:name, :remark)"_s,
                                u"GoodsUnitID"_s, values);
    } else {
        QVariantMap update = values;
        update.insert(u":id"_s, id);
        if (runBound(db, u"Update GoodsUnit Set GoodsUnitName=:name, Remark=:remark Where GoodsUnitID=:id"_s, update)
                .numRowsAffected() == 0)
            throw Refusal(MissingUnit);
    }
    tx.commit();
    return id;
}

QStringList unitUses(const QSqlDatabase &db, int goodsUnitId)
{
    return findRecordUses(db, unitUseList(), goodsUnitId);
}

void deleteUnit(const QSqlDatabase &db, int goodsUnitId)
{
    Transaction tx(db);
    // Asked inside the transaction and before the delete; the refusal carries the uses found.
    if (const QStringList uses = unitUses(db, goodsUnitId); !uses.isEmpty())
        throw Refusal(inUseMessage(u"商品单位"_s, uses));
    runBound(db, u"Delete From GoodsUnit Where GoodsUnitID=:id"_s, {{u":id"_s, goodsUnitId}});
    tx.commit();
}

int FindOrAddGoodsUnit(const QSqlDatabase &db, const QString &name)
{
    // Cut before the lookup: a 35-character name is stored as its first 30, and searching for all
    // 35 would miss that row and add another on each call.
    const QString text = name.left(NameWidth);
    Transaction tx(db);
    // With ids 3 and 8 under one name, 8 is returned.
    const QVariant last = queryScalar(db, u"Select GoodsUnitID From GoodsUnit Where GoodsUnitName=:name "
                                          "Order By GoodsUnitID Desc Limit 1"_s,
                                      {{u":name"_s, text}});
    int id = last.toInt();
    // A null result means no row matched; only then is a unit added, without a remark.
    if (last.isNull())
        id = insertReturningKey(db, u"Insert Into GoodsUnit (GoodsUnitName) Values (:name)"_s, u"GoodsUnitID"_s,
                                {{u":name"_s, text}});
    tx.commit();
    return id;
}

}
