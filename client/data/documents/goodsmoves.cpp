/*
 * Holds the rules for moving goods between two storages and builds the queries and rows for
 * editing and printing a move. A line begins in movableBatches, whose batch row lineFromBatch
 * turns into a move line; checkLine judges its amount. validate rules on the storages and the line
 * count, and requireExecutable applies it to the move as stored. The SQL here only reads. For
 * print, printHeader and printLines fetch the move and padLines fills up the last page.
 */
#include "client/data/documents/goodsmoves.h"

#include "client/data/db/refusal.h"
#include "client/data/db/rowvalues.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/batchlines.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace GoodsMoves {

namespace {

const auto NoSource = u"请选择源仓库"_s;
const auto NoDestination = u"请选择目标仓库"_s;
const auto SameStorages = u"目标仓库与源仓库不能相同!"_s;
const auto NoLines = u"请选择要调拨的商品"_s;
const auto NotPositive = u"调拨数量必须大于0!"_s;

// 2>1 always holds and gives the text a Where clause before movableBatches adds its conditions,
// which rely on the aliases A and B.
const auto BatchBase = uR"(Select A.*, 0 As IsSel, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.SalePrice, C.GoodsUnitName,
       E.StockTypeName, F.StorageName
  From ((((GoodsStockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID))
       Left Join StockBill D On (A.StockBillID=D.StockBillID))
       Left Join StockType E On (D.StockTypeID=E.StockTypeID))
       Left Join StorageInfo F On (A.StorageID=F.StorageID)
 Where 2>1)"_s;

// Binds :bill and brings the line key MoveDetailID through A.*, as BillLineModel::load requires.
const auto EditorLines = uR"(Select A.*, B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsUnitName, D.StorageName
  From ((GoodsMoveDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsUnit C On (B.GoodsUnitID=C.GoodsUnitID))
       Left Join StorageInfo D On (A.StorageID=D.StorageID)
 Where A.MoveID=:bill Order By A.MoveDetailID)"_s;

// StorageInfo is joined twice, once for each end of the move; the left joins keep the header when
// a name is missing.
const auto PrintHeader = uR"(Select A.*, B.UserName, C.StorageName As SourceStorageName, D.StorageName As DestStorageName
  From ((GoodsMove A Left Join UserInfo B On (A.UserID=B.UserID))
       Left Join StorageInfo C On (A.SourceStorageID=C.StorageID))
       Left Join StorageInfo D On (A.DestStorageID=D.StorageID)
 Where A.MoveID=:id)"_s;

const auto PrintLines = uR"(Select B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsTypeName, A.*, D.GoodsUnitName
  From ((GoodsMoveDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
       Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID))
       Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)
 Where A.MoveID=:id Order By A.MoveDetailID)"_s;

// Null, 0, a negative id and text that is no number all count as no storage chosen.
bool hasStorage(const QVariant &id)
{
    return !id.isNull() && id.toInt() > 0;
}

} // namespace

void validate(const QVariant &sourceStorageId, const QVariant &destStorageId, int lineCount)
{
    if (!hasStorage(sourceStorageId))
        throw Refusal(NoSource);
    if (!hasStorage(destStorageId))
        throw Refusal(NoDestination);
    if (sourceStorageId.toInt() == destStorageId.toInt())
        throw Refusal(SameStorages);
    if (lineCount <= 0)
        throw Refusal(NoLines);
}

void checkLine(const QVariantMap &values, bool wholeLine)
{
    bool present = false;
    QVariant amount;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(u"MoveAmount"_s, Qt::CaseInsensitive) == 0) {
            present = true;
            amount = it.value();
        }
    // A change to other fields passes, as the amount stays as it was; a whole line without an
    // amount goes on and is refused.
    if (!present && !wholeLine)
        return;
    // A move of nothing, or a negative one, would add stock to the source.
    bool ok = false;
    // Parsing the text exposes what is not a number: 2.5 passes, while empty text, 0 and -1 are
    // refused. The form !(moved > 0.0) also refuses NaN, which moved <= 0.0 would let through.
    const double moved = amount.toString().trimmed().toDouble(&ok);
    if (amount.isNull() || !ok || !(moved > 0.0))
        throw Refusal(NotPositive);
}

