#pragma once

#include "client/shell/listwindow/listwindow.h"

// Fm_StockTypeEdit, "入库类别名称维护": the six stock-in types, renamed one at a time;
// types are neither added nor deleted.
class StockTypeEditWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit StockTypeEditWindow(QWidget *parent = nullptr);

    // Renames the current type (no question asked); true when stored.
    bool rename(const QString &name);

protected:
    ListQuery buildQuery() const override;

private:
    void editCurrent();
};
