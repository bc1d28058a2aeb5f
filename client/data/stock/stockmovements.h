#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The movement history of one goods: every posted movement in time order with the running
// balance, built from the posted documents (opening stock, stock-in, moves, stock-out, checks).
namespace StockMovements {

// The kinds in the order they take within one day.
enum class Kind { Opening = 1, StockIn, MoveIn, StockOut, MoveOut, Check };

struct Movement
{
    QDateTime changeDate;      // the document's date plus the kind's fraction of a day
    QString typeName;
    double stockIn = 0.0;
    double stockOut = 0.0;
    double retainAmount = 0.0; // running balance after this row
    int changeType = 1;        // 1 in, 2 out
    QString remark;
    int storageId = 0;
    QString storageName;
    QString deliverAddress;
    QString customerName;      // partner or department
    QString paperCode;
    Kind kind = Kind::Opening;
    int billId = 0;
    int lineId = 0;
};

// storageId ≥ 1 keeps the movements of that storage; below 1, all storages. Rows with
// equal times are ordered by kind, then bill, then line, so every back end shows them alike.
QList<Movement> load(const QSqlDatabase &db, int goodsId, int storageId);

// "商品名称:…", or "查看仓库:…,商品名称:…" for one storage.
QString statusText(const QSqlDatabase &db, int storageId, const QString &goodsName);

}
