/*
 * Reads two columns of a table into key and text pairs for a drop-down list, after a blank entry
 * that is there even when the table has no rows.
 */
#include "client/data/query/picklist.h"

#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}
}

QList<PickEntry> FillPickList(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                              const QString &textColumn)
{
    // Table and column names cannot be bound as values, so they are checked before they become
    // part of the statement text.
    if (!isPlainName(table) || !isPlainName(keyColumn) || !isPlainName(textColumn))
        throw DbError(u"无效的表名或字段名"_s);
    QList<PickEntry> entries{{BlankPickKey, u"   "_s}};
    QSqlQuery q = runForward(db, u"Select %1, %2 From %3 Order By %1"_s.arg(keyColumn, textColumn, table));
    while (q.next())
        entries.append({q.value(0), q.value(1).toString()});
    return entries;
}
