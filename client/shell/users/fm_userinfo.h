#pragma once

#include "client/data/auth/useradmin.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;

// "用户信息": a user's name, login name, password, department and roles. The password
// field starts empty; left empty, the stored password stays.
class Fm_UserInfo : public QDialog
{
    Q_OBJECT
public:
    // userId 0: a new user.
    Fm_UserInfo(int userId, QWidget *parent = nullptr);

    int userId() const { return m_record.userId; }
    QLineEdit *userNameEdit() const { return m_userName; }
    QLineEdit *loginNameEdit() const { return m_loginName; }
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *deptBox() const { return m_dept; }
    QStandardItemModel *roleModel() const { return m_roles; }
    QTabWidget *pages() const { return m_pages; }
    // Checks the role in the list ("选择").
    void setRoleChecked(int roleId, bool checked);

public Q_SLOTS:
    void accept() override;

private:
    UserAdmin::UserRecord m_record;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_loginName = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_dept = nullptr;
    QStandardItemModel *m_roles = nullptr;
    QTableView *m_roleView = nullptr;
};
