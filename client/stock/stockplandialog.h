#pragma once

#include "client/data/stock/stockwarning.h"

#include <QDialog>

class DataGrid;
class QStandardItemModel;
class QToolButton;

// 生成采购计划: suggested purchase quantities for the goods below their minimum, by the
// minimum, the maximum or their mean; for printing and export only, never stored.
class StockPlanDialog : public QDialog
{
    Q_OBJECT
public:
    StockPlanDialog(const QList<StockWarning::WarnRow> &warnings, QWidget *parent = nullptr);

    const QList<StockWarning::PlanRow> &rows() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }
    QToolButton *modeButton(StockWarning::PlanMode mode) const;
    void setMode(StockWarning::PlanMode mode);
    void print();
    void exportRows();

private:
    void fill();

    QList<StockWarning::PlanRow> m_rows;
    DataGrid *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<QToolButton *> m_modes;
};
