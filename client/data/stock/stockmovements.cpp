/*
 * Builds the movement list of one goods by running five statements, one per kind of document, and
 * turning their rows into Movement records. load appends the records kind by kind, sorts the whole
 * list and then runs the balance through it, so a row's retainAmount depends on every row sorted
 * before it. A stock move is the one document line that can give two records. Each statement
 * filters on its document's own posted flag (IsImport, IsSent, IsExec or IsUpdate) and drops lines
 * without a quantity. statusText stands apart and words the caption for the same goods and
 * storage.
 */
#include "client/data/stock/stockmovements.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace StockMovements {

namespace {

// Type, party and storage names come with the rows: one statement per kind of document,
// however many lines it has.
const QString OpeningRows =
    u"Select A.InitID, A.StorageID, A.Amount, A.InitDate, A.Remark, S.StorageName From StockInit A "
    "Left Join StorageInfo S On (A.StorageID=S.StorageID) "
    "Where A.IsImport=1 And A.Amount<>0 And A.GoodsID=:g"_s;
// ProviderID is a department id for stock types 3 and 4 and a customer id for the rest, so both
// tables are joined and the Case picks the name. These are left joins so that a line whose type,
// party or storage row is gone still counts in the balance.
const QString StockInRows =
    u"Select A.StockBillID, B.DetailID, A.PaperCode, B.Amount, A.StockDate, B.Remark, B.StorageID, T.StockTypeName, "
    "(Case When A.StockTypeID In (3, 4) Then D.DeptName Else C.CustomerName End) As PartyName, S.StorageName "
    "From ((((StockBill A Inner Join StockDetail B On (A.StockBillID=B.StockBillID)) "
    "Left Join StockType T On (A.StockTypeID=T.StockTypeID)) "
    "Left Join CustomerInfo C On (A.ProviderID=C.CustomerID)) "
    "Left Join DeptInfo D On (A.ProviderID=D.DeptID)) "
    "Left Join StorageInfo S On (B.StorageID=S.StorageID) "
    "Where A.IsSent=1 And B.Amount<>0 And B.GoodsID=:g"_s;
// A move has one quantity but two storages, so StorageInfo is joined twice, and the aliases
// SourceName and DestName keep the two names apart when load reads them.
const QString MoveRows =
    u"Select A.MoveID, B.MoveDetailID, A.PaperCode, B.MoveAmount, A.MoveDate, B.Remark, A.SourceStorageID, "
    "A.DestStorageID, S1.StorageName As SourceName, S2.StorageName As DestName "
    "From ((GoodsMove A Inner Join GoodsMoveDetail B On (A.MoveID=B.MoveID)) "
    "Left Join StorageInfo S1 On (A.SourceStorageID=S1.StorageID)) "
    "Left Join StorageInfo S2 On (A.DestStorageID=S2.StorageID) "
    "Where A.IsExec=1 And B.MoveAmount<>0 And B.GoodsID=:g"_s;
// Here it is type 3 alone that makes CustomerID a department id.
const QString StockOutRows =
    u"Select A.ShipmentBillID, B.DetailID, A.PaperCode, B.Amount, A.ShipmentDate, A.DeliverAddress, B.Remark, "
    "B.StorageID, T.ShipmentTypeName, "
    "(Case When A.ShipmentTypeID=3 Then D.DeptName Else C.CustomerName End) As PartyName, S.StorageName "
    "From ((((ShipmentBill A Inner Join ShipmentDetail B On (A.ShipmentBillID=B.ShipmentBillID)) "
    "Left Join ShipmentType T On (A.ShipmentTypeID=T.ShipmentTypeID)) "
    "Left Join CustomerInfo C On (A.CustomerID=C.CustomerID)) "
    "Left Join DeptInfo D On (A.CustomerID=D.DeptID)) "
    "Left Join StorageInfo S On (B.StorageID=S.StorageID) "
    "Where A.IsSent=1 And B.Amount<>0 And B.GoodsID=:g"_s;
// The change is counted minus booked: 8 counted against 10 booked gives -2. A count that agrees
// with the books moves nothing and is left out.
const QString CheckRows =
    u"Select A.CheckID, B.CheckDetailID, A.PaperCode, B.CheckAmount-B.Amount As Difference, A.CheckDate, B.Remark, "
    "B.StorageID, S.StorageName "
    "From (StockCheck A Inner Join StockCheckDetail B On (A.CheckID=B.CheckID)) "
    "Left Join StorageInfo S On (B.StorageID=S.StorageID) "
    "Where A.IsUpdate=1 And (B.CheckAmount-B.Amount)<>0 And B.GoodsID=:g"_s;

// The fraction of a day that places each kind within its day.
QDateTime placed(const QVariant &stored, double dayFraction)
{
    // A date that cannot be read becomes 1899-12-30, so the line still counts in the balance and
    // sorts ahead of ordinary dates.
    QDateTime at = DbDate::read(stored);
    if (!at.isValid())
        at = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // The fraction is turned into milliseconds: 0.3 gives 25920000, which puts a date at midnight
    // to 07:12.
    return at.addMSecs(qint64(dayFraction * 86400000.0));
}

// Each statement's query is gone before the next one runs: on PostgreSQL a forward-only
// result still alive when another statement starts loses rows of the newer one.
void forEachRow(const QSqlDatabase &db, const QString &sql, const QVariantMap &values,
                const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery q = runForward(db, sql, values);
    while (q.next())
        row(q);
}

// The field must be a column or alias of the running statement; a null value gives an empty
// string.
QString text(const QSqlQuery &q, const char16_t *field)
{
    return q.value(QString::fromUtf16(field)).toString();
}

} // namespace

