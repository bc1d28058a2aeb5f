#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Units of measure (GoodsUnit). Each change is one transaction; refusals throw Refusal.
namespace GoodsUnits {

struct Unit
{
    int goodsUnitId = 0; // 0: not saved yet
    QString goodsUnitName;
    QString remark;
};
// Every unit in key order.
QList<Unit> listUnits(const QSqlDatabase &db);
Unit loadUnit(const QSqlDatabase &db, int goodsUnitId);
// Inserts (id 0) or updates; returns the id. An empty name: "商品单位名称不能为空,请输入!".
int saveUnit(const QSqlDatabase &db, const Unit &unit);
// What uses the unit (goods by GoodsUnitID or SubUnitID); empty when it may be deleted.
QStringList unitUses(const QSqlDatabase &db, int goodsUnitId);
// Refused while a goods record uses the unit.
void deleteUnit(const QSqlDatabase &db, int goodsUnitId);

// The id of the unit with this name (the last one when there are several); a new unit is
// added when there is none. The name is used as given.
int FindOrAddGoodsUnit(const QSqlDatabase &db, const QString &name);

}
