/*
 * Builds stock data for ledger tests by writing rows straight into the tables, past the posting
 * code, and reads the outcome back for assertions. A document builder inserts a header, looks up
 * its key with lastKey, inserts the lines under that key and returns it, so a test can hand it to
 * the function under test. Builders and readers use the connection from db(). goodsMove and
 * stockCheck copy values out of batches, so the batches have to be stored before them. dumpLedger
 * turns the ledger into text, so that two states compare as strings.
 */
#include "tests/data/ledger/ledgerfixture.h"

#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgerio.h"
#include "client/data/schema/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Fx {

namespace {
// Bill numbers are unique in the schema; every fixture bill gets its own.
QString nextCode(const QString &head)
{
    // One counter serves every prefix and lives as long as the process: a receipt, a sale and
    // another receipt get RK-1, CK-2 and RK-3. Tests should therefore not expect particular codes.
    static int serial = 0;
    return head + QString::number(++serial);
}

// Takes the highest key as the one just inserted. This holds while keys grow with each insert and
// nothing else inserts into the table between the two statements. An empty table gives null, which
// toInt turns into 0.
int lastKey(const QString &table, const QString &key)
{
    return queryScalar(db(), u"Select Max("_s + key + u") From "_s + table).toInt();
}
QString text(const QVariant &v)
{
    // Null gets a word of its own, so a dump tells it apart from 0 and from an empty string.
    if (v.isNull())
        return u"null"_s;
    bool ok = false;
    // Numbers are printed with 15 significant digits, which hides binary noise: 0.1 + 0.2 reads
    // 0.3 rather than 0.30000000000000004.
    const double d = v.toDouble(&ok);
    if (ok && v.metaType().id() != QMetaType::QString)
        return QString::number(d, 'g', 15);
    // A decimal that arrives as text takes the same format, so "5.0000" and 5 both read 5 and the
    // column type a driver picks does not show in the dump.
    if (ok)
        return QString::number(d, 'g', 15);
    // Dates are tried after numbers, so a plain number is never read as a date. What is neither
    // keeps its own text.
    const QDateTime dt = Ledger::Io::dateTime(v);
    if (dt.isValid())
        return dt.toString(Qt::ISODate);
    return v.toString();
}
} // namespace

QSqlDatabase db() { return Database::connection(); }

void createSchema() { createFullDatabase(db()); }

// The first value stays 1 and just the day varies, which lets a test post on one day and repost on
// another.
LedgerContext context(const QDate &today) { return {1, today}; }

int storage(const QString &name)
{
    runBound(db(), u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, name}});
    return lastKey(u"StorageInfo"_s, u"StorageID"_s);
}

// Writes an unposted receipt; no batch exists until the test posts it. The header storage is
// separate from the storages of the lines, and the bill date is fixed whatever day the posting
// uses. An empty list leaves a bare header, which is enough where a test needs a valid bill key.
int stockBill(const QList<InLine> &lines, int headerStorage)
{
    runBound(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, IsSent, IsCancelImport, StockDate) "
                   "Values (:code, 1, :s, 0, 0, :d)"_s, {{u":code"_s, nextCode(u"RK-"_s)}, {u":s"_s, headerStorage}, {u":d"_s, QDate(2026, 3, 1)}});
    const int id = lastKey(u"StockBill"_s, u"StockBillID"_s);
    for (const InLine &l : lines)
        runBound(db(), u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) "
                       "Values (:b, :g, :s, :a, :p)"_s,
                 {{u":b"_s, id}, {u":g"_s, l.goodsId}, {u":s"_s, l.storageId}, {u":a"_s, l.amount},
                  {u":p"_s, roundMoney(l.price)}});
    return id;
}

