#pragma once

#include "client/finance/debtside.h"
#include "client/shell/editor/recordeditor.h"

class QComboBox;

// "应收编辑" (Fm_AcountReceivableEdit) and "应付编辑" (Fm_AccountPayableEdit): one receivable
// or payable entered by hand (id 0: a new one). No journal entry is booked for it.
class Fm_DebtEdit : public RecordEditor
{
    Q_OBJECT
public:
    Fm_DebtEdit(DebtSide side, int recordId, QWidget *parent = nullptr);

    int recordId() const { return m_recordId; }
    // "确定": saves and closes; false when nothing was saved.
    bool save();
    // The "…" button: the contact picker of the side's kind.
    void pickParty();

private:
    void proposeBalance();

    DebtSide m_side;
    int m_recordId = 0;
    QComboBox *m_party = nullptr;
    QLineEdit *m_should = nullptr;
    QLineEdit *m_real = nullptr;
    QLineEdit *m_balance = nullptr;
};
