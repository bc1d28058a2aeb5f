#pragma once

#include "client/shell/listwindow/listwindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "收支管理" (Fm_Balance): the cash journal, searched by account, booking dates and the
// description; entries are added, changed and deleted through Fm_BalanceEdit, categories
// kept in Fm_BalanceType. With one account chosen 余额 is that account's running balance,
// otherwise the running total of all accounts.
class JournalWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit JournalWindow(QWidget *parent = nullptr);

    QComboBox *accountFilter() const { return m_account; }
    QDateEdit *fromFilter() const { return m_from; }
    QDateEdit *toFilter() const { return m_to; }
    QLineEdit *titleFilter() const { return m_title; }

    // type 1 income, 2 expense.
    void addEntry(int type);
    void editEntry();
    void deleteEntry();
    void editCategories();

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;
    QString exportTitle() const override;
    void periodApplied(Period period) override;

private:
    void fillAccounts();

    QComboBox *m_account = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_title = nullptr;
};