// Writes an unposted sale. The header holds storage -99 while the lines name their own storages.
// The lines sell at 99, so a cost of 99 in a result would point to the sale price having been
// used. A line without a batch number stores null, not an empty string.
int shipment(const QList<OutLine> &lines, const QDate &date)
{
    runBound(db(), u"Insert Into ShipmentBill (ShipmentBillCode, ShipmentTypeID, ShipmentDate, StorageID, IsSent, "
                   "IsCancelUpdate, CustomerID) Values (:code, 2, :d, -99, 0, 0, 1)"_s,
             {{u":code"_s, nextCode(u"CK-"_s)}, {u":d"_s, date}});
    const int id = lastKey(u"ShipmentBill"_s, u"ShipmentBillID"_s);
    for (const OutLine &l : lines)
        runBound(db(), u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice, BatchNo) "
                       "Values (:b, :g, :s, :a, 99, :n)"_s,
                 {{u":b"_s, id}, {u":g"_s, l.goodsId}, {u":s"_s, l.storageId}, {u":a"_s, l.amount},
                  {u":n"_s, l.batchNo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.batchNo)}});
    return id;
}

// Table and column names cannot be bound, so they are joined into the statement and just the bill
// key is a parameter. Key order is the order in which the builder wrote the lines, so index 0 is
// the first line passed in.
QList<int> lineIds(const QString &table, const QString &billColumn, int billId)
{
    QList<int> ids;
    QSqlQuery q = runBound(db(), u"Select DetailID From "_s + table + u" Where "_s + billColumn
                                     + u"=:id Order By DetailID"_s, {{u":id"_s, billId}});
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Stores one batch with no document behind it. Received amount and remaining balance are set
// separately, so a spent (5, 0), overdrawn (3, -3) or untouched batch can be made directly. An
// invalid date and an empty batch number become null. GoodsStock is not touched; a test that needs
// a totals row calls goodsStock.
int batch(int goodsId, int storageId, double amount, double retain, double price, const QDate &addDate,
          const QVariant &stockBillId, const QString &batchNo)
{
    runBound(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, AddDate, "
                   "StockBillID, BatchNo) Values (:g, :s, :a, :r, :p, :d, :b, :n)"_s,
             {{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":a"_s, amount}, {u":r"_s, retain},
              {u":p"_s, roundMoney(price)}, {u":d"_s, addDate.isValid() ? QVariant(addDate) : QVariant(QMetaType(QMetaType::QDate))},
              {u":b"_s, stockBillId},
              {u":n"_s, batchNo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(batchNo)}});
    return lastKey(u"GoodsStockDetail"_s, u"DetailID"_s);
}

// The totals are stored as given, without a look at the batches, so a test can plant a wrong
// figure and see whether the ledger replaces it.
void goodsStock(int goodsId, int storageId, double amount, double avePrice)
{
    runBound(db(), u"Insert Into GoodsStock (GoodsID, StorageID, Amount, AvePrice) Values (:g, :s, :a, :p)"_s,
             {{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":a"_s, amount}, {u":p"_s, roundMoney(avePrice)}});
}

// Writes an unexecuted move whose lines name batches by key. Goods, balance, price, bill and date
// are copied from the batch at this moment, so later changes to the batch do not reach the move
// line.
int goodsMove(int source, int destination, const QList<MoveLine> &lines)
{
    runBound(db(), u"Insert Into GoodsMove (MoveCode, SourceStorageID, DestStorageID, IsExec) Values (:code, :s, :d, 0)"_s,
             {{u":code"_s, nextCode(u"DB-"_s)}, {u":s"_s, source}, {u":d"_s, destination}});
    const int id = lastKey(u"GoodsMove"_s, u"MoveID"_s);
    for (const MoveLine &l : lines) {
        QSqlQuery b = runBound(db(), u"Select GoodsID, RetainAmount, Price, StockBillID, AddDate From GoodsStockDetail "
                                       "Where DetailID=:d"_s, {{u":d"_s, l.batchId}});
        // A key with no batch behind it still yields a move line, filled with goods 1, amount 1,
        // price 0, bill 1 and 1 January 2026.
        const bool found = b.next();
        // Amount is the balance the batch had when the line was written and MoveAmount the part to
        // be moved. The batch price goes into both Price and StockPrice.
        runBound(db(), u"Insert Into GoodsMoveDetail (MoveID, GoodsID, Amount, MoveAmount, Price, StorageID, DetailID, "
                       "StockBillID, StockDate, StockPrice) Values (:m, :g, :a, :ma, :p, :s, :d, :b, :sd, :sp)"_s,
                 {{u":m"_s, id}, {u":g"_s, found ? b.value(0) : QVariant(1)}, {u":a"_s, found ? b.value(1) : QVariant(1.0)},
                  {u":ma"_s, l.moveAmount}, {u":p"_s, found ? b.value(2) : QVariant(0.0)}, {u":s"_s, source},
                  {u":d"_s, l.batchId}, {u":b"_s, found ? b.value(3) : QVariant(1)},
                  {u":sd"_s, found ? b.value(4) : QVariant(QDate(2026, 1, 1))}, {u":sp"_s, found ? b.value(2) : QVariant(0.0)}});
    }
    return id;
}

// Writes a count that has not been applied yet. Each line keeps the balance at this moment next to
// the counted figure: a batch with 5 left and counted as 7 gives Amount 5 and CheckAmount 7, a
// difference of +2.
int stockCheck(int headerStorage, const QList<CheckLine> &lines)
{
    runBound(db(), u"Insert Into StockCheck (CheckCode, StorageID, IsUpdate) Values (:code, :s, 0)"_s,
             {{u":code"_s, nextCode(u"PD-"_s)}, {u":s"_s, headerStorage}});
    const int id = lastKey(u"StockCheck"_s, u"CheckID"_s);
    for (const CheckLine &l : lines) {
        QSqlQuery b = runBound(db(), u"Select GoodsID, StorageID, RetainAmount, Price From GoodsStockDetail "
                                       "Where DetailID=:d"_s, {{u":d"_s, l.batchId}});
        // The batch has to be stored already, since goods, storage, amount and price of the line
        // all come from its row.
        b.next();
        runBound(db(), u"Insert Into StockCheckDetail (CheckID, DetailID, GoodsID, StorageID, Amount, CheckAmount, Price) "
                       "Values (:c, :d, :g, :s, :a, :ca, :p)"_s,
                 {{u":c"_s, id}, {u":d"_s, l.batchId}, {u":g"_s, b.value(0)}, {u":s"_s, b.value(1)},
                  {u":a"_s, b.value(2)}, {u":ca"_s, l.counted}, {u":p"_s, b.value(3)}});
    }
    return id;
}

int openingRow(int goodsId, int storageId, double amount, double price)
{
    runBound(db(), u"Insert Into StockInit (GoodsID, StorageID, Amount, Price, IsImport, UserID) "
                   "Values (:g, :s, :a, :p, 0, 1)"_s,
             {{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":a"_s, amount}, {u":p"_s, roundMoney(price)}});
    return lastKey(u"StockInit"_s, u"InitID"_s);
}

// Rows come in key order, the order of insertion, and not by date. A batch dated earlier but
// stored later comes later here.
QList<BatchRow> batches(int goodsId, int storageId)
{
    QList<BatchRow> rows;
    QSqlQuery q = runBound(db(), u"Select DetailID, StorageID, Amount, RetainAmount, Price, StockBillID, SubDetailID, "
                                   "AddDate From GoodsStockDetail Where GoodsID=:g And StorageID=:s Order By DetailID"_s,
                           {{u":g"_s, goodsId}, {u":s"_s, storageId}});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                     q.isNull(4) ? QVariant() : QVariant(q.value(4).toDouble()),
                     q.isNull(5) ? QVariant() : QVariant(q.value(5).toInt()),
                     q.isNull(6) ? QVariant() : QVariant(q.value(6).toInt()), Ledger::Io::dateTime(q.value(7)).date()});
    return rows;
}

