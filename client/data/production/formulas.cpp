/*
 * Reads and writes production formulas and their material lines, and expands a formula into rows
 * for a shipment. An id of 0 in a Formula or Line makes the save functions insert; another id
 * makes them update, and refuse when no row was touched. Each write opens a transaction and
 * commits as its last database step, so a Refusal thrown in between leaves nothing committed. The
 * loaders fill the goods names through goodsNames, while the save functions store only the goods
 * id. Null goods, amounts and percentages are loaded as null rather than 0.
 */
#include "client/data/production/formulas.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/ledger/exactmoney.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Formulas {

// The condition 2>1 holds for every row, so it filters nothing and leaves a Where that further And
// conditions can be joined to. The left join keeps formulas with no goods set.
const QString FormulaList = uR"(
    Select A.FormulaID, A.FormulaName, A.GoodsID, A.AddDate, A.Remark, B.GoodsName, B.GoodCode As GoodsCode,
           B.Spec, B.Model
      From ProduceFormula A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID) Where 2>1)"_s;

// Left joins keep a line whose goods or unit is missing, with those columns null. shipmentLines
// sorts by DetailID as well, so both give the lines in one sequence.
const QString FormulaLineList = uR"(
    Select A.DetailID, A.FormulaID, A.GoodsID, A.Amount, A.Percentage, A.IsPrint, A.Remark, B.GoodsName, B.GoodCode,
           B.Spec, B.Model, C.GoodsUnitName
      From (ProduceFormulaDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
           Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID)
     Where A.FormulaID = :key Order By A.DetailID)"_s;

namespace {

const auto MissingFormula = u"该配方已不存在!"_s;

// A bare QVariant has no type; the null returned here carries int, so an integer null is bound.
QVariant nullableInt(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QVariant(QMetaType::fromType<int>()) : value;
}

QVariant nullableDouble(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QVariant(QMetaType::fromType<double>()) : QVariant(value.toDouble());
}

bool formulaExists(const QSqlDatabase &db, int formulaId)
{
    return !queryScalar(db, u"Select FormulaID From ProduceFormula Where FormulaID=:id"_s, {{u":id"_s, formulaId}})
                .isNull();
}

} // namespace

Formula newFormula(const QDate &today)
{
    Formula formula;
    formula.addDate = today;
    return formula;
}

Line newLine(int formulaId)
{
    Line line;
    line.formulaId = formulaId;
    line.isPrint = true;
    return line;
}

// Null goods or an id with no row give empty names, not an error. IsValid is not tested, so goods
// no longer live still show their names.
GoodsNames goodsNames(const QSqlDatabase &db, const QVariant &goodsId)
{
    GoodsNames names;
    if (goodsId.isNull() || !goodsId.isValid())
        return names;
    QSqlQuery q = runForward(db, u"Select GoodsName, GoodCode, Spec, Model From GoodsInfo Where GoodsID=:id"_s,
                             {{u":id"_s, goodsId}});
    if (q.next()) {
        names.goodsName = q.value(0).toString();
        names.goodCode = q.value(1).toString();
        names.spec = q.value(2).toString();
        names.model = q.value(3).toString();
    }
    while (q.next()) {
    }
    return names;
}

Formula loadFormula(const QSqlDatabase &db, int formulaId)
{
    QSqlQuery q = runForward(db, u"Select FormulaID, FormulaName, GoodsID, AddDate, Remark From ProduceFormula "
                                  "Where FormulaID=:id"_s,
                             {{u":id"_s, formulaId}});
    if (!q.next())
        throw Refusal(MissingFormula);
    Formula formula;
    formula.formulaId = q.value(0).toInt();
    formula.formulaName = q.value(1).toString();
    formula.goodsId = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toInt());
    formula.addDate = DbDate::read(q.value(3)).date();
    formula.remark = q.value(4).toString();
    while (q.next()) {
    }
    const GoodsNames names = goodsNames(db, formula.goodsId);
    formula.goodsName = names.goodsName;
    formula.goodCode = names.goodCode;
    formula.spec = names.spec;
    formula.model = names.model;
    return formula;
}

