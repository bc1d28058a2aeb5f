#pragma once

#include "client/shell/editor/recordeditor.h"

// "积分消费" (Fm_ScoreConsume): a gift exchanged for a member's points.
class Fm_ScoreConsume : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_ScoreConsume(int memberId, QWidget *parent = nullptr);

    // "确定(&O)": false (and the dialog stays) when the points are missing, too many or
    // saving failed.
    bool save();

private:
    int m_memberId = 0;
    QLineEdit *m_score = nullptr;
};
