#pragma once

#include "client/shell/editor/recordeditor.h"

// "帐户转帐" (Fm_AccountTransfer): money from one account to another, closed accounts
// included: one transfer row and two journal entries, all or nothing.
class Fm_AccountTransfer : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_AccountTransfer(QWidget *parent = nullptr);

    // "确定(&O)": books the transfer; false when nothing was booked.
    bool save();

private:
    QLineEdit *m_money = nullptr;
};
