/*
 * Keeps the goods catalogue in the database: the category tree, the goods themselves, their
 * pictures and the captions of their fields. Writers work inside a Transaction that is committed
 * last, and a broken rule throws a Refusal carrying the user's text before that commit is reached.
 * One column table drives the reading and writing of goods, giving the select list, the spelling
 * of the keys and the conversion to stored values. Goods deleted singly or merged away are only
 * marked IsValid=0, while deleting a category removes its live goods for good.
 */
#include "client/data/goods/goodscatalogue.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/ledger.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/masterdata/recorduses.h"
#include "client/data/settings/startupsettings.h"
#include "client/data/settings/sysconfig.h"
#include "client/data/settings/updatelog.h"
#include "client/data/text/pinyin.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace GoodsCatalogue {

namespace {

// Used both for the first category of an empty database and for a category added with a blank
// name.
const auto NewCategoryName = u"新类别"_s;
const auto NoGoodsName = u"商品名称不能为空,请输入!"_s;
const auto DuplicateGoods = u"该商品已经存在，不能重复录入!"_s;
const auto MissingCategory = u"该商品类别已不存在!"_s;
const auto MissingGoods = u"该商品已不存在!"_s;

// Chooses the conversion in storedValue: Money goes through roundMoney, Amount stays an unrounded
// double, and a Key is left out of the columns saveGoods writes.
enum class Kind { Key, Text, Int, Amount, Money, Date };
struct Column
{
    QString name;
    Kind kind;
    int width = 0; // texts only
};

// Every column listed here is selected by loadGoods and can be written by saveGoods, so each must
// exist in GoodsInfo. A key that is not listed is dropped by byColumnName before a save.
const QList<Column> &columnTable()
{
    static const QList<Column> columns{
        {u"GoodsID"_s, Kind::Key}, {u"GoodsName"_s, Kind::Text, 120}, {u"GoodCode"_s, Kind::Text, 50},
        {u"GoodsTypeID"_s, Kind::Int}, {u"ProviderID"_s, Kind::Int}, {u"GoodsUnitID"_s, Kind::Int},
        {u"Spec"_s, Kind::Text, 120}, {u"Model"_s, Kind::Text, 120}, {u"Color"_s, Kind::Text, 50},
        {u"ProduceDate"_s, Kind::Date}, {u"KeepQualityTerm"_s, Kind::Int}, {u"LowerStorage"_s, Kind::Amount},
        {u"TopStorage"_s, Kind::Amount}, {u"StockPrice"_s, Kind::Money}, {u"UnitPrice"_s, Kind::Money},
        {u"SalePrice"_s, Kind::Money}, {u"Manufacturer"_s, Kind::Text, 120}, {u"Remark"_s, Kind::Text, 255},
        {u"IsValid"_s, Kind::Int}, {u"SalePrice1"_s, Kind::Money}, {u"SalePrice2"_s, Kind::Money},
        {u"SalePrice3"_s, Kind::Money}, {u"SalePrice4"_s, Kind::Money}, {u"SalePrice5"_s, Kind::Money},
        {u"ProducingArea"_s, Kind::Text, 50}, {u"Brand"_s, Kind::Text, 50}, {u"AddDate"_s, Kind::Date},
        {u"BarCode"_s, Kind::Text, 50}, {u"PY"_s, Kind::Text, 20}, {u"HasSubUnit"_s, Kind::Int},
        {u"SubUnitID"_s, Kind::Int}, {u"SubUnitRate"_s, Kind::Amount},
        {u"CustomField1"_s, Kind::Text, 50}, {u"CustomField2"_s, Kind::Text, 50}, {u"CustomField3"_s, Kind::Text, 50},
        {u"CustomField4"_s, Kind::Text, 50}, {u"CustomField5"_s, Kind::Text, 50}, {u"CustomField6"_s, Kind::Text, 50},
        {u"CustomField7"_s, Kind::Text, 50}, {u"CustomField8"_s, Kind::Text, 50}, {u"CustomField9"_s, Kind::Text, 50},
        {u"CustomField10"_s, Kind::Text, 50}, {u"IsScoreGood"_s, Kind::Int}, {u"IsWarn"_s, Kind::Int},
    };
    return columns;
}

// Blank text counts as empty, but the number 0 does not, so a price of 0 is stored as 0 and not as
// null.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// The value as the column stores it; an empty cell becomes null.
QVariant storedValue(const Column &column, const QVariant &value)
{
    // Only a null text becomes null; an empty string is stored as an empty string. Both forms can
    // therefore stand in the table, which is why the duplicate check compares through Coalesce. A
    // longer text is cut to the column's width, so a Color of 60 characters keeps its first 50.
    if (column.kind == Kind::Text) {
        if (value.isNull())
            return QVariant(QMetaType::fromType<QString>());
        return value.toString().left(column.width);
    }
    if (isEmptyValue(value)) {
        switch (column.kind) {
        case Kind::Date: return DbDate::value(QDateTime());
        case Kind::Amount:
        case Kind::Money: return QVariant(QMetaType::fromType<double>());
        default: return QVariant(QMetaType::fromType<int>());
        }
    }
    switch (column.kind) {
    case Kind::Money: return roundMoney(value.toDouble());
    case Kind::Amount: return value.toDouble();
    case Kind::Date:
        if (value.typeId() == QMetaType::QDate)
            return DbDate::value(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return DbDate::value(value.toDateTime());
        return DbDate::value(value);
    case Kind::Int:
    case Kind::Key: return value.toInt();
    case Kind::Text: break;
    }
    return value;
}

// Column -> value with the keys found whatever their case (rows read from PostgreSQL come
// back in lower case).
QVariantMap byColumnName(const QVariantMap &values)
{
    // Maps the lower-case spelling to the table's own, so "goodsname" and "GOODSNAME" both end up
    // as "GoodsName". Unknown keys fall out here, and the column names later joined into SQL are
    // therefore those of columnTable. If two keys differ only in case, the later one in the map's
    // order wins.
    QHash<QString, QString> names;
    for (const Column &column : columnTable())
        names.insert(column.name.toLower(), column.name);
    QVariantMap out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (const QString name = names.value(it.key().toLower()); !name.isEmpty())
            out.insert(name, it.value());
    return out;
}

// On means "1" or "true" in upper or lower case, with surrounding spaces ignored; other text means
// off.
bool settingOn(const QSqlDatabase &db, const QString &item)
{
    const QString value = ReadSysConfig(db, u"Goods"_s, item, u"1"_s).trimmed();
    return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

// Call it inside the caller's transaction, before the write that relies on the category. It throws
// if the row is gone and returns nothing otherwise.
void requireCategory(const QSqlDatabase &db, int goodsTypeId)
{
    if (queryScalar(db, u"Select GoodsTypeID From GoodsType Where GoodsTypeID=:id"_s, {{u":id"_s, goodsTypeId}}).isNull())
        throw Refusal(MissingCategory);
}

// What keeps the live goods of a category from being deleted with it.
const QList<RecordUse> &categoryGoodsUses()
{
    // In these queries :id is the category, not a goods, and one hit is enough. Only live goods
    // count, so a soft-deleted goods that still appears on old bills does not hold its category in
    // place.
    static const auto inCategory = u"Select 1 From GoodsInfo G Where G.GoodsTypeID=:id And G.IsValid=1 And Exists "_s;
    static const QList<RecordUse> uses{
        {u"库存批次"_s, inCategory + u"(Select 1 From GoodsStockDetail D Where D.GoodsID=G.GoodsID)"_s},
        {u"入库单"_s, inCategory + u"(Select 1 From StockDetail D Where D.GoodsID=G.GoodsID)"_s},
        {u"出库单"_s, inCategory + u"(Select 1 From ShipmentDetail D Where D.GoodsID=G.GoodsID)"_s},
        {u"库存调拨单"_s, inCategory + u"(Select 1 From GoodsMoveDetail D Where D.GoodsID=G.GoodsID)"_s},
        {u"库存盘点单"_s, inCategory + u"(Select 1 From StockCheckDetail D Where D.GoodsID=G.GoodsID)"_s},
        {u"期初库存"_s, inCategory + u"(Select 1 From StockInit D Where D.GoodsID=G.GoodsID)"_s},
        {u"生产配方"_s, inCategory + u"(Select 1 From ProduceFormula D Where D.GoodsID=G.GoodsID)"_s},
        {u"生产配方"_s, inCategory + u"(Select 1 From ProduceFormulaDetail D Where D.GoodsID=G.GoodsID)"_s},
    };
    return uses;
}

// The tables that refer to goods, with the key each audit row names. GoodsStock has no key
// of its own; its storage tells the rows of a goods apart.
struct MergedTable
{
    QString table;
    QString key;
};
// MergeGoods repoints exactly these tables. A new table with a GoodsID has to be added here, or
// its rows would stay with the discarded goods. GoodsStockReceived is left out because the merge
// deletes its rows instead of moving them.
const QList<MergedTable> &mergedTableList()
{
    static const QList<MergedTable> tables{
        {u"StockDetail"_s, u"DetailID"_s},         {u"ShipmentDetail"_s, u"DetailID"_s},
        {u"GoodsMoveDetail"_s, u"MoveDetailID"_s}, {u"StockCheckDetail"_s, u"CheckDetailID"_s},
        {u"StockInit"_s, u"InitID"_s},             {u"GoodsStockDetail"_s, u"DetailID"_s},
        {u"GoodsStock"_s, u"StorageID"_s},         {u"TBGoodsPicture"_s, u"PicID"_s},
        {u"ScoreHistory"_s, u"ID"_s},              {u"ProduceFormula"_s, u"FormulaID"_s},
        {u"ProduceFormulaDetail"_s, u"DetailID"_s},
    };
    return tables;
}

} // namespace

// ---- Categories ----

QList<Category> loadCategories(const QSqlDatabase &db)
{
    QList<Category> categories;
    QSqlQuery q = runForward(db, u"Select GoodsTypeID, ParentGoodsTypeID, GoodsTypeName From GoodsType Order By GoodsTypeID"_s);
    while (q.next())
        categories.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return categories;
}

// Returns all descendants, each parent before its children, without the starting category itself.
// The whole tree is read once and walked in memory. If 1 holds 2 and 5, and 2 holds 3, the result
// for 1 is 2, 3, 5.
QList<int> subTypeIds(const QSqlDatabase &db, int goodsTypeId)
{
    QHash<int, QList<int>> children;
    for (const Category &c : loadCategories(db))
        children[c.parentGoodsTypeId].append(c.goodsTypeId);
    QList<int> found;
    // The start is marked as seen from the outset, so a loop leading back to it cannot put it in
    // the result.
    QSet<int> seen{goodsTypeId};
    // Depth first without recursion; a category met twice (a loop in the parent links) is
    // not walked again.
    QList<int> stack;
    // Children are pushed in reverse because the stack gives back the last one first: with 5 and
    // then 2 pushed, 2 and its whole branch come out before 5.
    const QList<int> &top = children.value(goodsTypeId);
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append(*it);
    while (!stack.isEmpty()) {
        const int id = stack.takeLast();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        found.append(id);
        const QList<int> &kids = children.value(id);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.append(*it);
    }
    return found;
}

// The category's own id is not in the list, and a category without children gives an empty string.
// A caller building an In (...) condition has to allow for both.
QString SubTypeIdList(const QSqlDatabase &db, int goodsTypeId)
{
    QStringList ids;
    for (int id : subTypeIds(db, goodsTypeId))
        ids << QString::number(id);
    return ids.join(u',');
}

// Each table is filled only when it has no row at all, so calling this again adds nothing, and
// units or categories the user has set up are left alone.
void ensureCatalogueDefaults(const QSqlDatabase &db)
{
    Transaction tx(db);
    if (queryScalar(db, u"Select GoodsTypeID From GoodsType Limit 1"_s).isNull())
        runBound(db, u"Insert Into GoodsType (ParentGoodsTypeID, GoodsTypeName) Values (0, :name)"_s,
                 {{u":name"_s, NewCategoryName}});
    if (queryScalar(db, u"Select GoodsUnitID From GoodsUnit Limit 1"_s).isNull())
        for (const QString &name : {u"支"_s, u"包"_s, u"个"_s, u"件"_s, u"套"_s})
            runBound(db, u"Insert Into GoodsUnit (GoodsUnitName) Values (:name)"_s, {{u":name"_s, name}});
    tx.commit();
}

int addCategory(const QSqlDatabase &db, int parentId, const QString &name)
{
    Transaction tx(db);
    // Parent 0 stands for the top of the tree and has no row of its own to look for.
    if (parentId != 0)
        requireCategory(db, parentId);
    const QString text = name.trimmed().isEmpty() ? NewCategoryName : name.trimmed().left(120);
    const int id = insertReturningKey(db, u"Insert Into GoodsType (ParentGoodsTypeID, GoodsTypeName) Values (:parent, :name)"_s,
                                      u"GoodsTypeID"_s, {{u":parent"_s, parentId}, {u":name"_s, text}});
    tx.commit();
    return id;
}

// A blank name is refused here, whereas addCategory replaces it with the default name.
void renameCategory(const QSqlDatabase &db, int goodsTypeId, const QString &name)
{
    if (name.trimmed().isEmpty())
        throw Refusal(u"类别名称不能为空,请输入!"_s);
    Transaction tx(db);
    QSqlQuery q = runBound(db, u"Update GoodsType Set GoodsTypeName=:name Where GoodsTypeID=:id"_s,
                           {{u":name"_s, name.trimmed().left(120)}, {u":id"_s, goodsTypeId}});
    // The update selects by key, so no affected row means the category has been deleted in the
    // meantime.
    if (q.numRowsAffected() == 0)
        throw Refusal(MissingCategory);
    tx.commit();
}

// Makes the category a sibling of its present parent. With 3 under 2 and 2 under 1, the first call
// puts 3 under 1, a second one puts it at the top with parent 0, and a third changes nothing. Its
// own children come along, since they refer to its id.
void moveCategoryUp(const QSqlDatabase &db, int goodsTypeId)
{
    Transaction tx(db);
    const QVariant parent = queryScalar(db, u"Select ParentGoodsTypeID From GoodsType Where GoodsTypeID=:id"_s,
                                        {{u":id"_s, goodsTypeId}});
    // A missing category yields a null that reads as 0, so it is treated like one already at the
    // top: nothing has been written, and the caller gets no error.
    if (parent.toInt() <= 0)
        return;
    QSqlQuery grand = runForward(db, u"Select ParentGoodsTypeID From GoodsType Where GoodsTypeID=:id"_s,
                                 {{u":id"_s, parent.toInt()}});
    if (!grand.next())
        return;
    const int grandParent = grand.value(0).toInt();
    // The value is copied out and the read closed before the update runs on the same connection.
    grand.finish();
    runBound(db, u"Update GoodsType Set ParentGoodsTypeID=:p Where GoodsTypeID=:id"_s,
             {{u":p"_s, grandParent}, {u":id"_s, goodsTypeId}});
    tx.commit();
}

// Collects every reason instead of stopping at the first, so the user can be shown them together.
// It changes nothing itself; deleteCategory asks it again inside its own transaction, where the
// answer counts.
QStringList categoryDeleteObstacles(const QSqlDatabase &db, int goodsTypeId)
{
    QStringList obstacles;
    // The second condition keeps a category that is its own parent from counting as its own child,
    // which would make it impossible to delete.
    if (!queryScalar(db, u"Select GoodsTypeID From GoodsType Where ParentGoodsTypeID=:id And GoodsTypeID<>:id Limit 1"_s,
                     {{u":id"_s, goodsTypeId}}).isNull())
        obstacles << u"该类别下还有子类别，不能被删除！"_s;
    if (const QStringList uses = findRecordUses(db, categoryGoodsUses(), goodsTypeId); !uses.isEmpty())
        obstacles << inUseMessage(u"类别下的商品"_s, uses);
    return obstacles;
}

void deleteCategory(const QSqlDatabase &db, int goodsTypeId)
{
    Transaction tx(db);
    requireCategory(db, goodsTypeId);
    if (const QStringList obstacles = categoryDeleteObstacles(db, goodsTypeId); !obstacles.isEmpty())
        throw Refusal(obstacles.join(u'\n'));
    const QVariantMap id{{u":id"_s, goodsTypeId}};
    // The live goods listed under it go with it; soft-deleted ones stay for the old bills.
    const auto listed = u"(Select GoodsID From GoodsInfo Where GoodsTypeID=:id And IsValid=1)"_s;
    // Pictures and stock totals have to go before the goods: the subselect finds its ids through
    // GoodsInfo, and once those rows are deleted it would match nothing and leave the dependent
    // rows behind.
    runBound(db, u"Delete From TBGoodsPicture Where GoodsID In "_s + listed, id);
    runBound(db, u"Delete From GoodsStock Where GoodsID In "_s + listed, id);
    runBound(db, u"Delete From GoodsInfo Where GoodsTypeID=:id And IsValid=1"_s, id);
    runBound(db, u"Delete From GoodsType Where GoodsTypeID=:id"_s, id);
    tx.commit();
}

// ---- Goods ----

const QStringList &goodsColumns()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Column &column : columnTable())
            list << column.name;
        return list;
    }();
    return names;
}

