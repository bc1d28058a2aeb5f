#pragma once

#include "client/shell/editor/billeditor.h"
#include "client/shell/pickers/pickers.h"

class QComboBox;
class QLabel;

// "入库单" (Fm_DepostingBill): one stock-in bill of one of the six types. The rules (number,
// payable, checks, save, post, import) are the data module's StockInBills; this window
// declares the header, the lines and the buttons over the shared bill editor.
class Fm_DepostingBill : public BillEditor
{
    Q_OBJECT
public:
    // The type (1–6) fixes the title, the party label and the party list.
    explicit Fm_DepostingBill(int typeId, QWidget *parent = nullptr);

    // OpenNewStockBill / OpenStockBill. Throw DbError.
    void openNewStockBill();
    void openStockBill(int billId);

    QLabel *titleLabel() const { return m_title; }
    QComboBox *partyBox() const { return m_party; }
    QComboBox *storageBox() const { return m_storage; }
    QLineEdit *shouldPayBox() const { return m_shouldPay; }
    QLineEdit *accumulatedBox() const { return m_accumulated; }

    // "修改(&E)": the line dialog on the current line.
    bool editCurrentLine();
    // "导入(&I)": the import window on a workbook (asks for the file when none is given).
    bool importLines(const QString &fileName = {});
    // "选择(&T)": the stock-in picker.
    void pickGoods();

protected:
    bool validate() override;
    QVariantMap headerToSave() const override;
    QVariantMap computedHeader(const QVariantMap &header, const QList<QVariantMap> &lines) const override;
    Bills::SavedBill storeBill(const QSqlDatabase &db, const Bills::Draft &draft) override;
    Bills::SavedBill storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft) override;
    void scanBarCode(const QString &code) override;

private:
    void showAccumulated();
    void showLineStorage();
    void chooseParty();
    void lineValueChanged(int row, const QString &field);
    Pickers::Target pickTarget() const;

    QLabel *m_title = nullptr;
    int m_type = 1;
    QComboBox *m_party = nullptr;
    QComboBox *m_storage = nullptr;
    QComboBox *m_account = nullptr;
    QLineEdit *m_shouldPay = nullptr;
    QLineEdit *m_accumulated = nullptr;
    QLineEdit *m_maker = nullptr;
    QList<QPair<QVariant, QString>> m_lineStorages;
};

// Shows the editor modally: a new bill of the type (billId 0) or a stored one.
void OpenStockBillEditor(QWidget *parent, int typeId, int billId = 0);
