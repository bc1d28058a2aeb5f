#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct LedgerContext;

// The goods catalogue: the category tree, goods records, their pictures and the captions of
// the goods fields. Every change is one transaction; a rule that says no throws Refusal with
// the system's message, a failed statement DbError.
namespace GoodsCatalogue {

// ---- Categories (GoodsType) ----

struct Category
{
    int goodsTypeId = 0;
    int parentGoodsTypeId = 0; // 0: a top-level category
    QString goodsTypeName;
};
// Every category, ordered by GoodsTypeID.
QList<Category> loadCategories(const QSqlDatabase &db);
// All descendants of a category, depth first, children in key order, from one read of
// GoodsType; a parent loop in the table is walked once and never followed round again.
QList<int> subTypeIds(const QSqlDatabase &db, int goodsTypeId);
// The same as a comma list ("5,7,9"), empty when the category has no children.
QString SubTypeIdList(const QSqlDatabase &db, int goodsTypeId);

// What a new catalogue needs on first opening: the category "新类别" when there is none and
// the units "支", "包", "个", "件", "套" when there are none. One transaction.
void ensureCatalogueDefaults(const QSqlDatabase &db);

// Appends a category under `parentId` (0 for top level) named "新类别" unless named; returns its id.
int addCategory(const QSqlDatabase &db, int parentId, const QString &name = QString());
// An empty name is refused.
void renameCategory(const QSqlDatabase &db, int goodsTypeId, const QString &name);
// "上移一级": the category takes its parent's parent; nothing for a top-level one.
void moveCategoryUp(const QSqlDatabase &db, int goodsTypeId);
// What stops the category from being deleted, as message lines; empty when it may go.
QStringList categoryDeleteObstacles(const QSqlDatabase &db, int goodsTypeId);
// Deletes the category and the goods filed directly under it, in one transaction. Refused
// while it has sub-categories or while any of its goods is used by a batch, a bill line, an
// opening-stock row or a formula.
void deleteCategory(const QSqlDatabase &db, int goodsTypeId);

// ---- Goods (GoodsInfo) ----

// The GoodsInfo columns a goods record carries (GoodsID first), for editors and copies.
const QStringList &goodsColumns();
// Column -> value of one goods row (every column of goodsColumns()); empty when missing.
QVariantMap loadGoods(const QSqlDatabase &db, int goodsId);
// New-row defaults: GoodsTypeID, IsValid 1, AddDate now, HasSubUnit 0, IsScoreGood 1, IsWarn 1.
QVariantMap newGoods(int goodsTypeId);

// Goods/NotAllowRepeat and the compared fields (name always; code, spec, model by their
// settings). A live row other than `ownId` (0 for a new row) with the same values is a duplicate.
bool IsGoodsDuplicate(const QSqlDatabase &db, const QString &name, const QString &code, const QString &spec,
                      const QString &model, int ownId);

// Inserts (no or 0 GoodsID) or updates the goods row from column -> value (columns outside
// goodsColumns() are ignored, texts cut to their widths). Sets PY to the pinyin initials of
// GoodsName. Refuses an empty name ("商品名称不能为空,请输入!") and, unless told not to
// check, a duplicate ("该商品已经存在，不能重复录入!"). Returns the GoodsID.
enum class DuplicateCheck { Check, Skip };
int saveGoods(const QSqlDatabase &db, const QVariantMap &values, DuplicateCheck check = DuplicateCheck::Check);

struct DeleteResult
{
    QList<int> deleted;  // soft-deleted (IsValid 0)
    QString message;     // "商品<name>正在使用中，不能被删除;" + line break per goods kept
};
// Soft-deletes each goods that has no batch rows, in one transaction; the others are named.
DeleteResult deleteGoods(const QSqlDatabase &db, const QList<int> &goodsIds);

// Files the goods under the category; one transaction. Refused for a missing category.
void moveGoodsToCategory(const QSqlDatabase &db, const QList<int> &goodsIds, int goodsTypeId);

// Moves every reference of `discardedId` to `keptId` in the tables that hold goods
// references, one audit row per moved row (remark "合并商品"), marks the discarded goods
// invalid and rebuilds the kept goods' stock, so each goods and storage keeps one GoodsStock
// row. One transaction. Refused for the same id twice or a goods that is not live.
void MergeGoods(const QSqlDatabase &db, const LedgerContext &context, int keptId, int discardedId);
// The tables MergeGoods rewrites, in the order it visits them.
const QStringList &mergedTables();

// ---- Pictures (TBGoodsPicture) ----

struct GoodsPicture
{
    int picId = 0;
    int goodsId = 0;
    QString title;
    QString fileName; // without folder
    QString fileExt;  // lower case, with its point
    int picType = 0;  // 1 bitmap, 2 JPEG
    QByteArray picture;
    QString remark;
};
enum { BitmapPicture = 1, JpegPicture = 2 };
// The goods' pictures in PicID order.
QList<GoodsPicture> loadPictures(const QSqlDatabase &db, int goodsId);
// 1 for ".bmp", 2 for ".jpg"/".jpeg" (any case); 0 for a file a goods picture cannot be.
int pictureTypeOf(const QString &fileName);
// Stores the file's bytes under the goods; returns the PicID. Refused for a type 0 name.
int addPicture(const QSqlDatabase &db, int goodsId, const QString &fileName, const QByteArray &bytes);
void deletePicture(const QSqlDatabase &db, int picId);
// The name "save as" proposes: the stored file name with any folder part dropped.
QString proposedSaveName(const GoodsPicture &picture);

// ---- Field captions ----

// FieldName1..FieldName10 of the CustomField row (ten entries, empty when unset).
QStringList loadCustomFieldNames(const QSqlDatabase &db);
// Writes the ten names (the row is created when missing); texts cut to 50.
void saveCustomFieldNames(const QSqlDatabase &db, const QStringList &names);
// The GoodFieldCustom columns in the order of the caption window.
const QStringList &goodFieldCustomColumns();
// Column -> caption of the GoodFieldCustom row.
QVariantMap loadGoodFieldCaptions(const QSqlDatabase &db);
void saveGoodFieldCaptions(const QSqlDatabase &db, const QVariantMap &captions);

}
