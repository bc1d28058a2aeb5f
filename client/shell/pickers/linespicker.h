#pragma once

#include "client/shell/pickers/pickers.h"

#include <QDialog>
#include <QVariantMap>

class BillLineModel;
class DataGrid;
class GoodsBrowser;

// Fm_SelectGoods and Fm_SaleSelGoods, "选择商品": the goods browser above, the pick list
// "所选列表" below. A double click on a goods row opens the line dialog on a new pick row
// (kept when confirmed); "修改(&E)" opens it again on the current pick row, "删除(&D)"
// drops it. "确定(&O)" hands every pick row, in order, to the bill's lines.
class LinesPicker : public QDialog
{
    Q_OBJECT
public:
    explicit LinesPicker(const Pickers::Target &target, QWidget *parent = nullptr);
    ~LinesPicker() override;

    GoodsBrowser *browser() const { return m_browser; }
    BillLineModel *pickList() const { return m_picked; }
    DataGrid *pickGrid() const { return m_pickGrid; }
    // The lines the bill received on "确定(&O)".
    int handedOver() const { return m_handedOver; }

    // A pick row from a goods row of the browser; with `confirm` the line dialog decides
    // whether it stays. Returns whether a row was added.
    bool pickGoods(int browserRow, bool confirm = true);
    // Re-opens the line dialog on the pick row.
    bool editPicked(int row);

public Q_SLOTS:
    void accept() override;

private:
    QVariantMap confirmRow(const QVariantMap &row, bool inserting, bool *accepted);

    Pickers::Target m_target;
    bool m_sale;
    GoodsBrowser *m_browser = nullptr;
    BillLineModel *m_picked = nullptr;
    DataGrid *m_pickGrid = nullptr;
    int m_handedOver = 0;
};
