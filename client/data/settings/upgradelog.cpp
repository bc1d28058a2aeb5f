/*
 * Looks up and appends DBUpdateLog rows by LogCode. The write does not look for an existing row,
 * so callers check first; a code logged twice still reads as logged. The date comes from the
 * client's clock.
 */
#include "client/data/settings/upgradelog.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/sqlrun.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

bool IsUpgradeLogged(const QSqlDatabase &db, const QString &code)
{
    return queryScalar(db, u"Select Count(*) From DBUpdateLog Where LogCode = :code"_s, {{u":code"_s, code}}).toInt() > 0;
}

void WriteUpgradeLog(const QSqlDatabase &db, const QString &code, const QString &title)
{
    runBound(db, u"Insert Into DBUpdateLog (LogDate, LogCode, LogTitle) Values (:date, :code, :title)"_s,
             {{u":date"_s, DbDate::value(QDate::currentDate())}, {u":code"_s, code}, {u":title"_s, title}});
}