// Values are taken by position and stored under the table's spelling, so the keys are the same
// whichever case the database reports. There is no IsValid condition: a soft-deleted goods loads
// as well. An unknown id gives an empty map, which saveGoods takes as a missing goods.
QVariantMap loadGoods(const QSqlDatabase &db, int goodsId)
{
    QSqlQuery q = runForward(db, u"Select "_s + goodsColumns().join(u", "_s) + u" From GoodsInfo Where GoodsID=:id"_s,
                             {{u":id"_s, goodsId}});
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < goodsColumns().size(); ++i)
            row.insert(goodsColumns().at(i), q.value(i));
    return row;
}

// Only prepares the starting values for a new goods; no row exists until saveGoods inserts one.
// Without a GoodsID in the map, saveGoods takes it for a new record.
QVariantMap newGoods(int goodsTypeId)
{
    return {{u"GoodsTypeID"_s, goodsTypeId}, {u"IsValid"_s, 1}, {u"AddDate"_s, QDateTime::currentDateTime()},
            {u"HasSubUnit"_s, 0}, {u"IsScoreGood"_s, 1}, {u"IsWarn"_s, 1}};
}

// The name always has to match, and every setting that is on adds a further condition, so more
// settings mean fewer duplicates. With only the code compared, two goods of the same name and
// different codes may coexist. Soft-deleted goods are ignored, and ownId keeps a goods from
// clashing with itself; saveGoods passes 0 for a new one.
bool IsGoodsDuplicate(const QSqlDatabase &db, const QString &name, const QString &code, const QString &spec,
                      const QString &model, int ownId)
{
    if (!settingOn(db, u"NotAllowRepeat"_s))
        return false;
    // An empty text and a missing one are the same goods field, in the row and in the value.
    QString sql = u"Select GoodsID From GoodsInfo Where IsValid=1 And GoodsName=:name"_s;
    // Each further value is added together with its condition, so the binds match the placeholders
    // actually in the statement.
    QVariantMap values{{u":name"_s, name}, {u":own"_s, ownId}};
    if (settingOn(db, u"GoodsCodeRepeat"_s)) {
        sql += u" And Coalesce(GoodCode, '')=Coalesce(:code, '')"_s;
        values.insert(u":code"_s, code);
    }
    if (settingOn(db, u"SpecRepeat"_s)) {
        sql += u" And Coalesce(Spec, '')=Coalesce(:spec, '')"_s;
        values.insert(u":spec"_s, spec);
    }
    if (settingOn(db, u"ModelRepeat"_s)) {
        sql += u" And Coalesce(Model, '')=Coalesce(:model, '')"_s;
        values.insert(u":model"_s, model);
    }
    sql += u" And GoodsID<>:own Limit 1"_s;
    return !queryScalar(db, sql, values).isNull();
}

