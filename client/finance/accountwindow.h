#pragma once

#include "client/shell/listwindow/listwindow.h"

// "帐户管理" (Fm_AccountManage): the cash and bank accounts with their opening amounts and
// balances; added and edited through FmAccountEdit, transfers through Fm_AccountTransfer,
// one account's journal through the statement Fm_AccountDetail. Closed accounts show
// after "显示全部(&C)".
class AccountWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit AccountWindow(QWidget *parent = nullptr);

    void addRecord();
    void editRecord();
    void deleteRecord();
    void transfer();
    void showStatement();
    void showAll();
    void setClosed(bool closed);

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;

private:
    bool m_showAll = false;
};
