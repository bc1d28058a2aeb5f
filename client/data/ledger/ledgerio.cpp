/*
 * Reads and writes the stock tables behind the batch ledger, and works out a pair's amount and
 * average price from its posted documents. A pair is a goods id and a storage id, and most results
 * are grouped by it. Sums that must not drift are kept as scaled integers (Exact::Int), and
 * doubles appear where rows are read and where results leave. Writing comes in two forms:
 * functions that return RowChange lists for the caller to run, and functions that run them at
 * once. PostgreSQL gets joined statements to save round trips and SQLite several small ones, so
 * both paths must fill the same structures in the same way.
 */
#include "client/data/ledger/ledgerio.h"

#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Ledger::Io {

// A Null counts as 0, so callers that must tell Null from a stored 0 check isNull on the query as
// well.
double number(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// Accepts a native date-time, a native date (taken as the start of that day) or ISO text. Null,
// blank and unreadable values all give an invalid QDateTime, so the caller has one case to test.
QDateTime dateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Text with a space between date and time is brought to the ISO form with a T before it is
    // parsed.
    text.replace(u' ', u'T');
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // When the whole text does not parse, its first ten characters are tried as a plain date, so a
    // usable day survives an odd time part. If that fails too, the result is still invalid.
    if (!parsed.isValid())
        parsed = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return parsed;
}

// Splits a value into a day and the milliseconds since that day began. Both outputs are reset
// first, so a Null or unreadable value leaves an invalid date and 0, never what the caller had
// there before.
void dateParts(const QVariant &value, QDate *date, int *msecs)
{
    *date = {};
    *msecs = 0;
    if (value.isNull())
        return;
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDateTime dt = type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        *date = dt.date();
        *msecs = dt.time().msecsSinceStartOfDay();
        return;
    }
    const QString text = value.toString().trimmed();
    *date = QDate::fromString(text.left(10), Qt::ISODate);
    // Characters 0 to 9 are the date, 10 is the separator and the time starts at 11, with up to 12
    // characters as in 14:30:15.250, which gives 52215250 milliseconds. A time that cannot be read
    // leaves 0 and keeps the date.
    if (date->isValid() && text.size() > 11) {
        const QTime time = QTime::fromString(text.mid(11, 12), Qt::ISODateWithMs);
        if (time.isValid())
            *msecs = time.msecsSinceStartOfDay();
    }
}

QVariant dateValue(const QDate &date)
{
    return DbDate::value(date);
}

QVariant moneyValue(double value)
{
    return Exact::money(value);
}

namespace {

// " And <goods column>=:gN [And <storage column>=:sN]" for the scope; N keeps the names of
// several branches of one statement apart.
QString scopeFilter(const Scope &scope, const QString &goodsColumn, const QString &storageColumn, int n = 0)
{
    // The text starts with And, so it must follow an existing condition; that is why some
    // statements here carry the always true "Where 2>1". For a Pair scope and n = 2 on B.GoodsID
    // and B.StorageID the result is " And B.GoodsID=:g2 And B.StorageID=:s2".
    if (scope.kind == Scope::All)
        return {};
    QString filter = u" And "_s + goodsColumn + u"=:g"_s + QString::number(n);
    if (scope.kind == Scope::Pair)
        filter += u" And "_s + storageColumn + u"=:s"_s + QString::number(n);
    return filter;
}

// Counterpart of scopeFilter: binds :g0 to :g(branches-1), and the :s names for a Pair. The branch
// count must match the numbers used in the statement, so adding a Union branch means a new n there
// and a higher count here.
void bindScope(QSqlQuery &query, const Scope &scope, int branches)
{
    if (scope.kind == Scope::All)
        return;
    for (int n = 0; n < branches; ++n) {
        query.bindValue(u":g"_s + QString::number(n), scope.goodsId);
        if (scope.kind == Scope::Pair)
            query.bindValue(u":s"_s + QString::number(n), scope.storageId);
    }
}

// Prepares, binds and executes, and returns a query standing before its first row, so callers
// begin with next(). A failure to prepare or to execute is thrown as DbError together with the
// statement.
QSqlQuery runScoped(const QSqlDatabase &db, const QString &sql, const Scope &scope, int branches)
{
    QSqlQuery query(db);
    // Must be set before exec. The rows can then be read once, in order, which is how the loaders
    // here use them, and the driver need not cache them for going back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError(), sql);
    bindScope(query, scope, branches);
    if (!query.exec())
        throw DbError(query.lastError(), sql);
    return query;
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    return keptStatement(db, sql);
}

void execPrepared(QSqlQuery &query)
{
    if (!query.exec())
        throw DbError(query.lastError(), query.lastQuery());
}

// Sets one column of many rows by key. PostgreSQL gets a few hundred rows per statement,
// since there every statement is a round trip; SQLite runs in the process. A few rows go
// one statement each (they travel together anyway): a join with a short list of values is
// planned from the table's statistics, and stale ones can make it read the whole table.
QList<RowChange> updatesByKey(const QSqlDatabase &db, const QString &table, const QString &column, const QString &key,
                              const QString &pgType, const QList<QPair<int, QVariant>> &values)
{
    // Only builds the changes; the caller runs them. The keys should be distinct: one statement
    // per row would let the last duplicate win, while a joined Update picks one of them in no set
    // order. An empty list gives no changes.
    QList<RowChange> changes;
    constexpr qsizetype OneByOne = 16;
    if (!Dialect::isPostgres(db) || values.size() <= OneByOne) {
        const QString sql = u"Update "_s + table + u" Set "_s + column + u"=? Where "_s + key + u"=?"_s;
        // The value is bound before the key, following the order of the placeholders in "Set
        // column=? Where key=?". The joined form below lists the key first.
        for (const auto &[k, v] : values)
            changes.append({sql, {v, k}});
        return changes;
    }
    constexpr qsizetype Chunk = 500;
    // 1200 values, for example, become three statements of 500, 500 and 200 rows.
    for (qsizetype from = 0; from < values.size(); from += Chunk) {
        const qsizetype size = std::min(Chunk, values.size() - from);
        QStringList rows;
        QVariantList bound;
        for (qsizetype i = 0; i < size; ++i) {
            // Placeholders in a Values list have no column to take a type from, and PostgreSQL
            // would treat them as text. The casts make the key comparable with an integer column
            // and the value assignable to its target.
            rows << u"(Cast(? As integer), Cast(? As "_s + pgType + u"))"_s;
            bound << values[from + i].first << values[from + i].second;
        }
        changes.append({u"Update "_s + table + u" As T Set "_s + column + u"=V.v From (Values "_s + rows.join(u',')
                            + u") As V(k, v) Where T."_s + key + u"=V.k"_s,
                        bound});
    }
    return changes;
}

void setByKey(const QSqlDatabase &db, const QString &table, const QString &column, const QString &key,
              const QString &pgType, const QList<QPair<int, QVariant>> &values)
{
    for (const RowChange &change : updatesByKey(db, table, column, key, pgType, values))
        runChanges(db, {change});
}

// readBatch reads these columns by position, and the shipment statements below repeat the same
// list after their kind column. A change to the order has to be made in all of them together.
const auto BatchColumns =
    u"Select A.DetailID, A.GoodsID, A.StorageID, A.Amount, A.RetainAmount, A.Price, A.StockBillID, A.MoveID, "
    "A.BatchNo, A.AddDate From GoodsStockDetail A"_s;

// One row of BatchColumns, from column `at` on; false for a row without goods or storage,
// which belongs to no pair.
bool readBatch(const QSqlQuery &query, int at, Batch &b)
{
    // Tested before anything is written to b, so a rejected row leaves it untouched.
    if (query.isNull(at + 1) || query.isNull(at + 2))
        return false;
    b.detailId = query.value(at).toInt();
    b.goodsId = query.value(at + 1).toInt();
    b.storageId = query.value(at + 2).toInt();
    b.amount = number(query.value(at + 3));
    b.retain = number(query.value(at + 4));
    // A missing price and a price of 0 are different things, so the flag is kept beside the
    // number, which reads as 0 in both cases. The batch number below is treated the same way.
    b.priceNull = query.isNull(at + 5);
    b.price = number(query.value(at + 5));
    b.stockBillId = query.isNull(at + 6) ? QVariant() : QVariant(query.value(at + 6).toInt());
    b.moveId = query.isNull(at + 7) ? QVariant() : QVariant(query.value(at + 7).toInt());
    b.batchNoNull = query.isNull(at + 8);
    b.batchNo = query.value(at + 8).toString();
    dateParts(query.value(at + 9), &b.addDate, &b.addTime);
    return true;
}

void readBatches(QSqlQuery &query, BatchLedger &ledger)
{
    while (query.next()) {
        Batch b;
        if (readBatch(query, 0, b))
            ledger.addStored(b);
    }
}

} // namespace

