#pragma once

#include "client/shell/listwindow/listwindow.h"

// "库存调拨": the goods move bills, newest first, with the lines of the current bill below.
// Executing ("执行") and its cancellation ("取消执行", for the system administrator) are the
// data module's; the window asks, runs and reloads.
class GoodsMoveListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit GoodsMoveListWindow(QWidget *parent = nullptr);

    void addBill();
    void editBill();
    void deleteBill();
    void execute();
    void cancelExecution();
    void printBill();

protected:
    ListQuery buildQuery() const override;

private:
    bool executed() const;
};
