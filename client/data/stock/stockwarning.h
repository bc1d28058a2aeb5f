#pragma once

#include "client/data/query/listquery.h"

#include <QList>
#include <QString>
#include <QVariant>

// The stock forewarning: live goods whose total stock over all storages lies above their
// maximum or below their minimum, and the purchase plan made from that list.
namespace StockWarning {

// GoodsID, GoodsName, GoodCode, Spec, Model, GoodsTypeName, GoodsUnitName, Amount,
// LowerStorage, TopStorage. A goods with no batch at all and a positive minimum is listed
// with Amount 0. An empty limit never triggers.
ListQuery foreWarnQuery();

enum class PlanMode { Lower, Top, Average }; // 按最低库存 / 按最高库存 / 按平均库存

struct PlanRow
{
    QString goodsName;
    QString goodCode;
    QString goodsSpec;
    QString goodsModal;
    QString unitName;
    double amount = 0.0;      // stock
    double stockAmount = 0.0; // suggested purchase quantity
    double lowerStorage = 0.0;
    double topStorage = 0.0;
};

// A row for every goods of the list below its minimum, in list order; goods only above
// their maximum get none.
struct WarnRow
{
    QString goodsName, goodCode, spec, model, unitName;
    double amount = 0.0;
    QVariant lowerStorage, topStorage; // null when the goods has no such limit
};
QList<PlanRow> makePlan(const QList<WarnRow> &warnings, PlanMode mode = PlanMode::Lower);
// Recomputes every row's suggested quantity for the mode (no rounding).
void applyPlanMode(QList<PlanRow> &rows, PlanMode mode);

}