void loadBatches(const QSqlDatabase &db, BatchLedger &ledger, Scope scope)
{
    // A single pair is widened to its goods, so the ledger receives the batches of that goods in
    // every storage. This also means scopeFilter never needs a storage column here, which is why
    // an empty one is passed below.
    if (scope.kind == Scope::Pair)
        scope.kind = Scope::Goods;
    QSqlQuery query = runScoped(db, BatchColumns + u" Where 2>1"_s + scopeFilter(scope, u"A.GoodsID"_s, {})
                                        + u" Order By A.GoodsID, A.DetailID"_s,
                                scope, 1);
    readBatches(query, ledger);
}

namespace {
// One kind of row of the shipment read below: 0 an open batch, 1 a GoodsStock row, 2 a line.
void addShipmentRow(ShipmentStock &stock, BatchLedger &ledger, const QSqlQuery &query)
{
    // Column 0 holds the kind and the other columns change meaning with it. For a batch the
    // BatchColumns layout starts at column 1; for the other two kinds columns 1 to 4 are key,
    // goods, storage and amount.
    switch (query.value(0).toInt()) {
    case 0: {
        Batch b;
        if (readBatch(query, 1, b))
            ledger.addStored(b);
        break;
    }
    case 1:
        // Amounts are appended instead of summed, because a goods and storage may have more than
        // one GoodsStock row and the caller gets each of them.
        stock.stockRows[query.value(2).toInt()][query.value(3).toInt()].append(number(query.value(4)));
        break;
    default:
        // A line without goods or storage reads as 0, as it always has.
        stock.lines.append({query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt(), number(query.value(4))});
        break;
    }
}

// SQLite: the lines, then the open batches and GoodsStock rows goods by goods. There a
// statement costs no round trip, and the joined form makes it open temporary tables.
ShipmentStock shipmentGoodsByGoods(const QSqlDatabase &db, BatchLedger &ledger, int shipmentBillId)
{
    ShipmentStock stock;
    QList<int> goods;
    {
        QSqlQuery lines = runPrepared(db, u"Select 2 As K, DetailID, GoodsID, StorageID, Amount From ShipmentDetail "
                                          "Where ShipmentBillID=:id Order By DetailID"_s, {{u":id"_s, shipmentBillId}});
        while (lines.next()) {
            addShipmentRow(stock, ledger, lines);
            // Each goods is noted once, however many lines name it. Without this its batches would
            // be added to the ledger once per line. A line without goods stays in the list of
            // lines but leads to no stock read.
            if (!lines.isNull(2) && !goods.contains(lines.value(2).toInt()))
                goods.append(lines.value(2).toInt());
        }
    }
    // Runs after the block above has closed the query over the lines. Within one goods the batches
    // come first, in DetailID order, then the GoodsStock rows.
    for (int goodsId : std::as_const(goods)) {
        QSqlQuery query = runPrepared(
            db,
            u"Select 0 As K, A.DetailID, A.GoodsID, A.StorageID, A.Amount, A.RetainAmount, A.Price, A.StockBillID, A.MoveID, "
            "A.BatchNo, A.AddDate From GoodsStockDetail A Where A.GoodsID=:g0 And A.RetainAmount<>0 "
            "Union All Select 1, Null, S.GoodsID, S.StorageID, S.Amount, Null, Null, Null, Null, Null, Null From GoodsStock S "
            "Where S.GoodsID=:g1 And S.StorageID Is Not Null Order By 1, 2"_s,
            {{u":g0"_s, goodsId}, {u":g1"_s, goodsId}});
        while (query.next())
            addShipmentRow(stock, ledger, query);
    }
    return stock;
}
} // namespace

