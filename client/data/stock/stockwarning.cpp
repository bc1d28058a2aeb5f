/*
 * Finds goods outside their stock limits and turns such a list into purchase quantities.
 * foreWarnQuery only builds the statement; makePlan works on rows already read from it, keeps
 * those below their minimum and leaves the quantities to applyPlanMode, which can be run again on
 * the same rows when the mode changes.
 */
#include "client/data/stock/stockwarning.h"

using namespace Qt::Literals::StringLiterals;

namespace StockWarning {

// The two halves of the Union cannot overlap: the first needs a batch through its inner join, the
// second requires that there is none.
ListQuery foreWarnQuery()
{
    // Not Exists rather than Not In: one batch without goods must not empty the second set.
    return ListQuery(
        u"Select W.* From ("
        "Select T.* From (Select B.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsTypeName, "
        "D.GoodsUnitName, A.Amount, B.LowerStorage, B.TopStorage "
        "From ((Select GoodsID, Sum(RetainAmount) As Amount From GoodsStockDetail Group By GoodsID) A "
        "Inner Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
        "Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID) "
        "Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID) Where B.IsValid=1) T "
        "Where (T.Amount>T.TopStorage) Or (T.Amount<T.LowerStorage) "
        "Union "
        "Select T1.GoodsID, T1.GoodsName, T1.GoodCode, T1.Spec, T1.Model, C1.GoodsTypeName, D1.GoodsUnitName, "
        "0 As Amount, T1.LowerStorage, T1.TopStorage "
        "From (GoodsInfo T1 Left Join GoodsType C1 On (T1.GoodsTypeID=C1.GoodsTypeID)) "
        "Left Join GoodsUnit D1 On (T1.GoodsUnitID=D1.GoodsUnitID) "
        "Where T1.IsValid=1 And T1.LowerStorage>0 "
        "And Not Exists (Select 1 From GoodsStockDetail S Where S.GoodsID=T1.GoodsID)) W Where 2>1"_s);
}

// With minimum 10, maximum 30 and stock 4 the modes give 6, 26 and 16. Only stockAmount is
// overwritten, so switching modes loses nothing.
void applyPlanMode(QList<PlanRow> &rows, PlanMode mode)
{
    for (PlanRow &row : rows) {
        switch (mode) {
        case PlanMode::Lower:
            row.stockAmount = row.lowerStorage - row.amount;
            break;
        case PlanMode::Top:
            row.stockAmount = row.topStorage - row.amount;
            break;
        case PlanMode::Average:
            row.stockAmount = (row.lowerStorage + row.topStorage) / 2 - row.amount;
            break;
        }
    }
}

QList<PlanRow> makePlan(const QList<WarnRow> &warnings, PlanMode mode)
{
    QList<PlanRow> rows;
    for (const WarnRow &w : warnings) {
        // The comparison is strict: stock equal to the minimum needs no purchase.
        if (w.lowerStorage.isNull() || !(w.lowerStorage.toDouble() > w.amount))
            continue;
        rows.append({w.goodsName, w.goodCode, w.spec, w.model, w.unitName, w.amount, 0.0,
                     w.lowerStorage.toDouble(), w.topStorage.toDouble()});
    }
    applyPlanMode(rows, mode);
    return rows;
}

}
