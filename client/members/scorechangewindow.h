#pragma once

#include "client/shell/listwindow/listwindow.h"

// "积分变化明细" (Fm_ScoreChange): the points history of one customer, with its sum.
class ScoreChangeWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ScoreChangeWindow(int customerId, QWidget *parent = nullptr);

    void addScore();

protected:
    ListQuery buildQuery() const override;

private:
    int m_customerId = 0;
};