ShipmentStock loadShipmentWithOpenBatches(const QSqlDatabase &db, BatchLedger &ledger, int shipmentBillId)
{
    // Both paths go through addShipmentRow and select only batches with a RetainAmount other than
    // 0, so they fill the ledger and the result alike. A change to one selection belongs in the
    // other as well.
    if (!Dialect::isPostgres(db))
        return shipmentGoodsByGoods(db, ledger, shipmentBillId);
    // 0: the open batches, 1: the GoodsStock rows, 2: the lines.
    QSqlQuery query = runPrepared(
        db,
        u"Select 0 As K, A.DetailID, A.GoodsID, A.StorageID, A.Amount, A.RetainAmount, A.Price, A.StockBillID, A.MoveID, "
        "A.BatchNo, A.AddDate From GoodsStockDetail A Where A.GoodsID In (Select GoodsID From ShipmentDetail "
        "Where ShipmentBillID=:b0) And A.RetainAmount<>0 "
        "Union All Select 1, Null, S.GoodsID, S.StorageID, S.Amount, Null, Null, Null, Null, Null, Null From GoodsStock S "
        "Where S.GoodsID In (Select GoodsID From ShipmentDetail Where ShipmentBillID=:b1) And S.StorageID Is Not Null "
        "Union All Select 2, D.DetailID, D.GoodsID, D.StorageID, D.Amount, Null, Null, Null, Null, Null, Null "
        "From ShipmentDetail D Where D.ShipmentBillID=:b2 Order By 1, 2"_s,
        {{u":b0"_s, shipmentBillId}, {u":b1"_s, shipmentBillId}, {u":b2"_s, shipmentBillId}});
    ShipmentStock stock;
    while (query.next())
        addShipmentRow(stock, ledger, query);
    return stock;
}

