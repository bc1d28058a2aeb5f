#pragma once

#include "client/shell/listwindow/listwindow.h"

// "积分消费明细" (Fm_ScoreConsumeDetail): every gift exchange of every member.
class ScoreConsumeDetailWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ScoreConsumeDetailWindow(QWidget *parent = nullptr);

protected:
    ListQuery buildQuery() const override;
};
