/*
 * Finds goods for a bill by category, keyword or scanned code and turns the chosen one into a bill
 * line. Receiving and single selection list the goods themselves, while sales list one row per
 * goods and storage with its stock and average cost. Such a row first becomes a pick row with
 * quantity 1 and a starting price, and billLine then maps that to the columns of the bill. Scanned
 * codes take the same path through their own row and line functions, and addScannedLine merges the
 * result into the open bill. The maps are joined by column names alone, so rowOf must give those
 * names their expected spelling.
 */
#include "client/data/goods/goodspicking.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodsprices.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace GoodsPicking {

namespace {

// The left join keeps goods that have no unit. Callers append their own Where and Order By.
const auto GoodsWithUnit = uR"(Select A.*, B.GoodsUnitName
    From GoodsInfo A Left Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID))"_s;

// Goods with stock, one row per goods and storage. %1 narrows the batches before they are
// grouped (the goods of a category, a keyword or a code, and a storage), so the work
// follows the goods asked for, not the whole batch ledger.
const auto GoodsWithStock = uR"(Select A.*, B.GoodsUnitName, C.Amount, C.AvePrice, C.StorageID
    From (GoodsInfo A Left Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID))
    Inner Join (Select GoodsID, StorageID, Sum(RetainAmount) As Amount,
                       Sum(RetainAmount*Price)/NullIf(Sum(RetainAmount), 0) As AvePrice
                  From GoodsStockDetail Where %1
                 Group By GoodsID, StorageID Having Sum(RetainAmount)<>0) C On (A.GoodsID=C.GoodsID)
    Order By A.GoodsID, C.StorageID)"_s;

// Put at both ends of the keyword, so "ab" becomes "%ab%" and matches anywhere in a column.
const auto KeyValue = u"%"_s;

// The columns the pickers name, so rows read the same on PostgreSQL, which reports names
// in lower case.
const QStringList &knownColumns()
{
    static const QStringList names = [] {
        QStringList list = GoodsCatalogue::goodsColumns();
        list << u"GoodsUnitName"_s << u"Amount"_s << u"AvePrice"_s << u"StorageID"_s << u"BatchNo"_s
             << u"StockAmount"_s;
        return list;
    }();
    return names;
}

QString like(const QSqlDatabase &db)
{
    return u' ' + Dialect::likeIgnoringCase(db) + u' ';
}

// "(A.GoodsName like :k1) Or (A.Spec like :k2) ..." over the columns, the keyword bound once per column.
QString keywordFilter(const QSqlDatabase &db, const QString &alias, const QStringList &columns, const QString &keyword,
                      QVariantMap *values)
{
    QStringList parts;
    // A blank keyword gives "%%", which matches each value that is not null, so the search then
    // lists nearly everything.
    const QString pattern = KeyValue + keyword.trimmed() + KeyValue;
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = u":k%1"_s.arg(i + 1);
        parts << u"("_s + alias + columns.at(i) + like(db) + name + u")"_s;
        values->insert(name, pattern);
    }
    // The outer brackets hold the Or terms together; without them an "A.IsValid=1 And" in front
    // would bind to the first column only.
    return u"("_s + parts.join(u" Or "_s) + u")"_s;
}

// Receiving and sale lists also search PY, so typing a name's pinyin initials finds the goods
// there.
QStringList keywordColumns(ListKind kind)
{
    if (kind == ListKind::Single)
        return {u"GoodsName"_s, u"Spec"_s, u"GoodCode"_s};
    return {u"GoodsName"_s, u"Spec"_s, u"GoodCode"_s, u"PY"_s};
}

// The text and its bound value are added together or not at all. It starts with " And", so it must
// follow another condition; an id of 0 or less means all storages.
QString storageFilter(int onlyStorageId, QVariantMap *values)
{
    if (onlyStorageId <= 0)
        return {};
    values->insert(u":storage"_s, onlyStorageId);
    return u" And StorageID=:storage"_s;
}

QSqlQuery runForModel(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return runBound(db, sql, values);
}

// Reads the query to its end through rowOf; no match gives an empty list.
QList<QVariantMap> allRows(QSqlQuery query)
{
    QList<QVariantMap> rows;
    while (query.next())
        rows << rowOf(query.record());
    return rows;
}

} // namespace

