#pragma once

#include "client/shell/listwindow/billlist.h"

// "出库登记" (Fm_ShipmentManage): the shipment bills of the five types over the shared bill
// list, with renumbering, the two prints, the settings and the export "出库清单".
class ShipmentManageWindow : public BillListWindow
{
    Q_OBJECT
public:
    explicit ShipmentManageWindow(QWidget *parent = nullptr);

    static BillListDeclaration declaration();
    // RefreshShipmentList: reloads the open list (the editor calls it after saving).
    static void refresh();

    // "更正出库单号" on the current bill.
    void renumberCurrent();
    // "出库单设置(&S)".
    void openSettings();
};