namespace {
// Takes digits from the low end. Division in C++ rounds toward zero, so a negative v gives
// negative remainders, and the sign is dropped digit by digit. Negating v as a whole would
// overflow for the smallest value, which has no positive counterpart. For -305 the digits are 5, 0
// and 3, giving "-305".
QString intText(Exact::Int v)
{
    if (v == 0)
        return u"0"_s;
    const bool negative = v < 0;
    QString digits;
    while (v != 0) {
        const int d = int(v % 10);
        digits.prepend(QChar(u'0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return negative ? u"-"_s + digits : digits;
}

// Reads back what intText writes: an optional minus sign followed by digits only, which is not
// checked. Empty text, as a Null column gives, reads as 0.
Exact::Int intFromText(const QString &text)
{
    Exact::Int v = 0;
    const bool negative = text.startsWith(u'-');
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i)
        v = v * 10 + (text[i].unicode() - u'0');
    return negative ? -v : v;
}
} // namespace

// Returns the total quantity and value ever received by a pair. The totals kept in
// GoodsStockReceived cover the batches up to LastDetailID, so only batches with a higher key are
// read and added, and the row is then brought up to date. It therefore writes as well as reads,
// unlike loadPairReceipt.
Received receivedOfPair(const QSqlDatabase &db, int goodsId, int storageId)
{
    const QVariantMap pair{{u":g"_s, goodsId}, {u":s"_s, storageId}};
    Received r;
    int last = 0;
    bool kept = false;
    {
        QSqlQuery row = runPrepared(db, u"Select LastDetailID, Quantity, Value, HasValue From GoodsStockReceived "
                                       "Where GoodsID=:g And StorageID=:s"_s, pair);
        if (row.next()) {
            kept = true;
            last = row.value(0).toInt();
            r.quantity = intFromText(row.value(1).toString());
            r.value = intFromText(row.value(2).toString());
            r.hasValue = row.value(3).toInt() != 0;
        }
        // Steps past the last row so that the read is finished before the same table is written
        // further down.
        while (row.next()) {}
    }
    int newest = last;
    QSqlQuery added = runPrepared(db, u"Select DetailID, Amount, Price From GoodsStockDetail "
                                     "Where GoodsID=:g And StorageID=:s And DetailID>:last Order By GoodsID, StorageID, DetailID"_s,
                                 {{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":last"_s, last}});
    while (added.next()) {
        // Moved on before the test for a zero amount, so that an empty batch is also marked as
        // covered and is not read again next time.
        newest = std::max(newest, added.value(0).toInt());
        const Exact::Int amount = Exact::fromDouble(number(added.value(1)));
        if (amount == 0)
            continue;
        r.quantity += amount;
        if (!added.isNull(2)) {
            // Both factors are scaled by a million, so the product is scaled by a million twice.
            // An amount of 2.5 at a price of 4 is 2500000 * 4000000 = 10000000000000. A batch
            // without a price raises the quantity but not the value.
            r.value += amount * Exact::fromDouble(added.value(2).toDouble());
            r.hasValue = true;
        }
    }
    // Nothing new since the kept row, so no write is needed. A pair with no kept row goes on and
    // gets one, even when it has no batches; its LastDetailID is then 0.
    if (kept && newest == last)
        return r;
    // The sums are stored as text, since they can have more digits than a double holds exactly.
    // intFromText turns them back.
    const QVariantMap values{{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":last"_s, newest},
                             {u":q"_s, intText(r.quantity)}, {u":v"_s, intText(r.value)}, {u":h"_s, r.hasValue ? 1 : 0}};
    if (kept)
        runPrepared(db, u"Update GoodsStockReceived Set LastDetailID=:last, Quantity=:q, Value=:v, HasValue=:h "
                     "Where GoodsID=:g And StorageID=:s"_s, values);
    else
        runPrepared(db, u"Insert Into GoodsStockReceived (GoodsID, StorageID, LastDetailID, Quantity, Value, HasValue) "
                     "Values (:g, :s, :last, :q, :v, :h)"_s, values);
    return r;
}

namespace {
// One row of a receipt read: 0 the kept totals row, 1 a batch added since, 2 a GoodsStock
// row; `at` is where its columns (key, quantity, value, has-value, amount, price) start.
void addReceiptRow(PairReceipt &p, const QSqlQuery &query, int kind, int at)
{
    // The kept row assigns the totals while the batch rows add to them, so the kept row has to
    // arrive first. Both statements that feed this sort by kind first for that reason.
    Received &r = p.received;
    switch (kind) {
    case 0:
        p.kept = true;
        p.lastKept = query.value(at).toInt();
        p.newest = std::max(p.newest, p.lastKept);
        r.quantity = intFromText(query.value(at + 1).toString());
        r.value = intFromText(query.value(at + 2).toString());
        r.hasValue = query.value(at + 3).toInt() != 0;
        break;
    case 1: {
        // Counts every batch read, also one with amount 0, because keepReceived uses the count to
        // judge how much has to be read again next time.
        ++p.added;
        p.newest = std::max(p.newest, query.value(at).toInt());
        const Exact::Int amount = Exact::fromDouble(number(query.value(at + 4)));
        if (amount == 0)
            break;
        r.quantity += amount;
        if (!query.isNull(at + 5)) {
            r.value += amount * Exact::fromDouble(query.value(at + 5).toDouble());
            r.hasValue = true;
        }
        break;
    }
    default:
        // A Null average price is passed on as a null QVariant so that the caller can tell it from
        // 0.
        p.stockRows.append({number(query.value(at + 4)), query.isNull(at + 5) ? QVariant() : QVariant(query.value(at + 5).toDouble())});
        break;
    }
}
} // namespace

// Gathers in one statement what is needed to add to a pair: the totals received so far and its
// GoodsStock rows. It writes nothing; keepReceived builds the change that moves the kept row
// forward. Where no kept row exists, Coalesce gives 0 and all the pair's batches are read.
PairReceipt loadPairReceipt(const QSqlDatabase &db, int goodsId, int storageId)
{
    // 0: the kept totals row, 1: each batch added since (all of them without one), 2: the
    // pair's GoodsStock rows.
    QSqlQuery query = runPrepared(
        db,
        u"Select 0 As K, LastDetailID, Quantity, Value, HasValue, Null As Amount, Null As Price From GoodsStockReceived "
        "Where GoodsID=:g0 And StorageID=:s0 "
        "Union All Select 1, D.DetailID, Null, Null, Null, D.Amount, D.Price From GoodsStockDetail D "
        "Where D.GoodsID=:g1 And D.StorageID=:s1 And D.DetailID>Coalesce((Select R.LastDetailID From GoodsStockReceived R "
        "Where R.GoodsID=:g2 And R.StorageID=:s2), 0) "
        "Union All Select 2, Null, Null, Null, Null, A.Amount, A.AvePrice From GoodsStock A "
        "Where A.GoodsID=:g3 And A.StorageID=:s3 "
        "Order By 1, 2"_s,
        {{u":g0"_s, goodsId}, {u":s0"_s, storageId}, {u":g1"_s, goodsId}, {u":s1"_s, storageId},
         {u":g2"_s, goodsId}, {u":s2"_s, storageId}, {u":g3"_s, goodsId}, {u":s3"_s, storageId}});
    PairReceipt p;
    while (query.next())
        addReceiptRow(p, query, query.value(0).toInt(), 1);
    return p;
}

namespace {
// SQLite: the lines and whether the bill has batches, then each pair's receipt on its own.
// There a statement costs no round trip, and the joined form below makes it open several
// temporary tables per posting, which costs more than it saves.
StockBillReceipts stockBillPairByPair(const QSqlDatabase &db, int stockBillId)
{
    // The subquery S always has exactly one row, and the lines are left joined to it. A bill
    // without lines therefore still returns one row, with a Null DetailID, from which the stale
    // flag can be read.
    QSqlQuery query = runPrepared(db, u"Select D.DetailID, D.GoodsID, D.StorageID, D.Amount, D.UnitPrice, D.ProduceDate, "
                                       "D.PeriodOfValidity, S.Stale From (Select Exists(Select 1 From GoodsStockDetail "
                                       "Where (SubDetailID Is Null) And StockBillID=:bill) As Stale) S Left Join StockDetail D "
                                       "On (D.StockBillID=:id) Order By D.DetailID"_s,
                                  {{u":id"_s, stockBillId}, {u":bill"_s, stockBillId}});
    StockBillReceipts bill;
    while (query.next()) {
        bill.stale = query.value(7).toBool();
        if (query.isNull(0))
            continue;   // a bill without lines
        bill.lines.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(), query.isNull(1),
                           number(query.value(3)),
                           query.isNull(4) ? QVariant() : QVariant(Exact::money(query.value(4).toDouble())),
                           query.isNull(5) ? dateValue({}) : query.value(5),
                           query.isNull(6) ? dateValue({}) : query.value(6)});
    }
    // Several lines may name the same pair, and its receipt is loaded only for the first of them.
    // A line without storage falls under storage 0, as in the joined form.
    for (const StockBillLine &line : std::as_const(bill.lines))
        if (!line.goodsNull && !bill.receipts.contains({line.goodsId, line.storageId}))
            bill.receipts.insert({line.goodsId, line.storageId}, loadPairReceipt(db, line.goodsId, line.storageId));
    return bill;
}
} // namespace

