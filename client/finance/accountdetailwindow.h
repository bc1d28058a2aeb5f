#pragma once

#include "client/shell/listwindow/listwindow.h"

// "帐户明细" (Fm_AccountDetail): one account's journal entries in journal order with the
// account's running balance; shown modally from the accounts window.
class AccountDetailWindow : public ListWindow
{
    Q_OBJECT
public:
    AccountDetailWindow(int accountId, const QString &accountName, QWidget *parent = nullptr);

protected:
    ListQuery buildQuery() const override;
    QString exportTitle() const override;
    QString reportSubtitle() const override;

private:
    int m_accountId;
    QString m_accountName;
};
