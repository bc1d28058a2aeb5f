/*
 * Works out what a stock count gained or lost in money and builds the queries around a check.
 * lineBalance and balanceOf use the same exact integer product and the same rounding in toMoney,
 * so a printed line and a stored bill follow one rule. storeBalance writes balanceOf's result into
 * the header. The batch and editor queries are handed out for others to run, while the print
 * functions run theirs and return maps.
 */
#include "client/data/documents/stockchecks.h"

#include "client/data/db/refusal.h"
#include "client/data/db/rowvalues.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/batchlines.h"
#include "client/data/ledger/exactmoney.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace StockChecks {

namespace {

// Left Joins keep a batch whose goods, unit, bill or storage row is missing. StockBill is joined
// just to reach the type name. The always-true Where lets further conditions follow it.
const auto BatchBase = uR"(Select A.*, 0 As IsSel, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.SalePrice, C.GoodsUnitName,
       E.StockTypeName, F.StorageName
  From ((((GoodsStockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID))
       Left Join StockBill D On (A.StockBillID=D.StockBillID))
       Left Join StockType E On (D.StockTypeID=E.StockTypeID))
       Left Join StorageInfo F On (A.StorageID=F.StorageID)
 Where 2>1)"_s;

const auto EditorLines = uR"(Select A.*, B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsUnitName, D.StorageName
  From ((StockCheckDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID))
       Left Join StorageInfo D On (A.StorageID=D.StorageID)
 Where A.CheckID=:bill Order By A.CheckDetailID)"_s;

const auto PrintHeader = uR"(Select A.*, B.UserName, C.StorageName
  From (StockCheck A Left Join UserInfo B On (A.UserID=B.UserID))
       Left Join StorageInfo C On (A.StorageID=C.StorageID)
 Where A.CheckID=:id)"_s;

const auto PrintLines = uR"(Select B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsTypeName, A.*, D.GoodsUnitName
  From ((StockCheckDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID))
       Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)
 Where A.CheckID=:id Order By A.CheckDetailID)"_s;

using Ledger::Exact::Int;

// (counted − book) × price in twelve-place units.
Int difference(const QVariant &amount, const QVariant &checkAmount, const QVariant &price)
{
    using namespace Ledger::Exact;
    return (fromDouble(checkAmount.toDouble()) - fromDouble(amount.toDouble())) * fromDouble(price.toDouble());
}

double toMoney(Int twelvePlaces)
{
    using namespace Ledger::Exact;
    const double d = toDouble(roundQuotient(twelvePlaces, power10(2 * Places - 4), Half::AwayFromZero), 4);
    return d == 0.0 ? 0.0 : d;
}

} // namespace

QString severalStoragesText()
{
    return u"多个仓库"_s;
}

void validate(const QString &title, int lineCount)
{
    if (title.trimmed().isEmpty())
        throw Refusal(u"请输入盘点标题"_s);
    if (lineCount <= 0)
        throw Refusal(u"请选择要盘点的商品"_s);
}

double lineBalance(const QVariant &amount, const QVariant &checkAmount, const QVariant &price)
{
    return toMoney(difference(amount, checkAmount, price));
}

// Adds the unrounded products and rounds once, so the result can differ from the sum of the
// rounded lines: two lines of 0.5 × 0.0001 are 0.0001 each, yet 0.0001 together. A null counts as
// 0, and a check without lines gives 0.
double balanceOf(const QSqlDatabase &db, int checkId)
{
    QSqlQuery q = runPreparedExact(db, u"Select Amount, CheckAmount, Price From StockCheckDetail Where CheckID=:id"_s,
                                   {{u":id"_s, checkId}});
    Int total = 0;
    while (q.next())
        total += difference(q.value(0), q.value(1), q.value(2));
    return toMoney(total);
}

void storeBalance(const QSqlDatabase &db, int checkId)
{
    runBound(db, u"Update StockCheck Set Balance=:balance Where CheckID=:id"_s,
             {{u":balance"_s, balanceOf(db, checkId)}, {u":id"_s, checkId}});
}

ListQuery checkableBatches(int storageId, const QString &goodsName, const QString &goodCode)
{
    ListQuery query(BatchBase);
    // SeveralStorages is -99, so it adds no condition here, just like 0.
    if (storageId > 0)
        query.where(u"A.StorageID=:storage"_s, u":storage"_s, storageId);
    query.whereContains(u"B.GoodsName"_s, u":name"_s, goodsName);
    query.whereContains(u"B.GoodCode"_s, u":code"_s, goodCode);
    return query;
}

ListQuery allBatches()
{
    return ListQuery(BatchBase);
}

QVariantMap lineFromBatch(const QVariantMap &batch, const QDate &today)
{
    QVariantMap line = lineFromBatchRow(batch);
    // The count starts equal to the book amount, so a picked line has a balance of zero until
    // someone changes it.
    line.insert(u"CheckAmount"_s, line.value(u"Amount"_s));
    line.insert(u"AddDate"_s, today);
    return line;
}

QString lineStatement()
{
    return EditorLines;
}

QVariantMap printHeader(const QSqlDatabase &db, int checkId)
{
    QSqlQuery q = runForward(db, PrintHeader, {{u":id"_s, checkId}});
    if (!q.next())
        throw Refusal(u"找不到该盘点单!"_s);
    QVariantMap header = rowOf(q);
    while (q.next()) {}
    if (fieldOf(header, u"StorageID"_s).toInt() == SeveralStorages) {
        // Map keys are case-sensitive: without the removal both spellings would stand side by
        // side, and a lookup could still find the joined name.
        header.remove(u"storagename"_s); // PostgreSQL's spelling
        header.insert(u"StorageName"_s, severalStoragesText());
    }
    return header;
}

QList<QVariantMap> printLines(const QSqlDatabase &db, int checkId)
{
    QList<QVariantMap> lines;
    QSqlQuery q = runForward(db, PrintLines, {{u":id"_s, checkId}});
    while (q.next()) {
        QVariantMap line = rowOf(q);
        // Rounded line by line, so the printed balances may not add up to the header's to the last
        // decimal.
        line.insert(u"Balance"_s, lineBalance(fieldOf(line, u"Amount"_s), fieldOf(line, u"CheckAmount"_s),
                                               fieldOf(line, u"Price"_s)));
        lines << line;
    }
    return lines;
}

}
