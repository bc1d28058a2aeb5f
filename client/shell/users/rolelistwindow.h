#pragma once

#include "client/shell/listwindow/listwindow.h"

// "角色管理" (Fm_RoleManage): the roles. Deleting a role takes its rights with it,
// without asking.
class RoleListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit RoleListWindow(QWidget *parent = nullptr);

    void addRecord();
    void editRecord();
    void deleteRecord();

protected:
    ListQuery buildQuery() const override;
};
