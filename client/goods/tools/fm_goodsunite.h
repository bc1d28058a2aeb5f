#pragma once

#include <QDialog>

class DataGrid;
class QSqlQueryModel;

// "商品合并" (Fm_GoodsUnite): two goods side by side; the selected one is kept, the other
// merged into it.
class Fm_GoodsUnite : public QDialog
{
    Q_OBJECT
public:
    Fm_GoodsUnite(int firstGoodsId, int secondGoodsId, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    // Selects the row of a goods (the one to keep).
    void selectGoods(int goodsId);
    // "确定": asks, merges and closes; false when nothing was merged.
    bool merge();
    int keptGoodsId() const { return m_kept; }

private:
    int m_first;
    int m_second;
    int m_kept = 0;
    DataGrid *m_grid;
    QSqlQueryModel *m_model;
};
