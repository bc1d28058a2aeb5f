#pragma once

#include "client/shell/listwindow/billlist.h"

// "库存调拨": the goods move bills, newest first, with the lines of the current bill below,
// over the shared bill list. Executing ("执行") and its cancellation ("取消执行", for the
// system administrator) are the data module's.
class GoodsMoveListWindow : public BillListWindow
{
    Q_OBJECT
public:
    explicit GoodsMoveListWindow(QWidget *parent = nullptr);

    static BillListDeclaration declaration();
};
