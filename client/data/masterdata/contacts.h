#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// Providers (kind 1), customers (2) and business contacts (3): rows of CustomerInfo in
// groups of CustomerGroup. Each write is one transaction; errors throw DbError, rules that
// say no throw Refusal.
namespace Contacts {

enum Kind { Provider = 1, Customer = 2, BusinessContact = 3 };

// The first contact with exactly this name by CustomerID, 0 when there is none.
int GetCustomerIDByName(const QSqlDatabase &db, const QString &name);

// Sets IsMember to '1' for customers with a MemberInfo row and to null for the others,
// touching only the rows whose flag differs. Returns how many rows changed.
int refreshMemberFlags(const QSqlDatabase &db);

// The columns the edit dialog writes, by column name (CustomerName, ContactMan, ...).
// `CustomerID` 0 (or missing) inserts a contact of `kind` in `groupId`. The name is
// required. The shipment bills of the contact take its name (department bills, whose
// party is a department of the same number, are left alone); `member` adds the
// MemberInfo row a member needs when there is none. Returns the CustomerID.
int saveContact(const QSqlDatabase &db, int kind, int groupId, const QVariantMap &values, bool member);

// The columns saveContact() writes.
const QStringList &editableColumns();

// What still uses a contact (bills, receivables, payables, members), empty when unused.
QStringList contactUses(const QSqlDatabase &db, int customerId);
// Deletes the contacts, all or none: the first one still in use refuses the whole delete.
void deleteContacts(const QSqlDatabase &db, const QList<int> &customerIds);

// Moves contacts into a group.
void moveContacts(const QSqlDatabase &db, const QList<int> &customerIds, int groupId);

// What "打开网站" may open: an http or https address (a bare "www.example.cn" is taken as
// http). Anything else (a file, a program, another scheme) gives an invalid QUrl.
QUrl webAddress(const QString &typed);
// The "mailto:" address of one e-mail address; an invalid QUrl when the text is not one.
QUrl mailAddress(const QString &typed);

// Groups. `parentId` 0 is the top level. Returns the new GroupID.
int addGroup(const QSqlDatabase &db, int kind, int parentId, const QString &name, int userId);
// The group's parent (0 at the top level or when it is gone).
int parentGroup(const QSqlDatabase &db, int groupId);
void renameGroup(const QSqlDatabase &db, int groupId, const QString &name);
// Refused while the group holds contacts or sub-groups.
void deleteGroup(const QSqlDatabase &db, int groupId);
// Makes a group a child of another (0: the top level); refused when that would put it
// below itself.
void moveGroup(const QSqlDatabase &db, int groupId, int parentId);

}
