#pragma once

#include "client/data/points/points.h"
#include "client/shell/editor/recordeditor.h"

// "会员信息" (Fm_MemberEdit): one member of a customer; id 0 adds one. Saving writes or
// corrects the member's opening points row and recomputes the totals.
class Fm_MemberEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_MemberEdit(int memberId, QWidget *parent = nullptr);

    int memberId() const { return m_memberId; }
    QComboBox *customerBox() const { return m_customer; }
    // "确定(&O)": false (and the dialog stays) when a rule refused or saving failed.
    bool save();

private:
    void copyPhone();

    int m_memberId = 0;
    QList<Points::CustomerChoice> m_customers;
    QComboBox *m_customer = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_initScore = nullptr;
};
