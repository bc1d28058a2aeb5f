#pragma once

#include "client/finance/debtside.h"
#include "client/shell/listwindow/listwindow.h"

class QAction;
class QDateEdit;
class QLineEdit;

// "应收管理" (Fm_AccountReceivable) and "应付管理" (Fm_AccountPayable): the receivables or
// payables still outstanding (all after "显示全部"), with the registrations of the current
// one below. Rows are added and edited through Fm_DebtEdit, money registered through
// Fm_MoneyReg; examined rows are drawn dark green and can be neither edited nor deleted.
class DebtWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit DebtWindow(DebtSide side, QWidget *parent = nullptr);

    DebtSide side() const { return m_side; }
    QLineEdit *partyFilter() const { return m_party; }
    QLineEdit *goodsFilter() const { return m_goods; }
    QAction *showAllAction() const { return m_showAll; }

    void addRecord();
    void editRecord();
    void deleteRecord();
    void setExamined(bool examined);
    void addRegistration();
    void editRegistration();
    void deleteRegistration();

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;

private:
    bool examined() const;

    DebtSide m_side;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_goods = nullptr;
    QLineEdit *m_party = nullptr;
    QAction *m_showAll = nullptr;
};