QList<double> retains(int goodsId, int storageId)
{
    QList<double> values;
    for (const BatchRow &b : batches(goodsId, storageId))
        values.append(b.retain);
    return values;
}

// The sum is 0 both for a pair with no batches and for balances that cancel out; retains tells the
// two apart.
double sumRetain(int goodsId, int storageId)
{
    double sum = 0.0;
    for (double r : retains(goodsId, storageId))
        sum += r;
    return sum;
}

QVariant stockAmount(int goodsId, int storageId)
{
    return queryScalar(db(), u"Select Amount From GoodsStock Where GoodsID=:g And StorageID=:s"_s,
                       {{u":g"_s, goodsId}, {u":s"_s, storageId}});
}

QVariant avePrice(int goodsId, int storageId)
{
    return queryScalar(db(), u"Select AvePrice From GoodsStock Where GoodsID=:g And StorageID=:s"_s,
                       {{u":g"_s, goodsId}, {u":s"_s, storageId}});
}

QVariant price2(int shipmentLineId)
{
    return queryScalar(db(), u"Select StockPrice2 From ShipmentDetail Where DetailID=:d"_s, {{u":d"_s, shipmentLineId}});
}

int count(const QString &table)
{
    return queryScalar(db(), u"Select Count(*) From "_s + table).toInt();
}

