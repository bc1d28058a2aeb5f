#pragma once

#include <QSqlDatabase>
#include <QString>

// One row of the audit trail of bulk changes (UpdateLog), stamped with the database
// server's clock. Texts longer than their columns are cut to fit, so an audit row never
// makes the change it records fail.
void WriteUpdateLog(const QSqlDatabase &db, int operId, int userId, const QString &tableName,
                    const QString &keyName, const QString &keyValue, const QString &fieldName,
                    const QString &oldValue, const QString &newValue, const QString &remark);
