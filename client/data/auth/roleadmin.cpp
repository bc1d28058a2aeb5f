/*
 * Reads roles and their grants for editing and writes them back as a whole. An editor takes a
 * record from loadRole and the checklist from rightChoices, changes both, and hands them to
 * saveRole, which rebuilds the RoleRight rows from the checked entries. Both writing functions
 * group their statements in a Transaction that takes effect at commit, so an error thrown midway
 * does not leave a role with half its rights.
 */
#include "client/data/auth/roleadmin.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace RoleAdmin {

namespace {
RoleRecord readRole(const QSqlQuery &query)
{
    return {query.value(u"RoleID"_s).toInt(), query.value(u"RoleName"_s).toString(),
            query.value(u"Description"_s).toString()};
}
}

QList<RoleRecord> roles(const QSqlDatabase &db)
{
    QList<RoleRecord> list;
    QSqlQuery query = runForward(db, u"Select * from RoleInfo Order By RoleID"_s);
    while (query.next())
        list.append(readRole(query));
    return list;
}

RoleRecord loadRole(const QSqlDatabase &db, int roleId)
{
    QSqlQuery query = runForward(db, u"Select * from RoleInfo Where RoleID=:id"_s, {{u":id"_s, roleId}});
    if (!query.next())
        throw DbError(u"角色不存在"_s);
    return readRole(query);
}

QList<RightChoice> rightChoices(const QSqlDatabase &db, int roleId)
{
    // Holds just the rights the role has. Presence of a key means granted, and the value is the
    // price flag, so a right stored with flag 0 is still granted.
    QHash<int, bool> granted; // right -> may see cost prices
    {
        QSqlQuery query = runForward(db, u"Select RightID, ViewPriceRight from RoleRight Where RoleID=:id"_s,
                                     {{u":id"_s, roleId}});
        while (query.next())
            granted.insert(query.value(0).toInt(), query.value(1).toInt() == 1);
    }
    QList<RightChoice> choices;
    QSqlQuery query = runForward(db, u"Select RightID, RightName from SysRight Order By OrderNo, RightID"_s);
    while (query.next()) {
        const int rightId = query.value(0).toInt();
        // For a right missing from the hash, value() returns false, so an ungranted function comes
        // out with both flags off. Role id 0 is the case where this is expected for the whole
        // list.
        choices.append({rightId, query.value(1).toString(), granted.contains(rightId), granted.value(rightId)});
    }
    return choices;
}

int saveRole(const QSqlDatabase &db, const RoleRecord &role, const QList<RightChoice> &rights)
{
    Transaction tx(db);
    const QVariantMap values{{u":name"_s, role.roleName}, {u":description"_s, role.description}};
    int roleId = role.roleId;
    // Id 0 selects the insert, and the generated id replaces it because the RoleRight rows below
    // need it. If the driver reports none, lastInsertId() converts to 0 and the save stops before
    // rights are written under role 0.
    if (roleId == 0) {
        QSqlQuery insert = runBound(db, u"Insert Into RoleInfo (RoleName, Description) Values (:name, :description)"_s, values);
        roleId = insert.lastInsertId().toInt();
        if (roleId == 0)
            throw DbError(u"新角色的编号未能取得"_s);
    } else {
        QVariantMap update = values;
        update.insert(u":id"_s, roleId);
        runBound(db, u"Update RoleInfo Set RoleName=:name, Description=:description Where RoleID=:id"_s, update);
    }
    // Clearing first lets one path serve new and existing roles: with rights 1 and 2 stored and 2
    // and 3 checked, both old rows go and 2 and 3 are inserted. An empty list therefore removes
    // every right of the role.
    runBound(db, u"Delete From RoleRight Where RoleID=:id"_s, {{u":id"_s, roleId}});
    for (const RightChoice &right : rights) {
        if (right.isSel)
            runBound(db, u"Insert Into RoleRight (RoleID, RightID, ViewPriceRight) Values (:role, :right, :price)"_s,
                     {{u":role"_s, roleId}, {u":right"_s, right.rightId}, {u":price"_s, right.viewPriRight ? 1 : 0}});
    }
    tx.commit();
    return roleId;
}

void deleteRole(const QSqlDatabase &db, int roleId)
{
    Transaction tx(db);
    runBound(db, u"Delete From RoleRight Where RoleID=:id"_s, {{u":id"_s, roleId}});
    runBound(db, u"Delete From RoleInfo Where RoleID=:id"_s, {{u":id"_s, roleId}});
    tx.commit();
}

}
