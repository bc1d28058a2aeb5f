#pragma once

#include "client/data/query/listquery.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QTextStream;

// The statements of the stock summary and the batch list. Every figure is read from the
// batch ledger (GoodsStockDetail); the per-pair totals are never shown here. Without the
// right to see cost prices the price columns are not selected at all, so no grid, print or
// export can show them.
namespace StockLists {

// A column of a stock list as the window, its export and pelda-admin show it.
struct ListColumn
{
    enum class Total { None, Sum, Count };
    QString field;
    QString caption;
    int width = 90;
    Total total = Total::None;
    bool hidden = false;   // hidden at first
    bool price = false;    // a cost price: only with the right to see prices
    bool date = false;     // shown as yyyy-MM-dd
};

// The rights whose price flag opens the cost prices of the summary and of the batch list.
inline constexpr int SummaryRight = 6;
inline constexpr int BatchRight = 7;
// Whether a user (looked up with his type) may see the cost prices of that right.
bool mayViewPrices(const QSqlDatabase &db, int userId, int rightId);

struct SummaryFilter
{
    int storageId = 0;         // 0 or below: every storage
    QString goodsName;         // typed text, contained
    QString goodCode;
    bool showZero = true;      // "显示库存为0的记录"
    bool withPrices = true;    // 平均进价 and 总成本
    QList<int> goodsIds;       // only these goods (the rows a posting changed); empty: all
};

// One row per goods: Amount = Sum(RetainAmount), Price = the average of the batch prices
// weighted by what each batch received; goods whose batches received 0 in all are left out.
ListQuery summaryQuery(const SummaryFilter &filter);
QList<ListColumn> summaryColumns(bool withPrices);

struct BatchFilter
{
    int storageId = 0;
    QString goodsName;
    QString goodCode;
    QString spec;
    int goodsId = 0;           // one goods only
    bool showZero = true;
    bool withPrices = true;    // 进价 and 价值
};

// One row per batch, keyed DetailID.
ListQuery batchQuery(const BatchFilter &filter);
QList<ListColumn> batchColumns(bool withPrices);

// The rows of a list as CSV: the captions first, the values as stored, then a "合计" row
// with the totals of the columns that have one. Returns the number of data rows.
int writeCsv(QTextStream &out, const QSqlDatabase &db, const ListQuery &query, const QList<ListColumn> &columns,
             const QString &orderBy);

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
