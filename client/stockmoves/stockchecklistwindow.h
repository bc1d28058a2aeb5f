#pragma once

#include "client/shell/listwindow/billlist.h"

// "库存盘点": the stock check bills, oldest first, with the lines of the current bill below,
// over the shared bill list. "更新库存" and its cancellation ("取消更新库存", for the system
// administrator) are the data module's.
class StockCheckListWindow : public BillListWindow
{
    Q_OBJECT
public:
    explicit StockCheckListWindow(QWidget *parent = nullptr);

    static BillListDeclaration declaration();
};
