#pragma once

#include "client/data/stock/stockmovements.h"

#include <QDialog>

class DataGrid;
class GoodsStockWindow;
class QLabel;
class QStandardItemModel;

// 出入库明细: every posted movement of one goods in time order with the running balance.
// 上一条/下一条 step through the stock summary's rows.
class StockChangeDialog : public QDialog
{
    Q_OBJECT
public:
    // storageId 0: all storages. `summary` may be null (no stepping then).
    StockChangeDialog(GoodsStockWindow *summary, int storageId, int goodsId, const QString &goodsName);

    const QList<StockMovements::Movement> &movements() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }
    QString statusText() const;
    void step(int delta);
    void exportRows();

private:
    void build(int goodsId, const QString &goodsName);

    GoodsStockWindow *m_summary = nullptr;
    int m_storageId = 0;
    QLabel *m_status = nullptr;
    DataGrid *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<StockMovements::Movement> m_rows;
};