// A GoodsID of 0 or none inserts; another id updates only the columns present in the map and
// leaves the rest as stored. Returns the id in both cases.
int saveGoods(const QSqlDatabase &db, const QVariantMap &given, DuplicateCheck check)
{
    QVariantMap values = byColumnName(given);
    const int goodsId = values.value(u"GoodsID"_s).toInt();
    const QString name = values.value(u"GoodsName"_s).toString().trimmed();
    // An update may leave the name out, but a name that is given cannot be blank, and a new goods
    // must have one.
    if (name.isEmpty() && (goodsId == 0 || values.contains(u"GoodsName"_s)))
        throw Refusal(NoGoodsName);
    Transaction tx(db);
    // The initials follow the name and replace a PY the caller passed. When the name is not among
    // the values, a given PY is stored as it is.
    if (values.contains(u"GoodsName"_s))
        values.insert(u"PY"_s, PinyinInitials(name).left(20));
    if (check == DuplicateCheck::Check) {
        // Fields the caller left out keep their stored values in the comparison.
        const QVariantMap stored = goodsId == 0 ? QVariantMap() : loadGoods(db, goodsId);
        if (goodsId != 0 && stored.isEmpty())
            throw Refusal(MissingGoods);
        // The texts are cut to the width they will have in the column. Otherwise a name of 130
        // characters would not match the stored row that holds its first 120, and the same goods
        // could be entered twice.
        auto field = [&](const QString &column) {
            return (values.contains(column) ? values.value(column) : stored.value(column)).toString().left(120);
        };
        if (IsGoodsDuplicate(db, field(u"GoodsName"_s).left(120), field(u"GoodCode"_s).left(50), field(u"Spec"_s),
                             field(u"Model"_s), goodsId))
            throw Refusal(DuplicateGoods);
    }
    QStringList names;
    QVariantMap binds;
    for (const Column &column : columnTable()) {
        // The key is never assigned, and an absent column is skipped rather than set to null,
        // which is what makes partial updates possible.
        if (column.kind == Kind::Key || !values.contains(column.name))
            continue;
        names << column.name;
        binds.insert(u":"_s + column.name, storedValue(column, values.value(column.name)));
    }
    // A map holding nothing but an existing GoodsID leaves no column to set; no update runs then,
    // and the given id is returned.
    int id = goodsId;
    if (goodsId == 0) {
        // A new goods is live unless the caller says otherwise. Without the 1 it would be passed
        // over by the queries here that ask for IsValid=1.
        if (!values.contains(u"IsValid"_s)) {
            names << u"IsValid"_s;
            binds.insert(u":IsValid"_s, 1);
        }
        QStringList params;
        for (const QString &n : names)
            params << u":"_s + n;
        id = insertReturningKey(db, u"Insert Into GoodsInfo ("_s + names.join(u", "_s) + u") Values ("_s + params.join(u", "_s) + u")"_s,
                                u"GoodsID"_s, binds);
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + u"=:"_s + n;
        binds.insert(u":GoodsID"_s, goodsId);
        QSqlQuery q = runBound(db, u"Update GoodsInfo Set "_s + sets.join(u", "_s) + u" Where GoodsID=:GoodsID"_s, binds);
        // Needed for saves that skip the duplicate check, since only that check loads the stored
        // row beforehand.
        if (q.numRowsAffected() == 0)
            throw Refusal(MissingGoods);
    }
    tx.commit();
    return id;
}

