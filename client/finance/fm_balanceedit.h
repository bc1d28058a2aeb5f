#pragma once

#include "client/shell/editor/recordeditor.h"

// "收支编辑" (Fm_BalanceEdit): one journal entry of a kind (1 income, 2 expense); id 0
// starts a new one dated today. "保存并添加(&A)" saves and starts the next entry of the
// same kind.
class Fm_BalanceEdit : public RecordEditor
{
    Q_OBJECT
public:
    // An existing entry (balanceId > 0) brings its own kind; `type` is for a new one.
    Fm_BalanceEdit(int type, int balanceId, QWidget *parent = nullptr);

    int type() const { return m_type; }
    // The entry saved last (0 before any save).
    int lastSavedId() const { return m_lastSaved; }
    // Saves the entry; false when nothing was saved.
    bool save();
    // "保存并添加(&A)".
    bool saveAndAdd();

private:
    void startNew();

    int m_type = 2;
    int m_balanceId = 0;
    int m_lastSaved = 0;
    QLineEdit *m_money = nullptr;
};
