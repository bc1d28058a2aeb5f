#pragma once

#include "client/shell/listwindow/listwindow.h"

// "员工信息" (Fm_User): the valid users. Deleting only makes a user invalid; the
// administrator is never deleted and only renamed.
class UserListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit UserListWindow(QWidget *parent = nullptr);

    void addRecord();
    void editRecord();
    void deleteRecord();

protected:
    ListQuery buildQuery() const override;

private:
    bool currentIsAdministrator() const;
};
