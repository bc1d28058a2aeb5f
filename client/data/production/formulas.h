#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Production formulas (ProduceFormula) and their material lines (ProduceFormulaDetail):
// what one unit of a product is made of. Each change is one transaction; a refusal throws
// Refusal with the editor's message, a failure DbError.
namespace Formulas {

// The formula list of every formula window and picker, with the product's name, code
// (as GoodsCode), spec and model; ends "Where 2>1" for a ListQuery.
extern const QString FormulaList;
// The lines of one formula (":key" binds the FormulaID), with the material's name, code,
// spec, model and unit name.
extern const QString FormulaLineList;

struct Formula
{
    int formulaId = 0;         // 0: not saved yet
    QString formulaName;
    QVariant goodsId;          // the product; null: none chosen
    QDate addDate;
    QString remark;
    // Shown with the formula, from GoodsInfo.
    QString goodsName, goodCode, spec, model;
};

struct Line
{
    int detailId = 0;          // 0: not saved yet
    int formulaId = 0;
    QVariant goodsId;          // the material; null: none chosen
    QVariant amount;           // per unit of product; null: not typed
    QVariant percentage;
    bool isPrint = true;
    QString remark;
    QString goodsName, goodCode, spec, model;
};

// A new formula dated `today`; a new line of the formula, printed.
Formula newFormula(const QDate &today);
Line newLine(int formulaId);

Formula loadFormula(const QSqlDatabase &db, int formulaId);
// Inserts (id 0) or updates; returns the id. An empty name: "请输入配方名称!".
int saveFormula(const QSqlDatabase &db, const Formula &formula);
// Deletes the formula and its lines together.
void deleteFormula(const QSqlDatabase &db, int formulaId);

Line loadLine(const QSqlDatabase &db, int detailId);
// Inserts or updates; returns the id. No material: "请选择商品!"; no amount: "请输入数量!";
// a formula that no longer exists is refused.
int saveLine(const QSqlDatabase &db, const Line &line);
void deleteLine(const QSqlDatabase &db, int detailId);

// The name, code, spec and model of a goods record (empty when it does not exist).
struct GoodsNames
{
    QString goodsName, goodCode, spec, model;
};
GoodsNames goodsNames(const QSqlDatabase &db, const QVariant &goodsId);

// The lines `sets` sets of the formula add to a shipment, in the formula's line order:
// GoodsID, GoodsName, GoodCode, Spec, Model, Brand, BarCode, GoodsUnitName, Amount (sets ×
// the line's amount), UnitPrice (the material's SalePrice), Remark and StorageID (the first
// storage, by StorageID, where the material has received stock; 0 when none).
QList<QVariantMap> shipmentLines(const QSqlDatabase &db, int formulaId, int sets);

}