// Reads a bill's lines, its stale flag and the receipt of each pair the lines name. The flag is
// set when batches with a Null SubDetailID already refer to this bill.
StockBillReceipts loadStockBillWithReceipts(const QSqlDatabase &db, int stockBillId)
{
    if (!Dialect::isPostgres(db))
        return stockBillPairByPair(db, stockBillId);
    // The pairs the lines name, each once; the receipt rows of loadPairReceipt for all of
    // them (0, 1, 2), the lines (3) and whether the bill has batches already (4).
    const QString pairs = u"(Select Distinct GoodsID, StorageID From StockDetail Where StockBillID=%1 "
                          "And GoodsID Is Not Null) P"_s;
    // The pairs are taken with Distinct because the joins would otherwise repeat each batch once
    // per line: two lines for one pair would double its received quantity. Sorting by 1, 4 puts
    // the kept totals before the batches that add to them, and the lines in DetailID order.
    QSqlQuery query = runPrepared(
        db,
        // The lines come first: PostgreSQL gives each column the type of its first typed value.
        u"Select 3 As K, L.GoodsID, L.StorageID, L.DetailID, Null, Null, Null, L.Amount, L.UnitPrice, L.ProduceDate, "
        "L.PeriodOfValidity From StockDetail L Where L.StockBillID=:b3 "
        "Union All Select 0, R.GoodsID, R.StorageID, R.LastDetailID, R.Quantity, R.Value, R.HasValue, Null, "
        "Null, Null, Null From "_s + pairs.arg(u":b0"_s)
            + u" Inner Join GoodsStockReceived R On (R.GoodsID=P.GoodsID And R.StorageID=P.StorageID) "
              "Union All Select 1, D.GoodsID, D.StorageID, D.DetailID, Null, Null, Null, D.Amount, D.Price, Null, Null From ("_s
            + pairs.arg(u":b1"_s)
            + u" Left Join GoodsStockReceived R On (R.GoodsID=P.GoodsID And R.StorageID=P.StorageID)) Inner Join "
              "GoodsStockDetail D On (D.GoodsID=P.GoodsID And D.StorageID=P.StorageID And D.DetailID>Coalesce(R.LastDetailID, 0)) "
              "Union All Select 2, A.GoodsID, A.StorageID, Null, Null, Null, Null, A.Amount, A.AvePrice, Null, Null From "_s
            + pairs.arg(u":b2"_s)
            + u" Inner Join GoodsStock A On (A.GoodsID=P.GoodsID And A.StorageID=P.StorageID) "
              "Union All Select 4, Null, Null, Count(*), Null, Null, Null, Null, Null, Null, Null From GoodsStockDetail G "
              "Where (G.SubDetailID Is Null) And G.StockBillID=:b4 "
              "Order By 1, 4"_s,
        {{u":b0"_s, stockBillId}, {u":b1"_s, stockBillId}, {u":b2"_s, stockBillId}, {u":b3"_s, stockBillId},
         {u":b4"_s, stockBillId}});
    StockBillReceipts bill;
    while (query.next()) {
        const int kind = query.value(0).toInt();
        // Count(*) without grouping returns a row even when nothing matches, so the flag is set
        // for every bill.
        if (kind == 4) {
            bill.stale = query.value(3).toInt() > 0;
        } else if (kind == 3) {
            bill.lines.append({query.value(3).toInt(), query.value(1).toInt(),
                               query.value(2).toInt(),   // no storage reads as 0
                               query.isNull(1), number(query.value(7)),
                               query.isNull(8) ? QVariant() : QVariant(Exact::money(query.value(8).toDouble())),
                               query.isNull(9) ? dateValue({}) : query.value(9),
                               query.isNull(10) ? dateValue({}) : query.value(10)});
            // The subscript alone creates an empty receipt if there is none. Lines come after
            // kinds 0 to 2, so an entry that is already filled stays as it is. The other path has
            // an entry for each such pair too.
            if (!query.isNull(1))
                bill.receipts[{query.value(1).toInt(), query.value(2).toInt()}];   // a pair with nothing yet
        } else {
            // Goods and storage take up columns 1 and 2 here, so the receipt columns start at 3,
            // where loadPairReceipt has them at 1.
            addReceiptRow(bill.receipts[{query.value(1).toInt(), query.value(2).toInt()}], query, kind, 3);
        }
    }
    return bill;
}

// Builds the change that stores a receipt's totals, or nothing when too few batches were added.
// Skipping it does no harm to the totals, because the next read starts again from the old
// LastDetailID. With 7 added batches nothing is written; with 8 the row moves to the newest key.
std::optional<RowChange> keepReceived(int goodsId, int storageId, const PairReceipt &receipt)
{
    // A few batches beyond the kept row cost less to read again than a write each time.
    constexpr int KeepAfter = 8;
    if (receipt.added < KeepAfter)
        return std::nullopt;
    const Received &r = receipt.received;
    // One list serves both statements, so goods and storage stand last: the Update needs them in
    // its Where, and the Insert names its columns in that same order.
    const QVariantList values{receipt.newest, intText(r.quantity), intText(r.value), r.hasValue ? 1 : 0, goodsId, storageId};
    if (receipt.kept)
        return RowChange{u"Update GoodsStockReceived Set LastDetailID=?, Quantity=?, Value=?, HasValue=? "
                         "Where GoodsID=? And StorageID=?"_s, values};
    return RowChange{u"Insert Into GoodsStockReceived (LastDetailID, Quantity, Value, HasValue, GoodsID, StorageID) "
                     "Values (?, ?, ?, ?, ?, ?)"_s, values};
}

namespace {
// Ends with Values, after which batchInserts adds one group of 11 placeholders per batch. The
// columns, the placeholders and the bound values must keep the same number and order.
const auto InsertBatches = u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, "
                           "StockDetailID, ProduceDate, PeriodOfValidity, AddDate, BatchNo) Values "_s;
} // namespace

