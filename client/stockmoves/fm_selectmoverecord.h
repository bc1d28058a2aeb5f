#pragma once

#include "client/stockmoves/batchpicker.h"

class QLineEdit;

// "选择要调拨的记录": the batches of the source storage that still hold stock.
class Fm_SelectMoveRecord : public BatchPicker
{
    Q_OBJECT
public:
    explicit Fm_SelectMoveRecord(int sourceStorageId, QWidget *parent = nullptr);

    QLineEdit *textBox() const { return m_text; }

protected:
    ListQuery query() const override;
    QVariantMap lineFromBatch(const QVariantMap &batch) const override;

private:
    int m_storageId;
    QLineEdit *m_text = nullptr;
};
