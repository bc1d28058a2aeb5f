#pragma once

#include "client/data/auth/roleadmin.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTabWidget;

// "角色信息": a role's name and description and the functions granted to it, each with
// or without sight of cost prices.
class Fm_RoleInfo : public QDialog
{
    Q_OBJECT
public:
    // roleId 0: a new role.
    Fm_RoleInfo(int roleId, QWidget *parent = nullptr);

    int roleId() const { return m_record.roleId; }
    QLineEdit *roleNameEdit() const { return m_name; }
    QPlainTextEdit *descriptionEdit() const { return m_description; }
    QStandardItemModel *rightModel() const { return m_rights; }
    // Ticks "权限" and "查看进价" of a function.
    void setRight(int rightId, bool granted, bool viewPrice);

public Q_SLOTS:
    void accept() override;

private:
    RoleAdmin::RoleRecord m_record;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QStandardItemModel *m_rights = nullptr;
};
