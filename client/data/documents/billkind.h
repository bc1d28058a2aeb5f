#pragma once

#include "client/data/documents/posteddocument.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

// A bill: a header row closed by its posted flag, a number column, and lines in a second
// table that name the header by the header's key column. The writable columns are listed
// here once; a field a window names reaches SQL only when it is in these lists.
struct BillKind
{
    const PostedDocument *document = nullptr;
    QString codeColumn;     // StockBillCode
    QString codeHead;       // "RK-0%1-": %1 is the bill's type, where the kind has types
    QString lineTable;      // StockDetail
    QString lineKey;        // DetailID
    QStringList headerColumns;
    QStringList lineColumns;
    // Runs after every write of a bill's header or lines, inside the writing transaction:
    // the header's amounts that follow the lines are recomputed there. May be empty.
    void (*afterWrite)(const QSqlDatabase &db, int billId) = nullptr;

    const QString &table() const { return document->table; }
    const QString &key() const { return document->key; }
    // head + date as yyyyMMdd + "-": the part of a number before its six-digit sequence.
    QString codePrefix(int typeId, const QDate &date) const;
};

namespace BillKinds {
extern const BillKind StockIn;
extern const BillKind Shipment;
extern const BillKind GoodsMove;
extern const BillKind StockCheck;
}