// The kind decides which goods appear: Receiving takes live goods only, Single takes the whole
// category whatever IsValid says, and Sale goes on below the switch to the stock query.
// onlyStorageId has an effect for Sale alone.
QSqlQuery goodsOfCategory(const QSqlDatabase &db, ListKind kind, int goodsTypeId, int onlyStorageId)
{
    QVariantMap values{{u":type"_s, goodsTypeId}};
    switch (kind) {
    case ListKind::Receiving:
        return runForModel(db, GoodsWithUnit + u" Where A.IsValid=1 And A.GoodsTypeID=:type Order By A.GoodsID"_s, values);
    case ListKind::Single:
        return runForModel(db, GoodsWithUnit + u" Where A.GoodsTypeID=:type Order By A.GoodsID"_s, values);
    case ListKind::Sale:
        break;
    }
    // Batches whose received quantity is 0 stay out; soft-deleted goods with stock are listed.
    const QString filter = u"Amount<>0 And GoodsID In (Select GoodsID From GoodsInfo Where GoodsTypeID=:type)"_s
                           + storageFilter(onlyStorageId, &values);
    return runForModel(db, GoodsWithStock.arg(filter), values);
}

QSqlQuery goodsMatching(const QSqlDatabase &db, ListKind kind, const QString &keyword, int onlyStorageId)
{
    QVariantMap values;
    if (kind != ListKind::Sale) {
        const QString filter = keywordFilter(db, u"A."_s, keywordColumns(kind), keyword, &values);
        return runForModel(db, GoodsWithUnit + u" Where A.IsValid=1 And "_s + filter + u" Order By A.GoodsID"_s, values);
    }
    // The sub-select has no alias, hence the empty prefix. Unlike the category list for sales,
    // this one leaves out soft-deleted goods even when they have stock. The keyword is bound and
    // not part of the text, so a "%1" typed by the user cannot upset arg().
    const QString filter = u"GoodsID In (Select GoodsID From GoodsInfo Where IsValid=1 And "_s
                           + keywordFilter(db, QString(), keywordColumns(kind), keyword, &values) + u")"_s
                           + storageFilter(onlyStorageId, &values);
    return runForModel(db, GoodsWithStock.arg(filter), values);
}

// Map keys are case-sensitive, so "goodsname" from the driver is stored as "GoodsName"; otherwise
// later value() calls would find nothing and read 0 or empty. A name outside knownColumns() is
// kept as reported.
QVariantMap rowOf(const QSqlRecord &record)
{
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i) {
        QString name = record.fieldName(i);
        for (const QString &known : knownColumns())
            if (known.compare(name, Qt::CaseInsensitive) == 0) {
                name = known;
                break;
            }
        row.insert(name, record.value(i));
    }
    return row;
}

// Totals the goods over all storages. The sum over no batches is null, which reads as 0.
double stockAmount(const QSqlDatabase &db, int goodsId)
{
    return queryScalar(db, u"Select Sum(RetainAmount) As StockAmount From GoodsStockDetail Where GoodsID=:goods"_s,
                       {{u":goods"_s, goodsId}})
        .toDouble();
}

double stockAmountIn(const QSqlDatabase &db, int goodsId, int storageId)
{
    return queryScalar(db,
                       u"Select Sum(RetainAmount) As StockAmount From GoodsStockDetail "
                       u"Where GoodsID=:goods And StorageID=:storage"_s,
                       {{u":goods"_s, goodsId}, {u":storage"_s, storageId}})
        .toDouble();
}

// The flag alone is not enough: without a positive rate subUnitToBase would leave a sub-unit
// quantity unconverted.
bool offersSubUnit(const QVariantMap &goods)
{
    return goods.value(u"HasSubUnit"_s).toInt() == 1 && subUnitRate(goods) > 0.0;
}

double subUnitRate(const QVariantMap &goods)
{
    return goods.value(u"SubUnitRate"_s).toDouble();
}

QString subUnitName(const QSqlDatabase &db, const QVariantMap &goods)
{
    if (!offersSubUnit(goods))
        return {};
    return QueryScalarText(db, u"Select GoodsUnitName From GoodsUnit Where GoodsUnitID=:unit"_s,
                           {{u":unit"_s, goods.value(u"SubUnitID"_s).toInt()}});
}

void subUnitToBase(double rate, double *quantity, double *price)
{
    if (rate <= 0.0)
        return;
    if (quantity)
        *quantity /= rate;
    if (price)
        *price *= rate;
}

namespace {
QVariantMap pickRowBase(const QVariantMap &goods)
{
    QVariantMap row;
    // Each of these keys is set even when the goods row lacks it; the value is then null.
    for (const QString &f : {u"GoodsID"_s, u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s,
                             u"HasSubUnit"_s, u"SubUnitID"_s, u"SubUnitRate"_s})
        row.insert(f, goods.value(f));
    // This is the quantity to enter, starting at 1. A sale row's own Amount is its stock, which
    // salePickRow passes on as RetainAmount.
    row.insert(u"Amount"_s, 1.0);
    row.insert(u"Remark"_s, QString());
    return row;
}
}

