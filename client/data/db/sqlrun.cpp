#include "client/data/db/sqlrun.h"

#include "client/data/db/dberror.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <memory>

#include <cmath>

namespace {
// Statements kept per connection. A connection reopened under the same name has a new
// driver: the statements of the old one are then dropped unused, never run. The driver is
// watched, so a connection removed without forgetPreparedStatements() (a named one its
// caller removes) is noticed even when a new driver takes the old one's address.
struct KeptStatements
{
    QPointer<QSqlDriver> driver;
    QHash<QString, std::shared_ptr<QSqlQuery>> bySql;
};
QHash<QString, KeptStatements> &keptStatements()
{
    static QHash<QString, KeptStatements> kept;
    return kept;
}

// Statements whose text is built from data (lists of many keys) would fill the cache
// without being reused; past this many it starts afresh. A caller still holding one of
// the dropped statements keeps it working.
constexpr qsizetype MaxKept = 400;

std::shared_ptr<QSqlQuery> kept(const QSqlDatabase &db, const QString &sql, bool exact = false)
{
    KeptStatements &statements = keptStatements()[db.connectionName()];
    if (statements.driver.isNull() || statements.driver != db.driver()) {
        // The old driver is gone: its statements cannot be finished, only left behind.
        for (auto &statement : statements.bySql)
            new std::shared_ptr<QSqlQuery>(std::move(statement));
        statements = KeptStatements{db.driver(), {}};
    }
    // How numbers are read belongs to the statement: an exact one is kept under its own key.
    const QString key = exact ? QLatin1String("exact:") + sql : sql;
    if (const auto found = statements.bySql.constFind(key); found != statements.bySql.cend())
        return *found;
    auto made = std::make_shared<QSqlQuery>(db);
    made->setForwardOnly(true);
    if (exact)
        made->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!made->prepare(sql))
        throw DbError(made->lastError(), sql);
    if (statements.bySql.size() >= MaxKept)
        statements.bySql.clear();
    statements.bySql.insert(key, made);
    return made;
}

QSqlQuery execKept(const QSqlDatabase &db, const QString &sql, const QVariantMap &values, bool exact = false)
{
    const std::shared_ptr<QSqlQuery> query = kept(db, sql, exact);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query->bindValue(it.key(), it.value());
    if (!query->exec())
        throw DbError(query->lastError(), sql);
    return *query;
}

// A statement that changes rows and hands back none: what it returns (rows affected, the
// new key) is read at once, so one kept statement serves every such call.
bool changesRowsOnly(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    const bool change = text.startsWith(u"Insert ", Qt::CaseInsensitive) || text.startsWith(u"Update ", Qt::CaseInsensitive)
                        || text.startsWith(u"Delete ", Qt::CaseInsensitive);
    return change && !text.contains(u"Returning", Qt::CaseInsensitive);
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantMap &values, bool forward)
{
    QSqlQuery query(db);
    query.setForwardOnly(forward);
    // PostgreSQL prepares only queries and row changes, not DDL: a statement without
    // values runs as it is.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw DbError(query.lastError(), sql);
        return query;
    }
    // Row changes run through a statement prepared once per connection: on PostgreSQL a
    // fresh one costs a PREPARE, an EXECUTE and a DEALLOCATE round trip.
    if (changesRowsOnly(sql))
        return execKept(db, sql, values);
    if (!query.prepare(sql))
        throw DbError(query.lastError(), sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        throw DbError(query.lastError(), sql);
    return query;
}
} // namespace

QSqlQuery keptStatement(const QSqlDatabase &db, const QString &sql)
{
    return *kept(db, sql);
}

QSqlQuery runPrepared(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return execKept(db, sql, values);
}

QSqlQuery runPreparedExact(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return execKept(db, sql, values, true);
}

namespace {
void execChange(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<QSqlQuery> query = kept(db, sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values[i]);
    if (!query->exec())
        throw DbError(query->lastError(), sql);
}
} // namespace

