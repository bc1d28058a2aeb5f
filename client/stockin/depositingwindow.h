#pragma once

#include "client/shell/listwindow/billlist.h"

// Fm_Depositing, "入库管理": the stock-in bills, declared over the shared bill list.
class DepositingWindow : public BillListWindow
{
    Q_OBJECT
public:
    explicit DepositingWindow(QWidget *parent = nullptr);

    // The declaration of the stock-in list (tests build it without a window too).
    static BillListDeclaration declaration();

    QAction *formulasAction() const { return m_formulas; }

private:
    QAction *m_formulas = nullptr;
};

namespace StockInList {
// RefreshStockInList: reloads the open list (the editor calls it after saving or posting).
void refresh();
}
