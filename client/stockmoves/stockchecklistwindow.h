#pragma once

#include "client/shell/listwindow/listwindow.h"

// "库存盘点": the stock check bills, oldest first, with the lines of the current bill below.
// "更新库存" and its cancellation ("取消更新库存", for the system administrator) are the data
// module's; the window asks, runs and reloads.
class StockCheckListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit StockCheckListWindow(QWidget *parent = nullptr);

    void addBill();
    void editBill();
    void deleteBill();
    void updateStock();
    void cancelUpdate();
    void printBill();

protected:
    ListQuery buildQuery() const override;

private:
    bool updated() const;
};
