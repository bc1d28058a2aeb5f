#pragma once

#include "client/shell/editor/recordeditor.h"

class QCheckBox;

// Fm_CustomerEdit: one contact, titled by its kind; id 0 adds one to `groupId`. Customers
// have the "会员" box, which once a member stays ticked.
class Fm_CustomerEdit : public RecordEditor
{
    Q_OBJECT
public:
    Fm_CustomerEdit(int kind, int groupId, int customerId, QWidget *parent = nullptr);

    int customerId() const { return m_customerId; }
    QCheckBox *memberBox() const { return m_member; }
    // Read-only, with "关闭(&C)" alone (the member window shows a member's contact so).
    static void viewContact(int customerId, QWidget *parent = nullptr);
    // "确定(&O)": false (and the editor stays) when the name is empty or saving failed.
    bool save();

    void makeViewOnly();

private:
    int m_kind;
    int m_groupId;
    int m_customerId;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_member = nullptr;
};
