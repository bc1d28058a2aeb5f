#pragma once

#include "client/shell/listwindow/listwindow.h"

// "出库类别名称维护" (Fm_ShipmentTypeEdit): the five shipment types, renamed one by one.
class ShipmentTypeEditWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ShipmentTypeEditWindow(QWidget *parent = nullptr);

    // Renames the current type; false when refused (the message is shown).
    bool rename(const QString &name);

protected:
    ListQuery buildQuery() const override;

private:
    void editCurrent();
};
