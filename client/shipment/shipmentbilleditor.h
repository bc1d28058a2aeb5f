#pragma once

#include "client/data/documents/shipmentbills.h"
#include "client/shell/editor/billeditor.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;

// "出库登记" (Fm_ShipmentBill): one shipment bill of one of the five types, with the rebate
// panel of its receivable, carriage and other charges, the delivery-note values of its
// lines, and the chaining "保存并新增" and "出库并新增". The amounts, the checks, saving
// and posting are the data module's ShipmentBills; this window declares and shows.
class ShipmentBillEditor : public BillEditor
{
    Q_OBJECT
public:
    explicit ShipmentBillEditor(int typeId, QWidget *parent = nullptr);

    // OpenNewShipmentBill / OpenShipmentBill. Throw DbError.
    void openNewShipmentBill();
    void openShipmentBill(int billId);

    // SaveShipmentBill and PostShipmentFromEditor, with or without the closing message.
    bool saveShipment(bool message);
    bool postShipment(bool message);
    // "保存并新增(&A)" and "出库并新增(&I)".
    bool saveAndNew();
    bool postAndNew();

    // The rebate panel (the drop-down of "应收").
    void showRebatePanel(bool visible);
    void setRebatePercent(double percent);       // the 折扣 box
    void setDiscountedAmount(const Money &money); // 折后金额 typed
    void shouldReceiveLeft();                    // the 应收 box left
    void chargesLeft();                          // 运费 / 其他费用 left

    const ShipmentBills::Amounts &amounts() const { return m_amounts; }
    int shipmentType() const { return m_type; }
    QLabel *titleLabel() const { return m_title; }
    QComboBox *partyBox() const { return m_party; }
    QLineEdit *partyNameBox() const { return m_partyName; }
    QDateEdit *dateBox() const { return m_date; }
    QLineEdit *shouldReceiveBox() const { return m_shouldReceive; }
    QLineEdit *debtBox() const { return m_debt; }
    QFrame *rebatePanel() const { return m_panel; }
    QDoubleSpinBox *rebateBox() const { return m_rebateBox; }
    QLineEdit *originalBox() const { return m_original; }
    QLineEdit *discountedBox() const { return m_discounted; }
    QPushButton *formulaButton() const { return m_formula; }

protected:
    bool validate() override;
    QVariantMap headerToSave() const override;
    QString codePrefix() const override;

private:
    void showAmounts();
    void recomputeFromLines();
    void showDebt();
    void partyChosen();
    void chooseParty();
    void dateChanged();
    void pickGoods();
    void pickFormula();
    void editCurrentLine();
    void scan();
    void print();
    void loadLists();
    void startNew();
    void lockPosted(bool posted);

    int m_type = 2;
    ShipmentBills::Amounts m_amounts;
    bool m_showing = false;
    QLabel *m_title = nullptr;
    QComboBox *m_party = nullptr;
    QLineEdit *m_partyName = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_shouldReceive = nullptr;
    QLineEdit *m_realReceive = nullptr;
    QLineEdit *m_carriage = nullptr;
    QLineEdit *m_otherCharge = nullptr;
    QComboBox *m_account = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_debt = nullptr;
    QLineEdit *m_barCode = nullptr;
    QFrame *m_panel = nullptr;
    QLineEdit *m_original = nullptr;
    QDoubleSpinBox *m_rebateBox = nullptr;
    QLineEdit *m_discounted = nullptr;
    QPushButton *m_formula = nullptr;
    QPushButton *m_print = nullptr;
};

// Shows the editor modally: a new bill of the type (billId 0) or a stored one.
void OpenShipmentBillEditor(QWidget *parent, int typeId, int billId = 0);
