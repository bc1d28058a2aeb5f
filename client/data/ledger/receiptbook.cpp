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
    QList<Pair> pairs;
    QSqlQuery billPairs = runPrepared(db, u"Select B.GoodsID, B.StorageID From "_s + BillPairs, {{u":id"_s, stockBillId}});
    while (billPairs.next())
        pairs.append({billPairs.value(0).toInt(), billPairs.value(1).toInt()});
    for (const Pair &pair : pairs)
        m_received.insert(pair, Io::receivedOfPair(db, pair.first, pair.second));
    QSqlQuery rows = runPrepared(db, u"Select A.GoodsID, A.StorageID, A.Amount, A.AvePrice From GoodsStock A "
                                    "Inner Join "_s + BillPairs + u" On (A.GoodsID=B.GoodsID And A.StorageID=B.StorageID)"_s,
                                {{u":id"_s, stockBillId}});
    readRows(rows);
}

void ReceiptBook::loadForPair(const QSqlDatabase &db, int goodsId, int storageId)
{
    m_received.insert({goodsId, storageId}, Io::receivedOfPair(db, goodsId, storageId));
    QSqlQuery rows = runForward(db, u"Select GoodsID, StorageID, Amount, AvePrice From GoodsStock "
                                    "Where GoodsID=:g And StorageID=:s"_s, {{u":g"_s, goodsId}, {u":s"_s, storageId}});
    readRows(rows);
}

void ReceiptBook::receive(int goodsId, int storageId, double quantity, const QVariant &price, const QDate &today)
{
    const Pair pair{goodsId, storageId};
    Received &received = m_received[pair];
    // Average of what the pair received; an empty sum has no average (taken as 0), so
    // the received part of the new average is its value sum, or nothing.
    const Exact::Int c = received.quantity;
    const Exact::Int cd = (c != 0 && received.hasValue) ? received.value : 0;
    const Exact::Int a = Exact::fromDouble(quantity);
    const double money = Exact::money(Io::number(price));
    const Exact::Int b = Exact::fromDouble(money);

    auto row = m_rows.find(pair);
    if (row == m_rows.end()) {
        m_rows.insert(pair, {quantity, money, today, true, true});
    } else {
        row->amount = Exact::toDouble(a + c);
        const Exact::Int total = a + c;
        if ((total < 0 ? -total : total) > 1000)     // more than 0.001
            row->avePrice = Exact::ratio(a * b + cd, total, 4, Exact::Half::AwayFromZero);
        row->changed = true;
    }
    if (a != 0) {
        received.quantity += a;
        if (!price.isNull()) {
            received.value += a * b;
            received.hasValue = true;
        }
    }
}

void ReceiptBook::keepReceived(const QSqlDatabase &db) const
{
    for (auto it = m_received.cbegin(); it != m_received.cend(); ++it)
        Io::receivedOfPair(db, it.key().first, it.key().second);
}

void ReceiptBook::save(const QSqlDatabase &db) const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!it->changed)
            continue;
        QSqlQuery q = keptStatement(db, it->isNew
            ? u"Insert Into GoodsStock (Amount, AvePrice, GoodsID, StorageID, AddDate) Values (?, ?, ?, ?, ?)"_s
            : u"Update GoodsStock Set Amount=?, AvePrice=? Where GoodsID=? And StorageID=?"_s);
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
