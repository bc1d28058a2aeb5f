#pragma once

#include "client/data/stock/stockwarning.h"
#include "client/shell/listwindow/listwindow.h"

// 库存预警: live goods whose total stock lies above their maximum (red) or below their
// minimum (olive); from it the purchase plan.
class StockForeWarnWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit StockForeWarnWindow(QWidget *parent = nullptr);

    // Every row of the list, in list order.
    QList<StockWarning::WarnRow> warnRows() const;
    // "生成采购计划(&G)": the plan, modal; nothing on an empty list.
    void openPlan();

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;
};
