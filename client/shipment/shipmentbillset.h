#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

// "出库单设置" (Fm_ShipmentBillSet): the default price of a new line, where the cursor goes
// in the line dialog, and whether a stock-out may take stock below zero.
class ShipmentBillSet : public QDialog
{
    Q_OBJECT
public:
    explicit ShipmentBillSet(QWidget *parent = nullptr);

    QComboBox *priceBox() const { return m_price; }
    QComboBox *focusBox() const { return m_focus; }
    QCheckBox *refuseNegativeBox() const { return m_refuseNegative; }

    // "确定(&O)": stores the settings; false (with the message shown) when that failed.
    bool store();

private:
    QComboBox *m_price = nullptr;
    QComboBox *m_focus = nullptr;
    QCheckBox *m_refuseNegative = nullptr;
};