// One goods that cannot be deleted does not stop the others: it adds a line to the message, and
// the rest are marked and listed in the result. An id that is unknown or already deleted is passed
// over silently, so an id given twice is reported once as deleted.
DeleteResult deleteGoods(const QSqlDatabase &db, const QList<int> &goodsIds)
{
    DeleteResult result;
    Transaction tx(db);
    for (int goodsId : goodsIds) {
        const QVariantMap id{{u":id"_s, goodsId}};
        QSqlQuery goods = runForward(db, u"Select GoodsName From GoodsInfo Where GoodsID=:id And IsValid=1"_s, id);
        if (!goods.next())
            continue;
        const QString name = goods.value(0).toString();
        goods.finish();
        // A goods that ever received stock stays; it can only be merged away.
        if (!queryScalar(db, u"Select GoodsID From GoodsStockDetail Where GoodsID=:id Limit 1"_s, id).isNull()) {
            result.message += u"商品"_s + name + u"正在使用中，不能被删除;"_s + u'\n';
            continue;
        }
        runBound(db, u"Update GoodsInfo Set IsValid=0 Where GoodsID=:id"_s, id);
        result.deleted << goodsId;
    }
    tx.commit();
    return result;
}

// The target is checked once for the whole list. Goods ids that no longer exist are simply not
// matched by the update and raise no error.
void moveGoodsToCategory(const QSqlDatabase &db, const QList<int> &goodsIds, int goodsTypeId)
{
    Transaction tx(db);
    requireCategory(db, goodsTypeId);
    for (int goodsId : goodsIds)
        runBound(db, u"Update GoodsInfo Set GoodsTypeID=:type Where GoodsID=:id"_s,
                 {{u":type"_s, goodsTypeId}, {u":id"_s, goodsId}});
    tx.commit();
}