void requireExecutable(const QSqlDatabase &db, int moveId)
{
    QSqlQuery header = runForward(db, u"Select SourceStorageID, DestStorageID From GoodsMove Where MoveID=:id"_s,
                                  {{u":id"_s, moveId}});
    if (!header.next())
        throw Refusal(u"找不到该调拨单!"_s);
    const QVariant source = header.value(0);
    const QVariant destination = header.value(1);
    while (header.next()) {}
    QSqlQuery lines = runForward(db, uR"(Select A.MoveAmount, B.GoodsName From GoodsMoveDetail A
        Left Join GoodsInfo B On (A.GoodsID=B.GoodsID) Where A.MoveID=:id Order By A.MoveDetailID)"_s, {{u":id"_s, moveId}});
    int count = 0;
    QString refused;
    while (lines.next()) {
        ++count;
        // Only the first bad line is remembered, but reading goes on because validate needs the
        // full count. A storage error is therefore reported before a bad amount.
        if (refused.isEmpty() && (lines.isNull(0) || !(lines.value(0).toDouble() > 0.0)))
            refused = u"商品“%1”的调拨数量必须大于0!"_s.arg(lines.value(1).toString());
    }
    validate(source, destination, count);
    if (!refused.isEmpty())
        throw Refusal(refused);
}

ListQuery movableBatches(int storageId, const QString &text)
{
    ListQuery query(BatchBase);
    query.where(u"A.RetainAmount>0"_s);
    query.where(u"A.StorageID=:storage"_s, u":storage"_s, storageId);
    const QString typed = text.trimmed();
    if (!typed.isEmpty())
        query.where(u"((B.GoodsName Like :text) Or (B.GoodCode Like :text))"_s, u":text"_s, QString(u'%' + typed + u'%'));
    return query;
}

QVariantMap lineFromBatch(const QVariantMap &batch, const QDate &today)
{
    QVariantMap line = lineFromBatchRow(batch);
    // MoveAmount and StockPrice start as copies of the line's Amount and Price. The batch's
    // AddDate is kept as StockDate, because the line's own AddDate becomes today.
    line.insert(u"MoveAmount"_s, line.value(u"Amount"_s));
    line.insert(u"StockBillID"_s, fieldOf(batch, u"StockBillID"_s));
    line.insert(u"StockDate"_s, fieldOf(batch, u"AddDate"_s));
    line.insert(u"StockPrice"_s, line.value(u"Price"_s));
    line.insert(u"AddDate"_s, today);
    return line;
}

QString lineStatement()
{
    return EditorLines;
}

QVariantMap printHeader(const QSqlDatabase &db, int moveId)
{
    QSqlQuery q = runForward(db, PrintHeader, {{u":id"_s, moveId}});
    if (!q.next())
        throw Refusal(u"找不到该调拨单!"_s);
    QVariantMap header = rowOf(q);
    while (q.next()) {}
    return header;
}

QList<QVariantMap> printLines(const QSqlDatabase &db, int moveId)
{
    QList<QVariantMap> lines;
    QSqlQuery q = runForward(db, PrintLines, {{u":id"_s, moveId}});
    while (q.next()) {
        QVariantMap line = rowOf(q);
        const double moved = fieldOf(line, u"MoveAmount"_s).toDouble();
        const double price = fieldOf(line, u"Price"_s).toDouble();
        // 3 at 2.5 gives 7.5; when either is 0 or missing the total is null, not 0.
        line.insert(u"TotalPrice"_s, moved == 0.0 || price == 0.0 ? QVariant() : QVariant(roundMoney(moved * price)));
        lines << line;
    }
    return lines;
}

QList<QVariantMap> padLines(QList<QVariantMap> lines, int rowsPerPage)
{
    if (rowsPerPage <= 0)
        return lines;
    // 7 lines at 5 per page become 10, and the blank ones are numbered too, 8 to 10. An empty list
    // stays empty, since 0 % 5 is 0.
    while (lines.size() % rowsPerPage != 0)
        lines.append(QVariantMap());
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].insert(u"RecordID"_s, int(i + 1));
    return lines;
}

}

namespace BillMakers {

QString userName(const QSqlDatabase &db, const QVariant &userId)
{
    // Without a user id there is nothing to look up, so the name is empty and no query runs.
    if (userId.isNull())
        return {};
    return QueryScalarText(db, u"Select UserName From UserInfo Where UserID=:id"_s, {{u":id"_s, userId.toInt()}});
}

}