QVariantMap stockInPickRow(const QSqlDatabase &db, const QVariantMap &goods)
{
    QVariantMap row = pickRowBase(goods);
    const double stockPrice = goods.value(u"StockPrice"_s).toDouble();
    // Without a 参考进价 the 单价 is proposed: StockPrice empty and UnitPrice 8.50 give 8.50.
    row.insert(u"Price"_s, stockPrice != 0.0 ? stockPrice : goods.value(u"UnitPrice"_s).toDouble());
    row.insert(u"StockAmount"_s, stockAmount(db, goods.value(u"GoodsID"_s).toInt()));
    // Null, but present: billLine copies the two dates whenever their keys exist.
    row.insert(u"ProduceDate"_s, QVariant());
    row.insert(u"PeriodOfValidity"_s, QVariant());
    return row;
}

// Expects a row of the stock query, since Amount, AvePrice and StorageID come from there. AvePrice
// is weighted by what remains: 10 at 2.00 and 30 at 4.00 give 140/40 = 3.50, which becomes the
// line's cost as StockPrice.
QVariantMap salePickRow(const QSqlDatabase &db, const QVariantMap &goods, int customerId, int priceKind)
{
    QVariantMap row = pickRowBase(goods);
    row.insert(u"StockPrice"_s, goods.value(u"AvePrice"_s).toDouble());
    row.insert(u"UnitPrice"_s, GoodsPrices::GoodsPriceByKind(db, priceKind, goods.value(u"GoodsID"_s).toInt(), customerId));
    row.insert(u"RetainAmount"_s, goods.value(u"Amount"_s).toDouble());
    row.insert(u"StorageID"_s, goods.value(u"StorageID"_s));
    return row;
}

// KeepQualityTerm counts in days: goods produced on the 1st with a term of 10 expire on the 11th.
// An invalid date, a missing goods or a term that is not positive gives an invalid date, meaning
// no expiry.
QDate expiryFor(const QSqlDatabase &db, int goodsId, const QDate &produceDate)
{
    if (!produceDate.isValid())
        return {};
    const int term = queryScalar(db, u"Select KeepQualityTerm From GoodsInfo Where GoodsID=:goods"_s,
                                 {{u":goods"_s, goodsId}})
                         .toInt();
    return term > 0 ? produceDate.addDays(term) : QDate();
}

// One code can be the bar code of one goods and the goods code of another, so several rows may
// come back, in GoodsID order, for the caller to choose from.
QList<QVariantMap> receivingBarCodeRows(const QSqlDatabase &db, const QString &code)
{
    // The scanned text is a bound value, compared whole with the bar code and the goods code.
    return allRows(runForward(db,
                              uR"(Select A.GoodsID, A.GoodsName, A.Spec, A.Model, A.GoodCode, A.BarCode, A.ProduceDate,
        A.StockPrice, A.Color, B.GoodsUnitName, A.HasSubUnit, A.SubUnitID, A.SubUnitRate
    From GoodsInfo A Left Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID)
    Where A.IsValid=1 And ((A.BarCode=:code1) Or (A.GoodCode=:code2)) Order By A.GoodsID)"_s,
                              {{u":code1"_s, code}, {u":code2"_s, code}}));
}

// Gives one row per storage, so goods held in two storages come back twice. Goods without stock
// are not found, and IsValid is not tested.
QList<QVariantMap> shippingBarCodeRows(const QSqlDatabase &db, const QString &code)
{
    const QString filter =
        u"GoodsID In (Select GoodsID From GoodsInfo Where (BarCode=:code1) Or (GoodCode=:code2))"_s;
    return allRows(runForward(db, GoodsWithStock.arg(filter), {{u":code1"_s, code}, {u":code2"_s, code}}));
}

// The storage is the bill's, as received goods have none of their own yet. The scan query does not
// select UnitPrice, so the price is StockPrice alone, or 0 when that is empty.
QVariantMap receivingBarCodeLine(const QVariantMap &row, int billStorageId)
{
    QVariantMap line = pickRowBase(row);
    line.insert(u"BarCode"_s, row.value(u"BarCode"_s));
    line.insert(u"Price"_s, row.value(u"StockPrice"_s).toDouble());
    line.insert(u"StorageID"_s, billStorageId);
    return line;
}

QVariantMap shippingBarCodeLine(const QSqlDatabase &db, const QVariantMap &row, int customerId, int priceKind)
{
    QVariantMap line = salePickRow(db, row, customerId, priceKind);
    line.insert(u"BarCode"_s, row.value(u"BarCode"_s));
    // A price of 0 for the asked kind falls back to the goods' own 预设售价, which the stock query
    // brings along with A.*.
    if (line.value(u"UnitPrice"_s).toDouble() == 0.0)
        line.insert(u"UnitPrice"_s, row.value(u"SalePrice"_s).toDouble());
    return line;
}