QList<Movement> load(const QSqlDatabase &db, int goodsId, int storageId)
{
    // Below 1 both the storage condition and its value are left out. The two belong together, as a
    // bound name needs its placeholder in the statement.
    const bool one = storageId >= 1;
    QVariantMap values{{u":g"_s, goodsId}};
    if (one)
        values.insert(u":s"_s, storageId);
    QList<Movement> rows;

    forEachRow(db, OpeningRows + (one ? u" And A.StorageID=:s"_s : QString()), values, [&](const QSqlQuery &q) {
        Movement m;
        m.kind = Kind::Opening;
        m.changeDate = placed(q.value(u"InitDate"_s), 0.1);
        m.typeName = u"初始化入库"_s;
        m.stockIn = q.value(u"Amount"_s).toDouble();
        m.storageId = q.value(u"StorageID"_s).toInt();
        m.storageName = text(q, u"StorageName");
        m.remark = text(q, u"Remark");
        // An opening row has no lines of its own, so InitID serves as bill and line in the sort.
        m.billId = m.lineId = q.value(u"InitID"_s).toInt();
        rows << m;
    });

    forEachRow(db, StockInRows + (one ? u" And B.StorageID=:s"_s : QString()), values, [&](const QSqlQuery &q) {
        Movement m;
        m.kind = Kind::StockIn;
        m.changeDate = placed(q.value(u"StockDate"_s), 0.2);
        m.typeName = text(q, u"StockTypeName");
        m.stockIn = q.value(u"Amount"_s).toDouble();
        m.storageId = q.value(u"StorageID"_s).toInt();
        m.storageName = text(q, u"StorageName");
        m.remark = text(q, u"Remark");
        m.paperCode = text(q, u"PaperCode");
        m.customerName = text(q, u"PartyName");
        m.billId = q.value(u"StockBillID"_s).toInt();
        m.lineId = q.value(u"DetailID"_s).toInt();
        rows << m;
    });

    // The storage is compared with both ends of the move. Each place has its own placeholder with
    // the same id, which avoids relying on one name bound twice.
    const QVariantMap moveValues = one ? QVariantMap{{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":s2"_s, storageId}} : values;
    const QString moveSql = MoveRows + (one ? u" And ((A.SourceStorageID=:s) Or (A.DestStorageID=:s2))"_s : QString());
    forEachRow(db, moveSql, moveValues, [&](const QSqlQuery &q) {
        const int source = q.value(u"SourceStorageID"_s).toInt();
        const int destination = q.value(u"DestStorageID"_s).toInt();
        Movement m;
        m.billId = q.value(u"MoveID"_s).toInt();
        m.lineId = q.value(u"MoveDetailID"_s).toInt();
        m.remark = text(q, u"Remark");
        m.paperCode = text(q, u"PaperCode");
        const double moved = q.value(u"MoveAmount"_s).toDouble();
        // Over all storages both halves are added and cancel out: a move of 5 adds 5 and then
        // takes 5 away. For one storage only the half that touches it is kept, so that its own
        // balance changes.
        if (!one || source == storageId) {
            Movement out = m;
            out.kind = Kind::MoveOut;
            // 0.35 lies after the 0.3 of the incoming half, so the balance over all storages rises
            // briefly instead of dipping.
            out.changeDate = placed(q.value(u"MoveDate"_s), 0.35);
            out.typeName = u"调拨出库"_s;
            out.changeType = 2;
            out.stockOut = moved;
            out.storageId = source;
            out.storageName = text(q, u"SourceName");
            rows << out;
        }
        if (!one || destination == storageId) {
            Movement in = m;
            in.kind = Kind::MoveIn;
            in.changeDate = placed(q.value(u"MoveDate"_s), 0.3);
            in.typeName = u"调拨入库"_s;
            in.stockIn = moved;
            in.storageId = destination;
            in.storageName = text(q, u"DestName");
            rows << in;
        }
    });

    forEachRow(db, StockOutRows + (one ? u" And B.StorageID=:s"_s : QString()), values, [&](const QSqlQuery &q) {
        Movement m;
        m.kind = Kind::StockOut;
        // Shares 0.3 with the incoming half of a move; at equal times the kind decides, so goods
        // moved in (3) come before goods shipped (4).
        m.changeDate = placed(q.value(u"ShipmentDate"_s), 0.3);
        m.typeName = text(q, u"ShipmentTypeName");
        // Without the 2 the balance loop would add stockIn, which is 0 here, and the shipment
        // would have no effect.
        m.changeType = 2;
        m.stockOut = q.value(u"Amount"_s).toDouble();
        m.storageId = q.value(u"StorageID"_s).toInt();
        m.storageName = text(q, u"StorageName");
        m.remark = text(q, u"Remark");
        m.deliverAddress = text(q, u"DeliverAddress");
        m.paperCode = text(q, u"PaperCode");
        m.customerName = text(q, u"PartyName");
        m.billId = q.value(u"ShipmentBillID"_s).toInt();
        m.lineId = q.value(u"DetailID"_s).toInt();
        rows << m;
    });

    forEachRow(db, CheckRows + (one ? u" And B.StorageID=:s"_s : QString()), values, [&](const QSqlQuery &q) {
        Movement m;
        m.kind = Kind::Check;
        m.changeDate = placed(q.value(u"CheckDate"_s), 0.4);
        m.typeName = u"仓库盘点"_s;
        // changeType stays 1 for gains and losses alike: a difference of -2 goes through the
        // adding branch and lowers the balance by 2.
        m.stockIn = q.value(u"Difference"_s).toDouble(); // negative for a loss
        m.storageId = q.value(u"StorageID"_s).toInt();
        m.storageName = text(q, u"StorageName");
        m.remark = text(q, u"Remark");
        m.paperCode = text(q, u"PaperCode");
        m.billId = q.value(u"CheckID"_s).toInt();
        m.lineId = q.value(u"CheckDetailID"_s).toInt();
        rows << m;
    });

    // std::sort does not keep the order of equal elements, so the bill and line ids settle ties;
    // otherwise the balances in between could differ from one load to the next.
    std::sort(rows.begin(), rows.end(), [](const Movement &a, const Movement &b) {
        return std::tuple(a.changeDate, int(a.kind), a.billId, a.lineId)
             < std::tuple(b.changeDate, int(b.kind), b.billId, b.lineId);
    });
    // Needs the sorted list. Opening 10, stock-in 5 and shipment 3 give the balances 10, 15 and
    // 12.
    double balance = 0.0;
    for (Movement &m : rows) {
        balance += m.changeType == 1 ? m.stockIn : -m.stockOut;
        m.retainAmount = balance;
    }
    return rows;
}

QString statusText(const QSqlDatabase &db, int storageId, const QString &goodsName)
{
    if (storageId < 1)
        return u"商品名称:"_s + goodsName;
    const QString storage = QueryScalarText(db, u"Select StorageName From StorageInfo Where StorageID = :s"_s,
                                            {{u":s"_s, storageId}});
    return u"查看仓库:"_s + storage + u",商品名称:"_s + goodsName;
}

}