const QStringList &mergedTables()
{
    static const QStringList names = [] {
        QStringList list;
        for (const MergedTable &t : mergedTableList())
            list << t.table;
        return list;
    }();
    return names;
}

// Everything recorded for the discarded goods moves to the kept one, which then has its stock
// rebuilt. The order matters: rows are logged before they are repointed, doubled totals are merged
// after that, and the rebuild runs on the finished state. All of it commits together or not at
// all.
void MergeGoods(const QSqlDatabase &db, const LedgerContext &context, int keptId, int discardedId)
{
    if (keptId == discardedId)
        throw Refusal(u"请选择两条不同的商品记录进行合并!"_s);
    Transaction tx(db);
    // Taken before the first read, because the keys logged and the totals summed below must still
    // hold when the rows are rewritten.
    LedgerLock::everything(db);
    const QVariantMap pair{{u":k"_s, keptId}, {u":d"_s, discardedId}};
    // Both have to be live: a count of 1 means that one of the two has been deleted or merged away
    // already.
    if (queryScalar(db, u"Select Count(*) From GoodsInfo Where GoodsID In (:k, :d) And IsValid=1"_s, pair).toInt() != 2)
        throw Refusal(MissingGoods);
    const QString kept = QString::number(keptId);
    const QString discarded = QString::number(discardedId);
    for (const MergedTable &t : mergedTableList()) {
        // A database may lack some of these tables; querying an absent one would fail the whole
        // merge.
        if (!Dialect::hasTable(db, t.table))
            continue;
        // Names come from the fixed list above, never from the database or a user.
        QSqlQuery rows = runForward(db, u"Select "_s + t.key + u" From "_s + t.table + u" Where GoodsID=:d Order By "_s + t.key,
                                    {{u":d"_s, discardedId}});
        // The keys are gathered before the update, since afterwards no row carries the discarded
        // id any more and the audit entries could not be written.
        QStringList keys;
        while (rows.next())
            keys << rows.value(0).toString();
        for (const QString &key : std::as_const(keys))
            WriteUpdateLog(db, 0, context.userId, t.table, t.key, key, u"GoodsID"_s, discarded, kept, u"合并商品"_s);
        runBound(db, u"Update "_s + t.table + u" Set GoodsID=:k Where GoodsID=:d"_s, pair);
    }
    // Where both goods had totals for a storage, one row stays; the rebuild below sets it.
    QSqlQuery doubled = runForward(db, u"Select StorageID, Min(AddDate), Sum(Amount) From GoodsStock Where GoodsID=:k "
                                       "And StorageID Is Not Null Group By StorageID Having Count(*)>1 Order By StorageID"_s,
                                   {{u":k"_s, keptId}});
    // The groups are read out completely before rows are deleted from the table they come from. If
    // the kept goods had 5 in a storage and the discarded one 3, the two rows become one with 8,
    // the earlier AddDate and an average price of 0 until the rebuild.
    struct Doubled { int storageId; QVariant addDate; QVariant amount; };
    QList<Doubled> doubles;
    while (doubled.next())
        doubles.append({doubled.value(0).toInt(), DbDate::value(doubled.value(1)), doubled.value(2)});
    for (const Doubled &d : std::as_const(doubles)) {
        const QVariantMap where{{u":k"_s, keptId}, {u":s"_s, d.storageId}};
        runBound(db, u"Delete From GoodsStock Where GoodsID=:k And StorageID=:s"_s, where);
        runBound(db, u"Insert Into GoodsStock (GoodsID, StorageID, Amount, AvePrice, AddDate) Values (:k, :s, :a, 0, :date)"_s,
                 {{u":k"_s, keptId}, {u":s"_s, d.storageId}, {u":a"_s, d.amount.toDouble()}, {u":date"_s, d.addDate}});
    }
    // The received-totals cache is summed afresh for both goods.
    if (Dialect::hasTable(db, u"GoodsStockReceived"_s))
        runBound(db, u"Delete From GoodsStockReceived Where GoodsID In (:k, :d)"_s, pair);
    // The discarded goods keeps its row and is only marked, as in deleteGoods, although nothing in
    // the tables moved above refers to it now.
    runBound(db, u"Update GoodsInfo Set IsValid=0 Where GoodsID=:d"_s, {{u":d"_s, discardedId}});
    Ledger::RebuildStockForGoods(db, context, keptId);
    tx.commit();
}

