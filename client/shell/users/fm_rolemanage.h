#pragma once

#include "client/shell/users/adminlistdialog.h"

// "角色管理": the roles. Deleting a role takes its rights with it, without asking.
class Fm_RoleManage : public AdminListDialog
{
    Q_OBJECT
public:
    explicit Fm_RoleManage(QWidget *parent = nullptr);

    void reload() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
};
