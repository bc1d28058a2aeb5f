#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// A list statement: a fixed base ending in "Where 2>1", one " And ..." condition per filled
// filter and an optional " Order By ...". Only fixed fragments are appended; everything a
// user typed travels as a bound value, so a name with a quote in it simply works.
class ListQuery
{
public:
    ListQuery() = default;
    explicit ListQuery(const QString &base);

    // A fixed condition without values ("A.IsSent=1").
    ListQuery &where(const QString &condition);
    // A condition with one placeholder and its value ("A.TypeID = :type").
    ListQuery &where(const QString &condition, const QString &placeholder, const QVariant &value);
    ListQuery &where(const QString &condition, const QVariantMap &values);
    // " And column like :p" with '%' + text + '%', only when the trimmed text is not empty.
    ListQuery &whereContains(const QString &column, const QString &placeholder, const QString &typed);
    // Inclusive date bounds; a null date sets no bound. The upper bound covers the whole day,
    // also when the column holds a time of day.
    ListQuery &whereDateFrom(const QString &column, const QString &placeholder, const QDate &date);
    ListQuery &whereDateTo(const QString &column, const QString &placeholder, const QDate &date);
    // A value for a placeholder that a fixed fragment of the base names (a filter inside a
    // grouped subquery).
    ListQuery &bind(const QString &placeholder, const QVariant &value);
    // Text that goes after the conditions, before any ordering ("Group By ...").
    ListQuery &tail(const QString &fragment);

    QString statement() const;
    QString statement(const QString &orderBy) const;
    const QVariantMap &values() const { return m_values; }
    bool isEmpty() const { return m_base.isEmpty(); }

    // Runs the statement (scrollable, for a model); throws DbError.
    QSqlQuery run(const QSqlDatabase &db, const QString &orderBy = {}) const;

    // "Select Sum(T.a) As a, Count(T.b) As b From (<statement>) T": footer figures over all
    // rows without fetching them.
    QString summaryStatement(const QStringList &sumFields, const QStringList &countFields) const;
    // Runs summaryStatement; the result maps each lower-case field name to its figure.
    QVariantMap summarize(const QSqlDatabase &db, const QStringList &sumFields, const QStringList &countFields) const;

private:
    QString m_base;
    QString m_conditions;
    QString m_tail;
    QVariantMap m_values;
};