namespace {
// The changes from `from` on that fit one statement (a few thousand values; two inserts
// into one table go apart, as the statements of one With run in no set order and the keys
// they are given must keep the order of the list). Returns where the next group starts.
qsizetype groupEnd(const QList<RowChange> &changes, qsizetype from, qsizetype valuesAlready = 0)
{
    constexpr qsizetype MaxValues = 2000;
    const auto insertTarget = [](const QString &change) {
        return change.startsWith(QLatin1String("Insert Into "), Qt::CaseInsensitive)
                   ? change.section(QLatin1Char(' '), 2, 2).section(QLatin1Char('('), 0, 0).toLower()
                   : QString();
    };
    QStringList insertedInto;
    qsizetype values = valuesAlready;
    qsizetype to = from;
    while (to < changes.size()) {
        const QString target = insertTarget(changes[to].sql);
        if (to > from && (values + changes[to].values.size() > MaxValues
                          || (!target.isEmpty() && insertedInto.contains(target))))
            break;
        if (!target.isEmpty())
            insertedInto.append(target);
        values += changes[to].values.size();
        ++to;
    }
    return to;
}

// Changes [from, to) as With clauses ("With W0 As (...), W1 As (...)"), their values appended.
QString withClauses(const QList<RowChange> &changes, qsizetype from, qsizetype to, QVariantList *values)
{
    QString sql;
    for (qsizetype i = from; i < to; ++i) {
        sql += (i == from ? QLatin1String("With W") : QLatin1String(", W")) + QString::number(i - from)
               + QLatin1String(" As (") + changes[i].sql + QLatin1Char(')');
        *values += changes[i].values;
    }
    return sql;
}
} // namespace

void runChanges(const QSqlDatabase &db, const QList<RowChange> &changes)
{
    if (db.driverName() != QLatin1String("QPSQL")) {
        for (const RowChange &change : changes)
            execChange(db, change.sql, change.values);
        return;
    }
    for (qsizetype from = 0; from < changes.size();) {
        const qsizetype to = groupEnd(changes, from);
        QVariantList values;
        QString sql = withClauses(changes, from, to - 1, &values);
        sql += (to - from > 1 ? QLatin1String(" ") : QLatin1String("")) + changes[to - 1].sql;
        values += changes[to - 1].values;
        execChange(db, sql, values);
        from = to;
    }
}

QSqlQuery runChangesAndRead(const QSqlDatabase &db, const QList<RowChange> &changes, const RowChange &read)
{
    qsizetype from = 0;
    QVariantList values;
    QString sql;
    if (db.driverName() == QLatin1String("QPSQL")) {
        // The changes that do not fit go first; the last group travels with the read.
        while (from < changes.size()) {
            const qsizetype to = groupEnd(changes, from, read.values.size());
            if (to == changes.size()) {
                sql = withClauses(changes, from, to, &values);
                from = to;
                break;
            }
            runChanges(db, changes.mid(from, to - from));
            from = to;
        }
    } else {
        runChanges(db, changes);
    }
    sql += (sql.isEmpty() ? QString() : QStringLiteral(" ")) + read.sql;
    values += read.values;
    const std::shared_ptr<QSqlQuery> query = kept(db, sql, true);
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values[i]);
    if (!query->exec())
        throw DbError(query->lastError(), sql);
    return *query;
}

void forgetPreparedStatements(const QString &connectionName)
{
    keptStatements().remove(connectionName);
}

QSqlQuery runBound(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return run(db, sql, values, false);
}

QSqlQuery runForward(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return run(db, sql, values, true);
}

QVariant queryScalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    if (values.isEmpty()) {
        QSqlQuery query = run(db, sql, values, true);
        return query.next() ? query.value(0) : QVariant();
    }
    // The value is taken and the statement finished here, so a kept one can serve.
    QSqlQuery query = execKept(db, sql, values);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

QString QueryScalarText(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    const QVariant value = queryScalar(db, sql, values);
    return value.isNull() ? QString() : value.toString();
}

double roundMoney(double value)
{
    const double r = std::round(value * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r; // no negative zero
}

int insertReturningKey(const QSqlDatabase &db, const QString &insert, const QString &key, const QVariantMap &values)
{
    if (db.driverName() == QLatin1String("QPSQL")) {
        QSqlQuery q = execKept(db, insert + QLatin1String(" Returning ") + key, values);
        const int id = q.next() ? q.value(0).toInt() : 0;
        q.finish(); // a forward-only result must be done with before the next statement
        return id;
    }
    return runBound(db, insert, values).lastInsertId().toInt();
}
