#pragma once

#include "client/stockmoves/batchpicker.h"

class QComboBox;
class QLineEdit;

// "选择库存记录": the batches of the check's storage, used-up ones too. For a check of
// "多个仓库" every storage is listed and the storage can be chosen.
class Fm_SelectStockRecord : public BatchPicker
{
    Q_OBJECT
public:
    // `storageId`: a storage, or StockChecks::SeveralStorages.
    explicit Fm_SelectStockRecord(int storageId, QWidget *parent = nullptr);

    QComboBox *storageBox() const { return m_storage; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *codeBox() const { return m_code; }

protected:
    ListQuery query() const override;
    QVariantMap lineFromBatch(const QVariantMap &batch) const override;

private:
    QComboBox *m_storage = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
};
