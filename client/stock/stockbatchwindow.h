#pragma once

#include "client/shell/listwindow/listwindow.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// 库存明细: one row per batch of the ledger. Cost prices (进价, 价值), printing and export
// need the right to see prices of this window.
class StockBatchWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit StockBatchWindow(QWidget *parent = nullptr);

    bool withPrices() const { return m_withPrices; }
    QComboBox *storageBox() const { return m_storage; }
    QLineEdit *nameBox() const { return m_name; }
    QToolButton *showZeroToggle() const { return m_showZero; }
    void copyGoodsInfo();

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;
    bool mayPrint() const override { return m_withPrices; }
    bool mayExport() const override { return m_withPrices; }

private:
    bool m_withPrices = false;
    QComboBox *m_storage = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_spec = nullptr;
    QToolButton *m_showZero = nullptr;
};