QList<RowChange> batchInserts(const QList<const Batch *> &batches)
{
    // One statement per few hundred rows: the rows of one Insert get their keys in the
    // order listed, which is the order the batches were made (their first-in-first-out
    // order among batches of one day).
    constexpr qsizetype Chunk = 200;
    QList<RowChange> changes;
    // 450 batches give three statements of 200, 200 and 50 rows, run in that order so that the
    // keys keep rising across them.
    for (qsizetype from = 0; from < batches.size(); from += Chunk) {
        const qsizetype size = std::min(Chunk, batches.size() - from);
        RowChange change{InsertBatches, {}};
        for (qsizetype i = 0; i < size; ++i) {
            const Batch &b = *batches[from + i];
            change.sql += i == 0 ? u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s : u", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
            // A missing price, bill, line or batch number is bound as a Null that still carries
            // its type, so the driver knows what kind of column it is for. The price is rounded as
            // money, while the amounts go in as plain doubles.
            change.values << b.goodsId << b.storageId << b.amount << b.retain
                          << (b.priceNull ? QVariant(QMetaType(QMetaType::Double)) : moneyValue(b.price))
                          << (b.stockBillId.isNull() ? QVariant(QMetaType(QMetaType::Int)) : b.stockBillId)
                          << (b.stockDetailId.isNull() ? QVariant(QMetaType(QMetaType::Int)) : b.stockDetailId)
                          << DbDate::value(b.produceDate) << DbDate::value(b.periodOfValidity) << dateValue(b.addDate)
                          << (b.batchNoNull ? QVariant(QMetaType(QMetaType::QString)) : QVariant(b.batchNo));
        }
        changes.append(change);
    }
    return changes;
}

// Returns the pending balances and new batches of a ledger as changes, balances first, without
// running them. It covers neither the deleted keys nor markStored, both of which flushBatches
// handles; the connection is used only to choose the form of the Updates.
QList<RowChange> postingChanges(const QSqlDatabase &db, BatchLedger &ledger)
{
    QList<QPair<int, QVariant>> balances;
    for (const Batch *b : ledger.changedRows())
        balances.append({b->detailId, b->retain});
    QList<RowChange> changes = updatesByKey(db, u"GoodsStockDetail"_s, u"RetainAmount"_s, u"DetailID"_s,
                                            u"double precision"_s, balances);
    const QList<Batch *> added = ledger.newRows();
    return changes + batchInserts({added.cbegin(), added.cend()});
}

// Writes the ledger's pending state at once: first the deleted batches, then the changed balances,
// then the new batches. Only the RetainAmount of an existing batch is updated.
void flushBatches(const QSqlDatabase &db, BatchLedger &ledger)
{
    const QList<int> deleted = ledger.deletedKeys();
    if (!deleted.isEmpty()) {
        QSqlQuery remove = prepared(db, u"Delete From GoodsStockDetail Where DetailID=?"_s);
        for (int key : deleted) {
            remove.bindValue(0, key);
            execPrepared(remove);
        }
    }
    QList<QPair<int, QVariant>> balances;
    for (const Batch *b : ledger.changedRows())
        balances.append({b->detailId, b->retain});
    setByKey(db, u"GoodsStockDetail"_s, u"RetainAmount"_s, u"DetailID"_s, u"double precision"_s, balances);
    const QList<Batch *> added = ledger.newRows();
    runChanges(db, batchInserts({added.cbegin(), added.cend()}));
    // Comes last so that the ledger counts its rows as stored only after the statements have run.
    // An exception above skips it and leaves the ledger's pending changes as they were.
    ledger.markStored({});
}

// Collects, for each pair, the posted documents that changed or took its stock: count differences,
// moves out and shipped lines. Drafts are left out by the IsUpdate, IsExec and IsSent tests. The
// order of each list comes from the Order By of its query, since rows are simply appended. A pair
// without such documents has no entry.
QHash<Pair, PairDocuments> loadDocuments(const QSqlDatabase &db, Scope scope)
{
    QHash<Pair, PairDocuments> documents;
    // Counts, by the storage of the counted line (a count of several storages names each).
    QSqlQuery checks = runScoped(
        db,
        u"Select B.GoodsID, B.StorageID, B.DetailID, B.CheckAmount-B.Amount As Difference, B.Price "
        "From StockCheck A Inner Join StockCheckDetail B On (A.CheckID=B.CheckID) "
        "Where A.IsUpdate=1 And (B.CheckAmount-B.Amount)<>0 And B.GoodsID Is Not Null And B.StorageID Is Not Null"_s
            + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s)
            + u" Order By B.GoodsID, B.StorageID, A.CheckID, B.CheckDetailID"_s,
        scope, 1);
    while (checks.next()) {
        CheckDifference c;
        c.batchKey = checks.value(2).toInt();
        c.difference = number(checks.value(3));
        c.priceNull = checks.isNull(4);
        c.price = number(checks.value(4));
        documents[{checks.value(0).toInt(), checks.value(1).toInt()}].checks.append(c);
    }
    // A move is listed under the storage it leaves, and a Pair scope filters on that storage as
    // well. The line test looks at Amount, as the move branches of loadTotalsInput do, while the
    // quantity taken over is MoveAmount.
    QSqlQuery moves = runScoped(
        db,
        u"Select B.GoodsID, A.SourceStorageID, B.StockBillID, B.MoveAmount, B.DetailID "
        "From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
        "Where A.IsExec=1 And B.Amount<>0 And B.GoodsID Is Not Null And A.SourceStorageID Is Not Null"_s
            + scopeFilter(scope, u"B.GoodsID"_s, u"A.SourceStorageID"_s)
            + u" Order By B.GoodsID, A.SourceStorageID, A.MoveID, B.MoveDetailID"_s,
        scope, 1);
    while (moves.next()) {
        MoveOut m;
        m.stockBillId = moves.isNull(2) ? QVariant() : QVariant(moves.value(2).toInt());
        m.moveAmount = number(moves.value(3));
        m.batchKeyNull = moves.isNull(4);
        m.batchKey = moves.value(4).toInt();
        documents[{moves.value(0).toInt(), moves.value(1).toInt()}].movesOut.append(m);
    }
    // Shipped lines are ordered by date, then by bill and line. NULLS FIRST is spelled out because
    // SQLite sorts Null first by default and PostgreSQL last, and undated bills should take the
    // same place on both.
    QSqlQuery lines = runScoped(
        db,
        u"Select B.GoodsID, B.StorageID, B.DetailID, B.Amount, B.BatchNo, B.StockPrice2 "
        "From ShipmentBill A Inner Join ShipmentDetail B On (A.ShipmentBillID=B.ShipmentBillID) "
        "Where A.IsSent=1 And B.Amount<>0 And B.GoodsID Is Not Null And B.StorageID Is Not Null"_s
            + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s)
            + u" Order By B.GoodsID, B.StorageID, A.ShipmentDate NULLS FIRST, A.ShipmentBillID, B.DetailID"_s,
        scope, 1);
    while (lines.next()) {
        StockOutLine l;
        l.detailId = lines.value(2).toInt();
        l.amount = number(lines.value(3));
        l.batchNo = lines.value(4).toString();
        l.price2Null = lines.isNull(5);
        l.storedPrice2 = number(lines.value(5));
        documents[{lines.value(0).toInt(), lines.value(1).toInt()}].stockOuts.append(l);
    }
    return documents;
}