// The name is trimmed before the empty check, so blanks alone are refused, and then cut to 100
// characters. The goods may be null: a formula can be saved without a product.
int saveFormula(const QSqlDatabase &db, const Formula &formula)
{
    const QString name = formula.formulaName.trimmed();
    if (name.isEmpty())
        throw Refusal(u"请输入配方名称!"_s);
    const QVariantMap values{{u":name"_s, name.left(100)},
                             {u":goods"_s, nullableInt(formula.goodsId)},
                             {u":date"_s, DbDate::value(formula.addDate)},
                             {u":remark"_s, formula.remark.left(255)}};
    Transaction tx(db);
    int id = formula.formulaId;
    if (id == 0) {
        id = insertReturningKey(db, u"Insert Into ProduceFormula (FormulaName, GoodsID, AddDate, Remark) "
                                    "Values (:name, :goods, :date, :remark)"_s,
                                u"FormulaID"_s, values);
    } else {
        // Only the update has an :id placeholder, so the key goes into a copy used for it alone.
        QVariantMap bound = values;
        bound.insert(u":id"_s, id);
        QSqlQuery q = runBound(db, u"Update ProduceFormula Set FormulaName=:name, GoodsID=:goods, AddDate=:date, "
                                   "Remark=:remark Where FormulaID=:id"_s,
                               bound);
        if (q.numRowsAffected() == 0)
            throw Refusal(MissingFormula);
    }
    tx.commit();
    return id;
}

// Unlike saveFormula, this checks no row count, so deleting a formula that is already gone passes
// quietly.
void deleteFormula(const QSqlDatabase &db, int formulaId)
{
    // The lines go with their formula: left behind they would be read by no window again.
    Transaction tx(db);
    runBound(db, u"Delete From ProduceFormulaDetail Where FormulaID=:id"_s, {{u":id"_s, formulaId}});
    runBound(db, u"Delete From ProduceFormula Where FormulaID=:id"_s, {{u":id"_s, formulaId}});
    tx.commit();
}

Line loadLine(const QSqlDatabase &db, int detailId)
{
    QSqlQuery q = runForward(db, u"Select DetailID, FormulaID, GoodsID, Amount, Percentage, IsPrint, Remark "
                                  "From ProduceFormulaDetail Where DetailID=:id"_s,
                             {{u":id"_s, detailId}});
    if (!q.next())
        throw Refusal(u"该配方明细已不存在!"_s);
    Line line;
    line.detailId = q.value(0).toInt();
    line.formulaId = q.value(1).toInt();
    line.goodsId = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toInt());
    line.amount = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDouble());
    line.percentage = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toDouble());
    // Only 1 counts as printed; a null column reads as 0 and so as not printed.
    line.isPrint = q.value(5).toInt() == 1;
    line.remark = q.value(6).toString();
    while (q.next()) {
    }
    const GoodsNames names = goodsNames(db, line.goodsId);
    line.goodsName = names.goodsName;
    line.goodCode = names.goodCode;
    line.spec = names.spec;
    line.model = names.model;
    return line;
}

// Goods and amount are required here, percentage is optional. An imported line may carry a null
// amount and must be given one before this will save it; an amount of 0 is accepted.
int saveLine(const QSqlDatabase &db, const Line &line)
{
    if (line.goodsId.isNull() || !line.goodsId.isValid())
        throw Refusal(u"请选择商品!"_s);
    if (line.amount.isNull() || !line.amount.isValid())
        throw Refusal(u"请输入数量!"_s);
    QVariantMap values{{u":goods"_s, line.goodsId.toInt()},
                       {u":amount"_s, line.amount.toDouble()},
                       {u":percent"_s, nullableDouble(line.percentage)},
                       {u":print"_s, line.isPrint ? 1 : 0},
                       {u":remark"_s, line.remark.left(255)}};
    Transaction tx(db);
    // Refuses a line whose formula no longer exists, for updates as well as inserts.
    if (!formulaExists(db, line.formulaId))
        throw Refusal(MissingFormula);
    int id = line.detailId;
    if (id == 0) {
        // FormulaID is bound for inserts only; an update leaves the line in the formula it was
        // stored under, whatever line.formulaId says.
        values.insert(u":formula"_s, line.formulaId);
        id = insertReturningKey(db, u"Insert Into ProduceFormulaDetail (FormulaID, GoodsID, Amount, Percentage, IsPrint, "
                                    "Remark) Values (:formula, :goods, :amount, :percent, :print, :remark)"_s,
                                u"DetailID"_s, values);
    } else {
        values.insert(u":id"_s, id);
        QSqlQuery q = runBound(db, u"Update ProduceFormulaDetail Set GoodsID=:goods, Amount=:amount, "
                                   "Percentage=:percent, IsPrint=:print, Remark=:remark Where DetailID=:id"_s,
                               values);
        if (q.numRowsAffected() == 0)
            throw Refusal(u"该配方明细已不存在!"_s);
    }
    tx.commit();
    return id;
}

