#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The material requirement (物料需求预算) of a planned quantity of a product: one row per
// formula line, the material needed against the stock on hand over all storages.
struct RequirementRow
{
    QString goodsName;         // the product
    QString goodsCode;
    double produceAmount = 0.0;
    QString sourceGoodsName;   // the material
    QString sourceGoodCode;
    QString sourceGoodsSpec;
    QString sourceGoodsModal;
    QVariant sourcePercent;
    double sourceAmount = 0.0;
    double stockAmount = 0.0;
    double sourceRetainAmount = 0.0;
    QString isProduce;         // "是" or "否"
    QString remark;            // the line's remark (the viewer shows it)

    // The row's value by field name (RecId is not one: rows are numbered by position).
    QVariant value(const QString &field) const;
};

// The fields of a requirement row, in the grid's order (RecId first, then the product).
const QStringList &requirementFields();

// Needed = planned × per unit; the rest is stock − needed, and production is possible
// ("是") only when some stock is left over: exactly enough gives "否". Exact in decimals.
RequirementRow requirementFor(double planned, const QVariant &perUnit, double stock);

// Rows for every line of the formula, in line order. A material without any batch has
// stock 0. Throws DbError.
QList<RequirementRow> ComputeMaterialRequirement(const QSqlDatabase &db, int formulaId, const QString &productName,
                                                 const QString &productCode, double plannedQuantity);
