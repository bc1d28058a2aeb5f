/*
 * Runs the statements of the money routines and hides the differences between PostgreSQL and
 * SQLite. read is the base: scalar takes the first value of its result, while insert and the row
 * lock build on scalar. The date and null helpers convert values on their way in and out. The
 * locks issue SQL only where PostgreSQL needs it and must run inside the caller's transaction.
 */
#include "client/data/finance/financesql.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"

#include <QDateTime>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace Finance::Sql {

QSqlQuery read(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    // PostgreSQL's numeric comes as exact text, through a statement kept per connection:
    // a fresh one there costs a PREPARE, an EXECUTE and a DEALLOCATE round trip. SQLite
    // stores money as a real anyway and prepares in the process.
    if (Dialect::isPostgres(db))
        return runPreparedExact(db, sql, values);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError(), sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        throw DbError(query.lastError(), sql);
    return query;
}

// Without a row the result is an invalid variant, while a null column gives a valid one holding
// null. insert and FinanceLock::row rely on that difference.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    QSqlQuery query = read(db, sql, values);
    QVariant value;
    if (query.next())
        value = query.value(0);
    query.finish();
    return value;
}

int insert(const QSqlDatabase &db, const QString &sql, const QString &key, const QVariantMap &values)
{
    // The clause is appended as text, so the statement must end with its Values list and the key
    // must be a column name.
    const QVariant id = scalar(db, sql + u" Returning "_s + key, values);
    if (!id.isValid())
        throw DbError(u"数据库没有返回新记录的编号"_s, sql);
    return id.toInt();
}

QVariant date(const QDate &date)
{
    return DbDate::value(date); // the one stored form; an invalid date binds null
}

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Text dates may carry a time: "2024-03-05T08:30:00" is cut to "2024-03-05" before parsing.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QVariant intOrNull(int value)
{
    return value > 0 ? QVariant(value) : QVariant(QMetaType(QMetaType::Int));
}

QVariant textOrNull(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

}

namespace FinanceLock {

namespace {
// All clients must use the same number, or their locks would not exclude each other.
constexpr int JournalKey = 0x504C4A4E;
}

void journal(const QSqlDatabase &db)
{
    if (Dialect::isPostgres(db))
        runBound(db, u"Select pg_advisory_xact_lock(Cast(:k As integer), 0)"_s, {{u":k"_s, JournalKey}});
}

bool row(const QSqlDatabase &db, const QString &table, const QString &key, int id)
{
    const QString lock = Dialect::isPostgres(db) ? u" For Update"_s : QString();
    return Finance::Sql::scalar(db, u"Select "_s + key + u" From "_s + table + u" Where "_s + key + u" = :id"_s + lock,
                                {{u":id"_s, id}}).isValid();
}

}