void deleteLine(const QSqlDatabase &db, int detailId)
{
    Transaction tx(db);
    runBound(db, u"Delete From ProduceFormulaDetail Where DetailID=:id"_s, {{u":id"_s, detailId}});
    tx.commit();
}

// Works in two passes: the first reads the lines and scales the amounts, the second looks up a
// storage for each. An unknown formula, or one without lines, gives an empty list and no Refusal.
QList<QVariantMap> shipmentLines(const QSqlDatabase &db, int formulaId, int sets)
{
    static const auto Lines = uR"(
        Select A.DetailID, A.GoodsID, A.Amount, A.Remark, B.GoodCode, B.GoodsName, B.Spec, B.Model, B.Brand,
               B.SalePrice As UnitPrice, B.BarCode, C.GoodsUnitName
          From (ProduceFormulaDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
               Left Join GoodsUnit C On B.GoodsUnitID=C.GoodsUnitID
         Where A.FormulaID = :formula Order By A.DetailID)"_s;
    // The goods filter sits inside the grouping, and the lowest StorageID is "the first"
    // on both back ends.
    static const auto FirstStorage = uR"(
        Select StorageID From GoodsStockDetail Where Amount <> 0 And GoodsID = :goods
         Group By StorageID Having Sum(Amount) <> 0 Order By StorageID Limit 1)"_s;

    QList<QVariantMap> lines;
    QSqlQuery q = runForward(db, Lines, {{u":formula"_s, formulaId}});
    while (q.next()) {
        QVariantMap line;
        const QVariant goodsId = q.value(u"GoodsID"_s);
        line.insert(u"GoodsID"_s, goodsId.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(goodsId.toInt()));
        for (const QString &field : {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"Brand"_s, u"BarCode"_s,
                                     u"GoodsUnitName"_s, u"Remark"_s})
            line.insert(field, q.value(field).toString());
        const QVariant amount = q.value(u"Amount"_s);
        // The product is formed in Ledger::Exact, not in double, where 0.1 × 3 comes out as
        // 0.30000000000000004. An amount of 2.5 for 4 sets gives 10.
        line.insert(u"Amount"_s, amount.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(Ledger::Exact::toDouble(Ledger::Exact::fromDouble(amount.toDouble()) * sets)));
        const QVariant price = q.value(u"UnitPrice"_s);
        line.insert(u"UnitPrice"_s, price.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(price.toDouble()));
        lines << line;
    }
    // Starts after the first query has run to its end, so no storage query is issued while that
    // one is still being read.
    for (QVariantMap &line : lines) {
        const QVariant goodsId = line.value(u"GoodsID"_s);
        // A storage whose entries cancel out is passed over: with +5 and -5 in storage 1 and 3 in
        // storage 2, the result is 2. The test is for not zero, so a negative total qualifies too.
        const QVariant storage = goodsId.isNull() ? QVariant() : queryScalar(db, FirstStorage, {{u":goods"_s, goodsId}});
        // 0 stands for no storage, both for a line without goods and for goods that no storage
        // qualifies for.
        line.insert(u"StorageID"_s, storage.isNull() ? 0 : storage.toInt());
    }
    return lines;
}

}
