#pragma once

#include "client/shell/pickers/picklinedialog.h"

class QDateEdit;
class QToolButton;

// "商品进货--选择商品": quantity, price, unit, production and expiry dates and remark of a
// stock-in pick row (price field "Price").
class StockInLineDialog : public PickLineDialog
{
    Q_OBJECT
public:
    StockInLineDialog(const QVariantMap &row, QWidget *parent = nullptr);
    QDateEdit *produceDateBox() const { return m_produce; }
    QDateEdit *expiryBox() const { return m_expiry; }

private:
    QDateEdit *m_produce = nullptr;
    QDateEdit *m_expiry = nullptr;
};

// "商品出库": a sale pick row (price field "UnitPrice"), or one of the shipment editor's
// own lines (`inserting` false: the unit stays the base unit). The "…" button offers the
// price kinds; the up/down buttons move the price by 1 % of the goods' own sale price.
class SaleLineDialog : public PickLineDialog
{
    Q_OBJECT
public:
    SaleLineDialog(const QVariantMap &row, int customerId, bool inserting, QWidget *parent = nullptr);
    // The price of the kind for the bill's customer.
    void choosePriceKind(int kind);
    // +1 or -1: 1 % of the base price up or down.
    void stepPrice(int direction);
    double basePrice() const { return m_base; }
    QToolButton *stepButton(int direction) const { return direction > 0 ? m_up : m_down; }

protected:
    void priceChanged() override;

private:
    int m_customerId = 0;
    double m_base = 0.0;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};

// "确认商品": the line a scanned code gives, receiving ("收入仓库", every storage) or
// shipping ("出货仓库", the storages that hold the goods, with "当前库存").
class QComboBox;
class BarCodeLineDialog : public PickLineDialog
{
    Q_OBJECT
public:
    // Shipping: `storages` are the lookup rows (StorageID, Amount), one per storage.
    BarCodeLineDialog(bool shipping, const QVariantMap &row, const QList<QVariantMap> &storages,
                      QWidget *parent = nullptr);
    QComboBox *storageBox() const { return m_storage; }

private:
    bool m_shipping;
    QComboBox *m_storage = nullptr;
};