// Turns loaded documents into the lookup that costChanges compares with. A line without a stored
// cost is entered with a null QVariant, not with 0.
QHash<int, QVariant> storedCosts(const QHash<Pair, PairDocuments> &documents)
{
    QHash<int, QVariant> costs;
    for (const PairDocuments &d : documents)
        for (const StockOutLine &l : d.stockOuts)
            costs.insert(l.detailId, l.price2Null ? QVariant() : QVariant(l.storedPrice2));
    return costs;
}

// Keeps only the costs that differ from what is stored, so an unchanged line causes no write. A
// line missing from `stored` counts as changed.
QList<RowChange> costChanges(const QSqlDatabase &db, const QList<QPair<int, Cost>> &costs, const QHash<int, QVariant> &stored)
{
    QList<QPair<int, QVariant>> changed;
    for (const auto &[line, cost] : costs) {
        const double value = cost.money();
        const auto it = stored.constFind(line);
        // The null test is needed because a null QVariant also converts to 0: without it a new
        // cost of 0 would look equal to a missing one and the column would stay Null.
        if (it != stored.cend() && !it->isNull() && it->toDouble() == value)
            continue;
        changed.append({line, value});
    }
    return updatesByKey(db, u"ShipmentDetail"_s, u"StockPrice2"_s, u"DetailID"_s, u"numeric(19,4)"_s, changed);
}

void writeCosts(const QSqlDatabase &db, const QList<QPair<int, Cost>> &costs, const QHash<int, QVariant> &stored)
{
    for (const RowChange &change : costChanges(db, costs, stored))
        runChanges(db, {change});
}

// Sums quantity and value per pair and kind of movement, ready for computeTotals. The number in
// the first column is the index into the arrays, so it must agree with the Sign table there. Each
// of the six branches has its own scope number, 0 to 5, matching the count given to runScoped.
QHash<Pair, TotalsInput> loadTotalsInput(const QSqlDatabase &db, Scope scope)
{
    // One row per posted quantity: 0 opening stock, 1 received, 2 shipped (at its
    // first-in-first-out cost), 3 moved out, 4 moved in, 5 counted difference.
    const QString sql =
        u"Select 0 As Kind, GoodsID, StorageID, InitID As K1, 0 As K2, Amount As Qty, Price From StockInit "
        "Where IsImport=1 And Amount<>0"_s + scopeFilter(scope, u"GoodsID"_s, u"StorageID"_s, 0)
        + u" Union All Select 1, B.GoodsID, B.StorageID, B.StockBillID, B.DetailID, B.Amount, B.UnitPrice "
          "From StockBill A Inner Join StockDetail B On (A.StockBillID=B.StockBillID) "
          "Where A.IsSent=1 And B.Amount<>0"_s + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s, 1)
        + u" Union All Select 2, B.GoodsID, B.StorageID, B.ShipmentBillID, B.DetailID, B.Amount, B.StockPrice2 "
          "From ShipmentBill A Inner Join ShipmentDetail B On (A.ShipmentBillID=B.ShipmentBillID) "
          "Where A.IsSent=1 And B.Amount<>0"_s + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s, 2)
        + u" Union All Select 3, B.GoodsID, A.SourceStorageID, A.MoveID, B.MoveDetailID, B.MoveAmount, B.Price "
          "From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
          "Where A.IsExec=1 And B.Amount<>0"_s + scopeFilter(scope, u"B.GoodsID"_s, u"A.SourceStorageID"_s, 3)
        + u" Union All Select 4, B.GoodsID, A.DestStorageID, A.MoveID, B.MoveDetailID, B.MoveAmount, B.Price "
          "From GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID) "
          "Where A.IsExec=1 And B.Amount<>0"_s + scopeFilter(scope, u"B.GoodsID"_s, u"A.DestStorageID"_s, 4)
        + u" Union All Select 5, B.GoodsID, B.StorageID, A.CheckID, B.CheckDetailID, B.CheckAmount-B.Amount, B.Price "
          "From StockCheck A Inner Join StockCheckDetail B On (A.CheckID=B.CheckID) "
          "Where A.IsUpdate=1 And (B.CheckAmount-B.Amount)<>0"_s + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s, 5)
        + u" Order By 2, 3, 1, 4, 5"_s;
    QSqlQuery query = runScoped(db, sql, scope, 6);
    QHash<Pair, TotalsInput> totals;
    while (query.next()) {
        // Rows without goods, storage or quantity belong to no total. The branches do not filter
        // out Null goods or storage themselves.
        if (query.isNull(1) || query.isNull(2) || query.isNull(5))
            continue;
        TotalsInput &t = totals[{query.value(1).toInt(), query.value(2).toInt()}];
        const int kind = query.value(0).toInt();
        const Exact::Int qty = Exact::fromDouble(query.value(5).toDouble());
        // Integer sums do not depend on the order of the rows and collect no rounding error, which
        // many added doubles would.
        t.quantity[kind] += qty;
        if (!query.isNull(6)) {
            t.value[kind] += qty * Exact::fromDouble(query.value(6).toDouble());
            t.hasValue[kind] = true;
        }
    }
    return totals;
}

