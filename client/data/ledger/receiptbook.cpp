#include "client/data/ledger/receiptbook.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/ledgerio.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Ledger {

namespace {
const auto BillPairs = u"(Select Distinct GoodsID, Coalesce(StorageID, 0) As StorageID From StockDetail "
                       "Where StockBillID=:id And GoodsID Is Not Null) B"_s;
}

void ReceiptBook::readReceived(QSqlQuery &query)
{
    while (query.next()) {
        Received &r = m_received[{query.value(0).toInt(), query.value(1).toInt()}];
        const double amount = Io::number(query.value(2));
        r.amount += amount;
        if (!query.isNull(3)) {
            r.value += amount * query.value(3).toDouble();
            r.hasValue = true;
        }
    }
}

void ReceiptBook::readRows(QSqlQuery &query)
{
    while (query.next()) {
        const Pair pair{query.value(0).toInt(), query.value(1).toInt()};
        if (m_rows.contains(pair))
            continue;  // the pair's first row is the one that counts
        m_rows.insert(pair, {Io::number(query.value(2)), query.isNull(3) ? QVariant() : QVariant(query.value(3).toDouble()), {}, false, false});
    }
}

void ReceiptBook::loadForStockBill(const QSqlDatabase &db, int stockBillId)
{
    QSqlQuery received = runForward(db, u"Select A.GoodsID, A.StorageID, A.Amount, A.Price From GoodsStockDetail A "
                                        "Inner Join "_s + BillPairs + u" On (A.GoodsID=B.GoodsID And A.StorageID=B.StorageID) "
                                        "Where A.Amount<>0 Order By A.DetailID"_s,
                                    {{u":id"_s, stockBillId}});
    readReceived(received);
    QSqlQuery rows = runForward(db, u"Select A.GoodsID, A.StorageID, A.Amount, A.AvePrice From GoodsStock A "
                                    "Inner Join "_s + BillPairs + u" On (A.GoodsID=B.GoodsID And A.StorageID=B.StorageID)"_s,
                                {{u":id"_s, stockBillId}});
    readRows(rows);
}

void ReceiptBook::loadForPair(const QSqlDatabase &db, int goodsId, int storageId)
{
    const QVariantMap pair{{u":g"_s, goodsId}, {u":s"_s, storageId}};
    QSqlQuery received = runForward(db, u"Select GoodsID, StorageID, Amount, Price From GoodsStockDetail "
                                        "Where Amount<>0 And GoodsID=:g And StorageID=:s Order By DetailID"_s, pair);
    readReceived(received);
    QSqlQuery rows = runForward(db, u"Select GoodsID, StorageID, Amount, AvePrice From GoodsStock "
                                    "Where GoodsID=:g And StorageID=:s"_s, pair);
    readRows(rows);
}

void ReceiptBook::receive(int goodsId, int storageId, double quantity, const QVariant &price, const QDate &today)
{
    const Pair pair{goodsId, storageId};
    Received &received = m_received[pair];
    const double c = received.amount;
    // Average of what the pair received; an empty sum has no average (taken as 0).
    const double d = (c != 0.0 && received.hasValue) ? received.value / c : 0.0;
    const double a = quantity;
    const double b = Io::number(price);

    auto row = m_rows.find(pair);
    if (row == m_rows.end()) {
        m_rows.insert(pair, {a, roundMoney(b), today, true, true});
    } else {
        row->amount = a + c;
        if (std::abs(a + c) > 0.001)
            row->avePrice = roundMoney((a * b + c * d) / (a + c));
        row->changed = true;
    }
    if (a != 0.0) {
        received.amount += a;
        if (!price.isNull()) {
            received.value += a * roundMoney(b);
            received.hasValue = true;
        }
    }
}

void ReceiptBook::save(const QSqlDatabase &db) const
{
    QSqlQuery insert(db), update(db);
    bool insertReady = false, updateReady = false;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!it->changed)
            continue;
        QSqlQuery &q = it->isNew ? insert : update;
        bool &ready = it->isNew ? insertReady : updateReady;
        if (!ready) {
            const QString sql = it->isNew
                ? u"Insert Into GoodsStock (Amount, AvePrice, GoodsID, StorageID, AddDate) Values (?, ?, ?, ?, ?)"_s
                : u"Update GoodsStock Set Amount=?, AvePrice=? Where GoodsID=? And StorageID=?"_s;
            if (!q.prepare(sql))
                throw DbError(q.lastError(), sql);
            ready = true;
        }
        q.bindValue(0, it->amount);
        q.bindValue(1, it->avePrice.isNull() ? QVariant(QMetaType(QMetaType::Double)) : it->avePrice);
        q.bindValue(2, it.key().first);
        q.bindValue(3, it.key().second);
        if (it->isNew)
            q.bindValue(4, Io::dateValue(it->addDate));
        if (!q.exec())
            throw DbError(q.lastError(), q.lastQuery());
    }
}

}
