#pragma once

#include "client/data/stock/stocklists.h"
#include "client/shell/listwindow/listwindow.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// 库存汇总: one row per goods with its quantity, average cost and value, over all storages
// or one. Cost prices (平均进价, 总成本), printing, export, the stock detail dialog and the
// movement history need the right to see prices of this window; without it they are not
// selected, shown or reachable by any route.
class GoodsStockWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit GoodsStockWindow(QWidget *parent = nullptr);

    bool withPrices() const { return m_withPrices; }
    int chosenStorage() const;
    QComboBox *storageBox() const { return m_storage; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *codeBox() const { return m_code; }
    QToolButton *showZeroToggle() const { return m_showZero; }

    // The commands; each does nothing on an empty list or without the right it needs.
    void showDetail();
    void showMovements();
    void copyGoodsInfo();
    void rebuildCurrentGoods();
    void rebuildAllGoods();
    // Moves the current row one up or down (the movement history's 上一条/下一条); false at an end.
    bool stepRow(int delta);

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;
    QString reportSubtitle() const override;
    bool mayPrint() const override { return m_withPrices; }
    bool mayExport() const override { return m_withPrices; }

private:
    bool m_withPrices = false;
    mutable StockLists::SummaryFilter m_lastFilter; // what the shown rows were searched with
    QComboBox *m_storage = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QToolButton *m_showZero = nullptr;
};
