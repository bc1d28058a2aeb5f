#pragma once

#include "client/shell/editor/recordeditor.h"

// "帐户信息" (FmAccountEdit): one account; id 0 opens a new one with its opening entry.
class FmAccountEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit FmAccountEdit(int accountId, QWidget *parent = nullptr);

    int accountId() const { return m_accountId; }
    // "确定(&O)": saves and closes; false when nothing was saved.
    bool save();

private:
    int m_accountId = 0;
    QLineEdit *m_money = nullptr;
};