// ---- Pictures ----

QList<GoodsPicture> loadPictures(const QSqlDatabase &db, int goodsId)
{
    QList<GoodsPicture> pictures;
    // The select order is the order in which the fields of GoodsPicture are filled below, so a
    // column added or moved here must be matched there. The image bytes are read along with each
    // row.
    QSqlQuery q = runForward(db, u"Select PicID, GoodsID, Title, FileName, FileExt, PicType, Picture, Remark "
                                  "From TBGoodsPicture Where GoodsID=:id Order By PicID"_s,
                             {{u":id"_s, goodsId}});
    while (q.next())
        pictures.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toInt(), q.value(6).toByteArray(), q.value(7).toString()});
    return pictures;
}

// Decides by the extension alone, in upper or lower case, without looking at the content. The 0
// for other types is what addPicture refuses.
int pictureTypeOf(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"bmp"_s)
        return BitmapPicture;
    if (ext == u"jpg"_s || ext == u"jpeg"_s)
        return JpegPicture;
    return 0;
}

int addPicture(const QSqlDatabase &db, int goodsId, const QString &fileName, const QByteArray &bytes)
{
    const int type = pictureTypeOf(fileName);
    if (type == 0)
        throw Refusal(u"只能添加BMP或JPEG格式的图片!"_s);
    // Backslashes are turned into slashes first, because outside Windows QFileInfo does not split
    // at them. "C:\pics\a.JPG" is stored with the name "a.JPG" and the extension ".jpg".
    const QString name = QFileInfo(QString(fileName).replace(u'\\', u'/')).fileName();
    Transaction tx(db);
    if (queryScalar(db, u"Select GoodsID From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, goodsId}}).isNull())
        throw Refusal(MissingGoods);
    const int id = insertReturningKey(
        db, u"Insert Into TBGoodsPicture (GoodsID, Title, FileName, FileExt, PicType, Picture) "
             "Values (:goods, :title, :file, :ext, :type, :picture)"_s,
        u"PicID"_s,
        {{u":goods"_s, goodsId}, {u":title"_s, name.left(120)}, {u":file"_s, name.left(255)},
         {u":ext"_s, (u"."_s + QFileInfo(name).suffix().toLower()).left(20)}, {u":type"_s, type}, {u":picture"_s, bytes}});
    tx.commit();
    return id;
}

void deletePicture(const QSqlDatabase &db, int picId)
{
    Transaction tx(db);
    runBound(db, u"Delete From TBGoodsPicture Where PicID=:id"_s, {{u":id"_s, picId}});
    tx.commit();
}

QString proposedSaveName(const GoodsPicture &picture)
{
    // A name stored by another system may carry its folder, in either slash.
    const QString name = QFileInfo(QString(picture.fileName).replace(u'\\', u'/')).fileName();
    // A name ending in one of the two directory entries is no file name; the caller gets an empty
    // string and has nothing to propose.
    return name == u".."_s || name == u"."_s ? QString() : name;
}

// ---- Field captions ----

QStringList loadCustomFieldNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runForward(db, u"Select FieldName1, FieldName2, FieldName3, FieldName4, FieldName5, FieldName6, "
                                  "FieldName7, FieldName8, FieldName9, FieldName10 From CustomField Order By CustomID Limit 1"_s);
    // Ten entries come back even when the table has no row, so a caller can index them freely;
    // entry 0 belongs to FieldName1.
    const bool found = q.next();
    for (int i = 0; i < 10; ++i)
        names << (found ? q.value(i).toString() : QString());
    return names;
}

// All ten names are written each time. A list that is too short, or a blank entry, clears the
// captions concerned to null, so pass the complete list and not just the changes.
void saveCustomFieldNames(const QSqlDatabase &db, const QStringList &names)
{
    Transaction tx(db);
    QVariantMap binds;
    QStringList sets, columns, params;
    for (int i = 1; i <= 10; ++i) {
        const QString column = u"FieldName"_s + QString::number(i);
        const QString text = names.value(i - 1).trimmed().left(50);
        binds.insert(u":"_s + column, text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
        sets << column + u"=:"_s + column;
        columns << column;
        params << u":"_s + column;
    }
    // Picks the same row that loadCustomFieldNames reads, the one with the lowest CustomID;
    // further rows stay untouched.
    const QVariant first = queryScalar(db, u"Select CustomID From CustomField Order By CustomID Limit 1"_s);
    if (first.isNull()) {
        runBound(db, u"Insert Into CustomField ("_s + columns.join(u", "_s) + u") Values ("_s + params.join(u", "_s) + u")"_s, binds);
    } else {
        binds.insert(u":id"_s, first.toInt());
        runBound(db, u"Update CustomField Set "_s + sets.join(u", "_s) + u" Where CustomID=:id"_s, binds);
    }
    tx.commit();
    // Runs after the commit, so a save that throws never gets this far.
    LoadGoodFieldCustom(db);
}

// The order is shared by the select and the reading by position in loadGoodFieldCaptions.
const QStringList &goodFieldCustomColumns()
{
    static const QStringList columns{u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"Brand"_s,
                                     u"ProduceDate"_s, u"Color"_s, u"Manufacturer"_s, u"ProducingArea"_s,
                                     u"KeepQualityTerm"_s, u"LowerStorage"_s, u"TopStorage"_s, u"StockPrice"_s,
                                     u"SalePrice"_s};
    return columns;
}

// Without a row the map is empty, whereas a stored null caption appears as an empty string under
// its column name.
QVariantMap loadGoodFieldCaptions(const QSqlDatabase &db)
{
    QVariantMap captions;
    QSqlQuery q = runForward(db, u"Select "_s + goodFieldCustomColumns().join(u", "_s) + u" From GoodFieldCustom"_s);
    if (q.next())
        for (int i = 0; i < goodFieldCustomColumns().size(); ++i)
            captions.insert(goodFieldCustomColumns().at(i), q.value(i).toString());
    return captions;
}

// A column missing from the given map has its caption set to null, so the caller has to pass every
// caption it wants to keep.
void saveGoodFieldCaptions(const QSqlDatabase &db, const QVariantMap &given)
{
    Transaction tx(db);
    QVariantMap binds;
    QStringList sets, params;
    for (const QString &column : goodFieldCustomColumns()) {
        QString text;
        // The map is searched key by key because its spelling may differ in case from the column
        // list, as with rows read from PostgreSQL.
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                text = it.value().toString().trimmed().left(50);
        binds.insert(u":"_s + column, text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
        sets << column + u"=:"_s + column;
        params << u":"_s + column;
    }
    // The table holds one row and no key: the row is written whole.
    if (queryScalar(db, u"Select Count(*) From GoodFieldCustom"_s).toInt() == 0)
        runBound(db, u"Insert Into GoodFieldCustom ("_s + goodFieldCustomColumns().join(u", "_s) + u") Values ("_s
                         + params.join(u", "_s) + u")"_s, binds);
    else
        runBound(db, u"Update GoodFieldCustom Set "_s + sets.join(u", "_s), binds);
    tx.commit();
    LoadGoodFieldCustom(db);
}

}
