#pragma once

#include "client/shell/listwindow/listwindow.h"

class QLineEdit;

// "会员管理" (Fm_MemberManage): the members with their points, and the dialogs that change
// them. Reloads, keeping the current member, whenever points change anywhere.
class MemberWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit MemberWindow(QWidget *parent = nullptr);

    void addMember();
    void editMember();
    void deleteMember();
    void clearScores();
    void consume();
    void showScoreChanges();
    void showPurchases();
    void showConsumptions();
    void showCustomer();
    QLineEdit *nameFilter() const { return m_name; }

protected:
    ListQuery buildQuery() const override;

private:
    int currentCustomer() const;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_idCard = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_phone = nullptr;
};
