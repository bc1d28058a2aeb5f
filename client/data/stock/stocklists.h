#pragma once

#include "client/data/query/listquery.h"

#include <QSqlDatabase>
#include <QString>

// The statements of the stock summary and the batch list. Every figure is read from the
// batch ledger (GoodsStockDetail); the per-pair totals are never shown here. Without the
// right to see cost prices the price columns are not selected at all, so no grid, print or
// export can show them.
namespace StockLists {

struct SummaryFilter
{
    int storageId = 0;         // 0 or below: every storage
    QString goodsName;         // typed text, contained
    QString goodCode;
    bool showZero = true;      // "显示库存为0的记录"
    bool withPrices = true;    // 平均进价 and 总成本
};

// One row per goods: Amount = Sum(RetainAmount), Price = the average of the batch prices
// weighted by what each batch received; goods whose batches received 0 in all are left out.
ListQuery summaryQuery(const SummaryFilter &filter);

struct BatchFilter
{
    int storageId = 0;
    QString goodsName;
    QString goodCode;
    QString spec;
    bool showZero = true;
    bool withPrices = true;    // 进价 and 价值
};

// One row per batch, keyed DetailID.
ListQuery batchQuery(const BatchFilter &filter);

// Rows left behind without goods and quantity are cleared when the batch list opens.
void deleteEmptyBatches(const QSqlDatabase &db);

// Total remaining quantity of one goods over every storage (0 without a batch).
double goodsStockAmount(const QSqlDatabase &db, int goodsId);

// The pages of the stock detail dialog, each binding :GoodsID.
extern const QString GoodsInfoStatement;
extern const QString OpeningStockStatement;
extern const QString StockInStatement;
extern const QString StockOutStatement;
extern const QString StockCheckStatement;

}
