#pragma once

#include "client/shell/editor/billeditor.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;

// "库存盘点单" (Fm_StockCheckBill): one stock check on two pages, "盘点单" with the header and
// the counted lines, and "库存明细", every batch of every storage, read when first shown.
// Only 盘点数量 and 备注 are typed in the grid; 盘盈盘亏 shows the lines' sum, which the data
// module stores. An updated check opens locked.
class StockCheckEditor : public BillEditor
{
    Q_OBJECT
public:
    explicit StockCheckEditor(QWidget *parent = nullptr);

    bool openNewCheck();
    bool openCheck(int checkId);

    void pickBatches();
    bool saveWithMessage();
    bool updateStock();
    void print();

    QComboBox *storageBox() const { return m_storage; }
    QLineEdit *balanceBox() const { return m_balance; }
    DataGrid *batchGrid() const { return m_batches; }
    bool batchesLoaded() const { return m_batchesLoaded; }

protected:
    bool validate() override;
    QVariantMap headerToSave() const override;
    QString codePrefix() const override;
    Bills::SavedBill storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft) override;

private:
    void showBalance();
    void loadBatches();
    void lock();

    QComboBox *m_storage = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_balance = nullptr;
    DataGrid *m_batches = nullptr;
    QSqlQueryModel *m_batchModel = nullptr;
    bool m_batchesLoaded = false;
    QVariant m_userId;
    QDate m_opened;
};
