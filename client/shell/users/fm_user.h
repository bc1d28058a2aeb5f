#pragma once

#include "client/shell/users/adminlistdialog.h"

// "员工信息": the valid users. Deleting only makes a user invalid; the administrator is
// never deleted and only renamed.
class Fm_User : public AdminListDialog
{
    Q_OBJECT
public:
    explicit Fm_User(QWidget *parent = nullptr);

    void reload() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

private:
    bool currentIsAdministrator() const;
};
