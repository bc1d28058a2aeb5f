#pragma once

#include <QDialog>

class BillLineModel;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QToolButton;

// "进货单编辑" (Fm_EditDepostingBillGoods): one line of a stock-in bill. Goods, unit and the
// goods' stock show read-only; price, quantity, dates and remark are edited and written
// together on "确定(&O)" (at once for a stored bill, refused for a posted one).
class Fm_EditDepostingBillGoods : public QDialog
{
    Q_OBJECT
public:
    Fm_EditDepostingBillGoods(BillLineModel *lines, int row, QWidget *parent = nullptr);

    QDoubleSpinBox *priceBox() const { return m_price; }
    QDoubleSpinBox *amountBox() const { return m_amount; }
    QDateEdit *produceBox() const { return m_produce; }
    QDateEdit *expiryBox() const { return m_expiry; }
    QLineEdit *remarkBox() const { return m_remark; }
    QLineEdit *stockBox() const { return m_stock; }

public Q_SLOTS:
    void accept() override;

private:
    BillLineModel *m_lines;
    int m_row;
    QDoubleSpinBox *m_price = nullptr;
    QDoubleSpinBox *m_amount = nullptr;
    QDateEdit *m_produce = nullptr;
    QDateEdit *m_expiry = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_stock = nullptr;
};
