#pragma once

#include "client/data/documents/openingstockrows.h"
#include "client/shell/editor/recordeditor.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QToolButton;

// "库存初始化信息编辑": one opening-stock row. The goods come from the single goods
// picker ("…"); name, code, spec and model only show it. A row already updated into stock
// opens read-only, and its save is refused by the data module in any case.
class OpeningStockEditor : public RecordEditor
{
    Q_OBJECT
public:
    // `initId` 0: a new row.
    explicit OpeningStockEditor(int initId = 0, QWidget *parent = nullptr);

    int initId() const { return m_row.initId; }
    void setGoods(int goodsId, const QString &name, const QString &code, const QString &spec, const QString &model);

    QDoubleSpinBox *amountBox() const { return m_amount; }
    QDoubleSpinBox *priceBox() const { return m_price; }
    QComboBox *storageBox() const { return m_storage; }
    QToolButton *goodsButton() const { return m_pickGoods; }

public Q_SLOTS:
    void accept() override;

private:
    OpeningStockRows::Row m_row;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_spec = nullptr;
    QLineEdit *m_model = nullptr;
    QDoubleSpinBox *m_amount = nullptr;
    QDoubleSpinBox *m_price = nullptr;
    QComboBox *m_storage = nullptr;
    QToolButton *m_pickGoods = nullptr;
};
