#include "client/data/goods/goodsunits.h"

#include <QStringList>

namespace GoodsUnits {

QList<Unit> listUnits(const QSqlDatabase &) { return {}; }
Unit loadUnit(const QSqlDatabase &, int) { return {}; }
int saveUnit(const QSqlDatabase &, const Unit &) { return 0; }
QStringList unitUses(const QSqlDatabase &, int) { return {}; }
void deleteUnit(const QSqlDatabase &, int) {}
int FindOrAddGoodsUnit(const QSqlDatabase &, const QString &) { return 0; }

}
