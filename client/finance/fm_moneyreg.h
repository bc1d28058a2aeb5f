#pragma once

#include "client/finance/debtside.h"
#include "client/shell/editor/recordeditor.h"

// "收款登记" (Fm_ReceiveReg) and "付款登记" (Fm_PayReg): money received against a receivable
// or paid against a payable, with its journal entry. A new registration may not exceed
// the outstanding balance; a changed one takes its journal entry along.
class Fm_MoneyReg : public RecordEditor
{
    Q_OBJECT
public:
    // regId 0: a new registration of `parentId`, preset with `accountId`.
    Fm_MoneyReg(DebtSide side, int parentId, int regId, int accountId, QWidget *parent = nullptr);

    int regId() const { return m_regId; }
    // "确定(&O)": saves and closes; false when nothing was saved.
    bool save();

private:
    DebtSide m_side;
    int m_parentId = 0;
    int m_regId = 0;
    QLineEdit *m_money = nullptr;
};