// Returns the amount and the average price. With an opening stock of 10 at 2, 5 received at 5 and
// 3 shipped at 2, the amount is 10 + 5 - 3 = 12, the value 20 + 25 - 6 = 39 and the average 3.25.
QPair<double, double> computeTotals(const TotalsInput &input)
{
    // Each kind counts at its average price, so its part of the value is its value sum
    // (nothing when it has no price); what leaves counts negative.
    static constexpr int Sign[6] = {1, 1, -1, -1, 1, 1};
    Exact::Int total = 0, value = 0;
    for (int i = 0; i < 6; ++i) {
        total += Sign[i] * input.quantity[i];
        // A kind whose quantities cancel out adds no value either. Count differences of +2 at 5
        // and -2 at 4 leave a value sum of 2 but a quantity of 0, and that 2 is dropped.
        if (input.quantity[i] != 0 && input.hasValue[i])
            value += Sign[i] * input.value[i];
    }
    // The limits apply to the size of the total, so a negative stock also gets an average. A unit
    // is a millionth: a total of 9 is cleared to 0, one of 500 (0.0005) is returned with an
    // average of 0, and one above 1000 gets a real average.
    const Exact::Int magnitude = total < 0 ? -total : total;
    if (magnitude < 10)            // below 0.00001
        total = 0;
    // Three decimals, halves to even; no average for a total of 0.001 or less.
    const double ave = (total != 0 && magnitude > 1000) ? Exact::ratio(value, total, 3, Exact::Half::ToEven) : 0.0;
    return {Exact::toDouble(total), ave};
}

// Reads the stored totals, keeping a Null average apart from 0. A pair without a GoodsStock row is
// absent from the result.
QHash<Pair, StockRow> loadStockRows(const QSqlDatabase &db, Scope scope)
{
    QSqlQuery query = runScoped(db, u"Select GoodsID, StorageID, Amount, AvePrice From GoodsStock Where 2>1"_s
                                        + scopeFilter(scope, u"GoodsID"_s, u"StorageID"_s),
                                scope, 1);
    QHash<Pair, StockRow> rows;
    while (query.next()) {
        if (query.isNull(0) || query.isNull(1))
            continue;
        // Inserting replaces an earlier entry, so if a pair has several rows, the last one read is
        // the one that stays.
        rows.insert({query.value(0).toInt(), query.value(1).toInt()},
                    {number(query.value(2)), query.isNull(3) ? QVariant() : QVariant(query.value(3).toDouble())});
    }
    return rows;
}

// Only updates: when the pair has no GoodsStock row, nothing is written and no row is created. The
// average is rounded as money, the amount is stored as given.
void writeTotals(const QSqlDatabase &db, Pair pair, double amount, double avePrice)
{
    runBound(db, u"Update GoodsStock Set Amount=:amount, AvePrice=:ave Where GoodsID=:g And StorageID=:s"_s,
             {{u":amount"_s, amount}, {u":ave"_s, moneyValue(avePrice)}, {u":g"_s, pair.first}, {u":s"_s, pair.second}});
}

// Lists the pairs that have a batch, a line of a posted document or an imported opening stock.
// Quantities are not tested, so a pair with nothing but zero lines is included, although
// loadTotalsInput would return nothing for it. GoodsStock is not a source, so a pair known only
// from there is not listed.
QList<Pair> pairsToRepair(const QSqlDatabase &db, Scope scope)
{
    const QString sql =
        u"Select GoodsID, StorageID From GoodsStockDetail Where 2>1"_s
        + scopeFilter(scope, u"GoodsID"_s, u"StorageID"_s, 0)
        + u" Union Select B.GoodsID, B.StorageID From StockBill A Inner Join StockDetail B "
          "On (A.StockBillID=B.StockBillID) Where A.IsSent=1"_s + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s, 1)
        + u" Union Select B.GoodsID, B.StorageID From ShipmentBill A Inner Join ShipmentDetail B "
          "On (A.ShipmentBillID=B.ShipmentBillID) Where A.IsSent=1"_s + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s, 2)
        + u" Union Select B.GoodsID, A.SourceStorageID From GoodsMove A Inner Join GoodsMoveDetail B "
          "On (A.MoveID=B.MoveID) Where A.IsExec=1"_s + scopeFilter(scope, u"B.GoodsID"_s, u"A.SourceStorageID"_s, 3)
        + u" Union Select B.GoodsID, A.DestStorageID From GoodsMove A Inner Join GoodsMoveDetail B "
          "On (A.MoveID=B.MoveID) Where A.IsExec=1"_s + scopeFilter(scope, u"B.GoodsID"_s, u"A.DestStorageID"_s, 4)
        + u" Union Select B.GoodsID, B.StorageID From StockCheck A Inner Join StockCheckDetail B "
          "On (A.CheckID=B.CheckID) Where A.IsUpdate=1"_s + scopeFilter(scope, u"B.GoodsID"_s, u"B.StorageID"_s, 5)
        + u" Union Select GoodsID, StorageID From StockInit Where IsImport=1"_s
        + scopeFilter(scope, u"GoodsID"_s, u"StorageID"_s, 6);
    // Seven branches, numbered 0 to 6 in the filters above. A move counts twice, once for the
    // storage it leaves and once for the one it reaches.
    QSqlQuery query = runScoped(db, sql, scope, 7);
    QList<Pair> pairs;
    while (query.next())
        if (!query.isNull(0) && !query.isNull(1))
            pairs.append({query.value(0).toInt(), query.value(1).toInt()});
    // Union promises no order, so the pairs are sorted here by goods and then storage, giving
    // callers the same sequence on both databases. std::unique removes only neighbours that are
    // equal and so depends on the sort.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

}
