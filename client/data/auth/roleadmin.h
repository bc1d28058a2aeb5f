#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Roles and the functions granted to them. Each save is one transaction; errors throw DbError.
namespace RoleAdmin {

struct RoleRecord
{
    int roleId = 0; // 0 for a role not saved yet
    QString roleName;
    QString description;
};

struct RightChoice
{
    int rightId = 0;
    QString rightName;
    bool isSel = false;
    bool viewPriRight = false;
};

QList<RoleRecord> roles(const QSqlDatabase &db);
RoleRecord loadRole(const QSqlDatabase &db, int roleId);

// Every function of SysRight in display order, those of the role (0: none) checked.
QList<RightChoice> rightChoices(const QSqlDatabase &db, int roleId);

// Inserts or updates the role and replaces its rights by the checked ones; the price flag
// of a function that is not granted is dropped. Returns the role's id.
int saveRole(const QSqlDatabase &db, const RoleRecord &role, const QList<RightChoice> &rights);

// Removes the role and its rights. UserRole rows of it stay and grant nothing.
void deleteRole(const QSqlDatabase &db, int roleId);

}
