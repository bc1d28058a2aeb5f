#include "client/data/goods/goodscatalogue.h"

#include "client/data/ledger/ledger.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsCatalogue {

QList<Category> loadCategories(const QSqlDatabase &) { return {}; }
QList<int> subTypeIds(const QSqlDatabase &, int) { return {}; }
QString SubTypeIdList(const QSqlDatabase &, int) { return {}; }
void ensureCatalogueDefaults(const QSqlDatabase &) {}
int addCategory(const QSqlDatabase &, int, const QString &) { return 0; }
void renameCategory(const QSqlDatabase &, int, const QString &) {}
void moveCategoryUp(const QSqlDatabase &, int) {}
QStringList categoryDeleteObstacles(const QSqlDatabase &, int) { return {}; }
void deleteCategory(const QSqlDatabase &, int) {}
const QStringList &goodsColumns() { static const QStringList c; return c; }
QVariantMap loadGoods(const QSqlDatabase &, int) { return {}; }
QVariantMap newGoods(int) { return {}; }
bool IsGoodsDuplicate(const QSqlDatabase &, const QString &, const QString &, const QString &, const QString &, int) { return false; }
int saveGoods(const QSqlDatabase &, const QVariantMap &, DuplicateCheck) { return 0; }
DeleteResult deleteGoods(const QSqlDatabase &, const QList<int> &) { return {}; }
void moveGoodsToCategory(const QSqlDatabase &, const QList<int> &, int) {}
void MergeGoods(const QSqlDatabase &, const LedgerContext &, int, int) {}
const QStringList &mergedTables() { static const QStringList t; return t; }
QList<GoodsPicture> loadPictures(const QSqlDatabase &, int) { return {}; }
int pictureTypeOf(const QString &) { return 0; }
int addPicture(const QSqlDatabase &, int, const QString &, const QByteArray &) { return 0; }
void deletePicture(const QSqlDatabase &, int) {}
QString proposedSaveName(const GoodsPicture &) { return {}; }
QStringList loadCustomFieldNames(const QSqlDatabase &) { return QStringList(10); }
void saveCustomFieldNames(const QSqlDatabase &, const QStringList &) {}
const QStringList &goodFieldCustomColumns() { static const QStringList c; return c; }
QVariantMap loadGoodFieldCaptions(const QSqlDatabase &) { return {}; }
void saveGoodFieldCaptions(const QSqlDatabase &, const QVariantMap &) {}

}
