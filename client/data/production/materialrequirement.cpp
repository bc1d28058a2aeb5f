/*
 * Works out, for a planned quantity of a product, how much of each formula material is needed and
 * what would remain of its stock. ComputeMaterialRequirement reads the formula's lines first, then
 * looks up names and stock once per line, leaves the arithmetic to requirementFor and fills in the
 * texts itself. The row can also be read by field name through RequirementRow::value, whose names
 * have to match those of requirementFields apart from letter case.
 */
#include "client/data/production/materialrequirement.h"

#include "client/data/db/sqlrun.h"
#include "client/data/ledger/exactmoney.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// The material's remaining stock over every storage; the goods filter sits inside the
// grouping, so the cost does not grow with the whole ledger.
const auto MaterialStock = uR"(
    Select B.GoodsID, A.GoodsName, A.Spec, A.Model, A.GoodCode, B.Amount
      From GoodsInfo A Left Join (Select GoodsID, Sum(RetainAmount) As Amount From GoodsStockDetail
                                   Where Amount <> 0 And GoodsID = :material Group By GoodsID) B On (A.GoodsID=B.GoodsID)
     Where A.GoodsID = :goods)"_s;

// ComputeMaterialRequirement reads these columns by position, so a change of their order here has
// to be made there too.
const auto FormulaLines = uR"(
    Select GoodsID, Amount, Percentage, Remark From ProduceFormulaDetail Where FormulaID = :formula Order By DetailID)"_s;

} // namespace

const QStringList &requirementFields()
{
    static const QStringList fields{
        u"RecId"_s, u"GoodsName"_s, u"GoodsCode"_s, u"ProduceAmount"_s, u"SourceGoodsName"_s, u"SourceGoodCode"_s,
        u"SourceGoodsSpec"_s, u"SourceGoodsModal"_s, u"IsProduce"_s, u"SourcePercent"_s, u"SourceAmount"_s,
        u"StockAmount"_s, u"SourceRetainAmount"_s, u"Remark"_s,
    };
    return fields;
}

// The name is lowered first, so the literals compared below must be written in lower case. A name
// without a match, RecId included, gives an invalid QVariant.
QVariant RequirementRow::value(const QString &field) const
{
    const QString f = field.toLower();
    if (f == u"goodsname"_s)
        return goodsName;
    if (f == u"goodscode"_s)
        return goodsCode;
    if (f == u"produceamount"_s)
        return produceAmount;
    if (f == u"sourcegoodsname"_s)
        return sourceGoodsName;
    if (f == u"sourcegoodcode"_s)
        return sourceGoodCode;
    if (f == u"sourcegoodsspec"_s)
        return sourceGoodsSpec;
    if (f == u"sourcegoodsmodal"_s)
        return sourceGoodsModal;
    if (f == u"sourcepercent"_s)
        return sourcePercent;
    if (f == u"sourceamount"_s)
        return sourceAmount;
    if (f == u"stockamount"_s)
        return stockAmount;
    if (f == u"sourceretainamount"_s)
        return sourceRetainAmount;
    if (f == u"isproduce"_s)
        return isProduce;
    if (f == u"remark"_s)
        return remark;
    return {};
}

// With 10 planned, 2.5 per unit and a stock of 30, the need is 25 and the rest 5, so isProduce is
// "是"; with a stock of 25 the rest is 0 and it is "否". A null perUnit counts as 0, so nothing is
// needed.
RequirementRow requirementFor(double planned, const QVariant &perUnit, double stock)
{
    using namespace Ledger::Exact;
    // Quantities are decimals as typed: 0.1 × 3 against a stock of 0.3 is exactly enough,
    // which binary doubles would tip either way.
    const Int need = fromDouble(planned) * fromDouble(perUnit.toDouble()); // twelve places
    // The product above carries the decimal scale twice, so the stock is multiplied by Unit once
    // more; only then can the two be subtracted.
    const Int onHand = fromDouble(stock) * Unit;
    const Int rest = onHand - need;
    RequirementRow row;
    row.produceAmount = planned;
    row.sourceAmount = toDouble(need, 2 * Places);
    row.stockAmount = toDouble(fromDouble(stock));
    row.sourceRetainAmount = toDouble(rest, 2 * Places);
    row.isProduce = rest > 0 ? u"是"_s : u"否"_s;
    return row;
}

QList<RequirementRow> ComputeMaterialRequirement(const QSqlDatabase &db, int formulaId, const QString &productName,
                                                 const QString &productCode, double plannedQuantity)
{
    struct FormulaLine
    {
        QVariant goodsId, amount, percentage;
        QString remark;
    };
    // All lines are gathered before the first stock query, so the loop below does not step through
    // one query while running others.
    QList<FormulaLine> lines;
    QSqlQuery q = runForward(db, FormulaLines, {{u":formula"_s, formulaId}});
    while (q.next())
        lines.append({q.value(0), q.value(1), q.value(2), q.value(3).toString()});

    QList<RequirementRow> rows;
    for (const FormulaLine &line : std::as_const(lines)) {
        QString name, code, spec, model;
        double stock = 0.0; // a material without any batch has none
        // A line without a material still gets its row, with blank names and a stock of 0.
        if (!line.goodsId.isNull()) {
            // Both placeholders take the same id: one limits the grouping, the other picks the
            // goods record. The left join keeps that record when there is no stock, and the null
            // Amount then reads as 0.
            QSqlQuery s = runPrepared(db, MaterialStock, {{u":goods"_s, line.goodsId.toInt()}, {u":material"_s, line.goodsId.toInt()}});
            if (s.next()) {
                name = s.value(u"GoodsName"_s).toString();
                spec = s.value(u"Spec"_s).toString();
                model = s.value(u"Model"_s).toString();
                code = s.value(u"GoodCode"_s).toString();
                stock = s.value(u"Amount"_s).toDouble();
            }
            while (s.next()) {
            }
        }
        RequirementRow row = requirementFor(plannedQuantity, line.amount, stock);
        row.goodsName = productName;
        row.goodsCode = productCode;
        row.sourceGoodsName = name;
        row.sourceGoodCode = code;
        row.sourceGoodsSpec = spec;
        row.sourceGoodsModal = model;
        // A null percentage stays null, so a line without one can be told from a line with 0.
        row.sourcePercent = line.percentage.isNull() ? QVariant() : QVariant(line.percentage.toDouble());
        row.remark = line.remark;
        rows << row;
    }
    return rows;
}
