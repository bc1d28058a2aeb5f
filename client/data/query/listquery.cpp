/*
 * Builds one select text from a base, conditions and a tail, with the bound values kept beside it
 * in a map. The pieces can be added in any order, as statement() joins them in a fixed one: base,
 * conditions, tail, ordering. Both run and summarize start from that text and the same values, so
 * the footer figures cover the rows the list shows.
 */
#include "client/data/query/listquery.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"

#include <QRegularExpression>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace {
// Summary aliases must be plain identifiers; the fields come from the window's own column
// list, never from a user, but a stray character must not turn into SQL either.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}
} // namespace

ListQuery::ListQuery(const QString &base)
    : m_base(base)
{
}

ListQuery &ListQuery::where(const QString &condition)
{
    // The condition goes in without parentheses, so one that contains Or must bring its own;
    // otherwise the Or would split the whole Where clause.
    m_conditions += u" And "_s + condition;
    return *this;
}

ListQuery &ListQuery::where(const QString &condition, const QString &placeholder, const QVariant &value)
{
    m_conditions += u" And "_s + condition;
    // Values are keyed by placeholder: two conditions that share a name both get the value set
    // last.
    m_values.insert(placeholder, value);
    return *this;
}

ListQuery &ListQuery::where(const QString &condition, const QVariantMap &values)
{
    m_conditions += u" And "_s + condition;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key(), it.value());
    return *this;
}

// Typing " bolt " for column A.Name and placeholder :n adds " And A.Name like :n" and binds
// "%bolt%".
ListQuery &ListQuery::whereContains(const QString &column, const QString &placeholder, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return *this;
    return where(column + u" like "_s + placeholder, placeholder, QString(u'%' + text + u'%'));
}

ListQuery &ListQuery::whereDateFrom(const QString &column, const QString &placeholder, const QDate &date)
{
    if (!date.isValid())
        return *this;
    return where(column + u" >= "_s + placeholder, placeholder, DbDate::value(date));
}

// For an end date of 31 March the bound value is 1 April, so a bill of 31 March 23:59 still falls
// below it.
ListQuery &ListQuery::whereDateTo(const QString &column, const QString &placeholder, const QDate &date)
{
    if (!date.isValid())
        return *this;
    // "<= day" would drop the bills of that day that carry a time; "< next day" keeps them.
    return where(column + u" < "_s + placeholder, placeholder, DbDate::value(date.addDays(1)));
}

ListQuery &ListQuery::bind(const QString &placeholder, const QVariant &value)
{
    m_values.insert(placeholder, value);
    return *this;
}

ListQuery &ListQuery::tail(const QString &fragment)
{
    m_tail += fragment;
    return *this;
}

QString ListQuery::statement() const
{
    return m_base + m_conditions + m_tail;
}

QString ListQuery::statement(const QString &orderBy) const
{
    if (orderBy.trimmed().isEmpty())
        return statement();
    return statement() + u" Order By "_s + orderBy;
}

QSqlQuery ListQuery::run(const QSqlDatabase &db, const QString &orderBy) const
{
    return runBound(db, statement(orderBy), m_values);
}

QString ListQuery::summaryStatement(const QStringList &sumFields, const QStringList &countFields) const
{
    QStringList parts;
    for (const QString &field : sumFields)
        if (isPlainName(field))
            parts << u"Sum(T."_s + field + u") As "_s + field;
    for (const QString &field : countFields)
        if (isPlainName(field))
            parts << u"Count(T."_s + field + u") As "_s + field;
    // An empty select list would be invalid SQL, so a row count stands in when no field is given
    // or none has a plain name.
    if (parts.isEmpty())
        parts << u"Count(*) As RowCount"_s;
    return u"Select "_s + parts.join(u", "_s) + u" From ("_s + statement() + u") T"_s;
}

QVariantMap ListQuery::summarize(const QSqlDatabase &db, const QStringList &sumFields, const QStringList &countFields) const
{
    QVariantMap result;
    QSqlQuery query = runForward(db, summaryStatement(sumFields, countFields), m_values);
    if (!query.next())
        return result;
    const QSqlRecord record = query.record();
    // Callers must look figures up in lower case. A field in both lists ends with its count, which
    // comes after the sum. Over no rows a sum is NULL, so its key is present with a null value.
    for (int i = 0; i < record.count(); ++i)
        result.insert(record.fieldName(i).toLower(), query.value(i));
    return result;
}
