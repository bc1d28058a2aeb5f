#pragma once

#include "client/data/points/points.h"

#include <QDialog>

class DataGrid;
class QStandardItemModel;
class QTabWidget;

// "客户采购详细" (Fm_CustomerDetail): a customer's sale lines, those that earned points and
// those that did not, each with a box to tick; the ticked lines lose or gain their points.
class Fm_CustomerDetail : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_CustomerDetail(int customerId, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    DataGrid *countedGrid() const { return m_counted; }
    DataGrid *uncountedGrid() const { return m_uncounted; }
    // Ticks or unticks a row of a tab's list (what a click on its box does).
    static void setTicked(DataGrid *grid, int row, bool ticked);

    void reloadLists();
    // "取消选中商品的积分" and "添加选中商品的积分".
    void removeTicked();
    void addTicked();
    // " 导出(&E) ": the list of the tab shown.
    void exportList();

private:
    DataGrid *makeGrid(QStandardItemModel **model);
    static void fill(QStandardItemModel *model, const QList<Points::PurchaseLine> &lines);
    static QList<int> tickedKeys(const QStandardItemModel *model, int keyColumn);

    int m_customerId = 0;
    QTabWidget *m_tabs = nullptr;
    DataGrid *m_counted = nullptr;
    DataGrid *m_uncounted = nullptr;
    QStandardItemModel *m_countedRows = nullptr;
    QStandardItemModel *m_uncountedRows = nullptr;
};
