#pragma once

#include "client/shell/report/reportwindow.h"

// 客户排行榜: the declared report, with "详细(&D)" (or a double click) opening what the
// customer of the row bought.
class CustomerTopWindow : public ReportWindow
{
    Q_OBJECT
public:
    explicit CustomerTopWindow(QWidget *parent = nullptr);

private:
    void showDetail();
};
