#pragma once

#include "client/shell/editor/billeditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "仓库调拨" (Fm_GoodsMoveBill): one goods move. Lines come from the batch picker; only the
// quantity to move is edited in place, the remark through "调拨明细修改". "执行(&S)" saves
// and executes at once; an executed move opens locked.
class GoodsMoveEditor : public BillEditor
{
    Q_OBJECT
public:
    explicit GoodsMoveEditor(QWidget *parent = nullptr);

    // A new move for today. Returns false when the database could not be read (shown).
    bool openNewMove();
    // A stored move; false when it cannot be read (shown).
    bool openMove(int moveId);

    void pickBatches();
    void editCurrentLine();
    bool saveWithMessage();
    bool execute();
    void print();

    QComboBox *sourceBox() const { return m_source; }
    QComboBox *destinationBox() const { return m_destination; }
    QPushButton *executeButton() const { return m_execute; }

protected:
    bool validate() override;
    QVariantMap headerToSave() const override;
    QString codePrefix() const override;
    Bills::SavedBill storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft) override;

private:
    void showMaker(const QVariant &userId);
    void lock();

    QComboBox *m_source = nullptr;
    QComboBox *m_destination = nullptr;
    QLineEdit *m_maker = nullptr;
    QPushButton *m_execute = nullptr;
    QVariant m_userId;
    QDate m_opened;
};
