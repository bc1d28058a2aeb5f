/*
 * Inserts one UpdateLog row with a single bound statement, after cutting each text to a fixed
 * length and asking Dialect::serverNow for the time. It opens no transaction of its own, so the
 * row joins one already open on the connection and is rolled back with it.
 */
#include "client/data/settings/updatelog.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"

using namespace Qt::Literals::StringLiterals;

void WriteUpdateLog(const QSqlDatabase &db, int operId, int userId, const QString &tableName,
                    const QString &keyName, const QString &keyValue, const QString &fieldName,
                    const QString &oldValue, const QString &newValue, const QString &remark)
{
    // left() returns shorter text unchanged: an old value of 130 characters keeps its first 100,
    // one of 20 stays whole.
    runBound(db, uR"(Insert Into UpdateLog (OperID, TableName, PriKeyName, PriKeyValue, UpdateFieldName,
                                          OldValue, NewValue, UserID, AddDate, Remark)
                     Values (:operId, :tableName, :keyName, :keyValue, :fieldName,
                             :oldValue, :newValue, :userId, :addDate, :remark))"_s,
             {{u":operId"_s, operId},
              {u":tableName"_s, tableName.left(50)},
              {u":keyName"_s, keyName.left(50)},
              {u":keyValue"_s, keyValue.left(50)},
              {u":fieldName"_s, fieldName.left(50)},
              {u":oldValue"_s, oldValue.left(100)},
              {u":newValue"_s, newValue.left(100)},
              {u":userId"_s, userId},
              {u":addDate"_s, DbDate::value(Dialect::serverNow(db))},
              {u":remark"_s, remark.left(200)}});
}