// Without keys, the batch rows leave out DetailID, SubDetailID and MoveID, so two runs that
// created the same batches under other keys compare equal. The other tables keep their keys either
// way.
QString dumpLedger(bool withKeys)
{
    const QList<QPair<QString, QString>> tables = {
        {u"GoodsStockDetail"_s, withKeys ? u"DetailID, GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, "
                                           "StockDetailID, AddDate, SubDetailID, MoveID, MoveDetailID"_s
                                         : u"GoodsID, StorageID, Amount, RetainAmount, Price, StockBillID, "
                                           "StockDetailID, AddDate, MoveDetailID"_s},
        {u"GoodsStock"_s, u"GoodsID, StorageID, Amount, AvePrice"_s},
        {u"ShipmentDetail"_s, u"DetailID, StockPrice2"_s},
        {u"StockBill"_s, u"StockBillID, IsSent, IsCancelImport"_s},
        {u"ShipmentBill"_s, u"ShipmentBillID, IsSent, IsCancelUpdate"_s},
        {u"GoodsMove"_s, u"MoveID, IsExec"_s},
        {u"StockCheck"_s, u"CheckID, IsUpdate"_s},
        {u"StockInit"_s, u"InitID, IsImport"_s},
    };
    QStringList out;
    for (const auto &[table, columns] : tables) {
        QStringList rows;
        QSqlQuery q = runBound(db(), u"Select "_s + columns + u" From "_s + table);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << text(q.value(i));
            rows << cells.join(u',');
        }
        // The query has no order, so rows are sorted as text; otherwise equal tables could give
        // different dumps. Duplicate rows are kept, so a batch stored twice still shows.
        rows.sort();
        out << table + u":\n  "_s + rows.join(u"\n  "_s);
    }
    return out.join(u'\n');
}

// Installs a trigger that aborts inserts of batches of this one goods, while updates and other
// goods go through. The goods number is written into the statement because a trigger definition
// takes no bound parameters. The names are fixed, so call it once per database, after the setup
// has stored its own batches.
void failOnBatchOfGoods(int goodsId)
{
    const QString g = QString::number(goodsId);
    if (Dialect::isPostgres(db())) {
        // PostgreSQL triggers call a function, so the function has to exist before the trigger
        // that names it. SQLite, in the other branch, carries the Raise in the trigger body.
        runBound(db(), u"Create Function pelda_fail_batch() Returns trigger Language plpgsql As "
                       "$$ Begin Raise Exception 'injected failure'; End $$"_s);
        runBound(db(), u"Create Trigger pelda_fail_batch Before Insert On GoodsStockDetail For Each Row When (New.GoodsID = "_s
                           + g + u") Execute Function pelda_fail_batch()"_s);
    } else {
        runBound(db(), u"Create Trigger pelda_fail_batch Before Insert On GoodsStockDetail When New.GoodsID = "_s + g
                           + u" Begin Select Raise(Abort, 'injected failure'); End"_s);
    }
}

}