// Maps a pick row to bill columns; priceField names the column that takes the price on this kind
// of bill. A BarCode key marks a row that came from a scan and decides below whether DeliverPrice
// is set.
QVariantMap billLine(Direction direction, const QVariantMap &pickRow, int storageId, const QString &priceField)
{
    QVariantMap line;
    for (const QString &f : {u"GoodsID"_s, u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s,
                             u"Amount"_s, u"Remark"_s})
        line.insert(f, pickRow.value(f));
    if (pickRow.contains(u"BarCode"_s))
        line.insert(u"BarCode"_s, pickRow.value(u"BarCode"_s));
    if (direction == Direction::Receiving) {
        line.insert(priceField, pickRow.value(u"Price"_s).toDouble());
        for (const QString &f : {u"ProduceDate"_s, u"PeriodOfValidity"_s})
            if (pickRow.contains(f))
                line.insert(f, pickRow.value(f));
        // The storage passed in wins over the row's own: 0 with a row storage of 3 gives 3. If
        // neither is positive, the line gets no StorageID key at all.
        const int storage = storageId > 0 ? storageId : pickRow.value(u"StorageID"_s).toInt();
        if (storage > 0)
            line.insert(u"StorageID"_s, storage);
    } else {
        line.insert(priceField, pickRow.value(u"UnitPrice"_s).toDouble());
        line.insert(u"StockPrice"_s, pickRow.value(u"StockPrice"_s).toDouble());
        // Stock leaves from the storage where it lies, so storageId is not used in this direction.
        line.insert(u"StorageID"_s, pickRow.value(u"StorageID"_s));
        // What the customer is charged starts as the line's price.
        if (pickRow.contains(u"BarCode"_s))
            line.insert(u"DeliverPrice"_s, pickRow.value(u"UnitPrice"_s).toDouble());
    }
    return line;
}

// Scanning the same goods again raises the quantity of the first fitting line, for example from 2
// to 3, instead of adding a line.
ScanOutcome addScannedLine(const QSqlDatabase &db, BillLineModel &lines, const QVariantMap &line)
{
    const int goodsId = line.value(u"GoodsID"_s).toInt();
    const int storageId = line.value(u"StorageID"_s).toInt();
    const QStringList fields = lines.fields();
    const bool hasStorage = fields.contains(u"StorageID"_s, Qt::CaseInsensitive);
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.value(row, u"GoodsID"_s).toInt() != goodsId)
            continue;
        // Storage separates lines only when the bill has that column and the scanned line names a
        // storage.
        if (hasStorage && storageId > 0 && lines.value(row, u"StorageID"_s).toInt() != storageId)
            continue;
        // A line with a batch number is tied to that batch, so the scan must not grow it.
        if (!lines.value(row, u"BatchNo"_s).toString().isEmpty())
            continue;
        const double grown = lines.value(row, u"Amount"_s).toDouble() + line.value(u"Amount"_s).toDouble();
        // The model gets the new total, not the difference.
        lines.setValue(db, row, u"Amount"_s, grown);
        return ScanOutcome::Incremented;
    }
    lines.appendLines(db, {line});
    return ScanOutcome::Added;
}

SelectedGoods selectedGoodsFrom(const QVariantMap &goods)
{
    SelectedGoods selected;
    // -1 stands for a map without GoodsID; a key that is present but null gives 0.
    selected.goodsId = goods.value(u"GoodsID"_s, -1).toInt();
    selected.goodsName = goods.value(u"GoodsName"_s).toString().left(120);
    selected.goodCode = goods.value(u"GoodCode"_s).toString().left(50);
    selected.spec = goods.value(u"Spec"_s).toString().left(120);
    selected.model = goods.value(u"Model"_s).toString().left(120);
    return selected;
}

int quickAddGoods(const QSqlDatabase &db, const QVariantMap &values)
{
    QVariantMap row = values;
    // Without an id saveGoods inserts, so values copied from existing goods cannot overwrite that
    // row.
    row.remove(u"GoodsID"_s);
    row.insert(u"IsValid"_s, 1);
    if (!row.contains(u"AddDate"_s))
        row.insert(u"AddDate"_s, QDateTime::currentDateTime());
    // Skip allows a second goods with the same values; an empty name is still refused.
    return GoodsCatalogue::saveGoods(db, row, GoodsCatalogue::DuplicateCheck::Skip);
}

// One row is enough to know, so the query stops at the first category; null means the table is
// empty.
bool hasCategory(const QSqlDatabase &db)
{
    return !queryScalar(db, u"Select GoodsTypeID From GoodsType Order By GoodsTypeID Limit 1"_s).isNull();
}

}
