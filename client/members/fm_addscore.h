#pragma once

#include "client/shell/editor/recordeditor.h"

// "添加积分" (Fm_AddScore): points added by hand to a customer's history.
class Fm_AddScore : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_AddScore(int customerId, QWidget *parent = nullptr);

    // "确定(&O)": false (and the dialog stays) without points or when saving failed.
    bool save();

private:
    int m_customerId = 0;
    QLineEdit *m_score = nullptr;
};
