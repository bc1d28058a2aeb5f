#pragma once

#include "client/shell/grid/gridcolumn.h"

#include <QDialog>

class DataGrid;
class QTabWidget;

// 库存详细: one goods with its data, opening stock, posted stock-in, stock-out and stock-check
// lines, one page each.
class StockDetailDialog : public QDialog
{
    Q_OBJECT
public:
    StockDetailDialog(int goodsId, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    // The grid of a page after the first (1 = 初始库存 … 4 = 盘点明细).
    DataGrid *pageGrid(int page) const;

private:
    void addInfoPage(int goodsId);
    void addListPage(const QString &title, const QString &statement, int goodsId, const QList<GridColumn> &columns);

    QTabWidget *m_pages = nullptr;
    QList<DataGrid *> m_grids;
};
