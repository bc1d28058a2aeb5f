/*
 * Writes bills and their lines for the BillKind passed in, which supplies tables, keys, writable
 * columns and the optional hooks checkLine and afterChange. checkedColumns and boundValues both
 * walk a field map in key order, so the nth column and the nth placeholder belong together. A
 * change to a stored bill opens a Transaction, calls requireUnposted, changes rows and commits
 * last; an exception on the way leaves the commit unreached. A new bill has no posting to check
 * and gets its number in insertBill instead.
 */
#include "client/data/documents/billstore.h"

#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Bills {

namespace {

// A minimum width: 42 becomes 000042, while 1000000 keeps its seven digits.
constexpr int SequenceDigits = 6;
// Each refusal by the index means another client saved a bill of the same prefix just
// now; a handful of tries is plenty, a loop without end would hide a fault.
constexpr int NumberTries = 20;

// Only listed columns, so a field name never carries anything but a column into SQL.
QStringList checkedColumns(const QVariantMap &values, const QStringList &allowed, const QString &table)
{
    // One name per map entry, in the map's order and spelled as in the allowed list. An exact
    // match is tried first, then one ignoring case; a key matching neither throws.
    QStringList columns;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int at = allowed.indexOf(it.key(), 0);
        if (at < 0) {
            bool found = false;
            for (const QString &name : allowed)
                if (name.compare(it.key(), Qt::CaseInsensitive) == 0) {
                    columns << name;
                    found = true;
                    break;
                }
            if (!found)
                throw DbError(u"表 %1 没有可写的字段 %2"_s.arg(table, it.key()));
        } else {
            columns << allowed.at(at);
        }
    }
    return columns;
}

// Values keyed ":c0", ":c1" ... in the map's order, the order checkedColumns names them.
QVariantMap boundValues(const QVariantMap &values)
{
    QVariantMap bound;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i)
        bound.insert(u":c"_s + QString::number(i), it.value());
    return bound;
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << u":c"_s + QString::number(i);
    return u"Insert Into "_s + table + u" ("_s + columns.join(u", "_s) + u") Values ("_s + marks.join(u", "_s) + u')';
}

int insertLineRow(const QSqlDatabase &db, const BillKind &kind, int billId, const QVariantMap &line)
{
    // Drops both keys however they are spelled: the database gives the line key and billId the
    // bill key, so a row copied from another bill cannot bring its old owner along.
    QVariantMap values = line;
    for (auto it = values.begin(); it != values.end();) {
        if (it.key().compare(kind.key(), Qt::CaseInsensitive) == 0 || it.key().compare(kind.lineKey, Qt::CaseInsensitive) == 0)
            it = values.erase(it);
        else
            ++it;
    }
    if (kind.checkLine)
        kind.checkLine(values, true);
    QStringList columns = checkedColumns(values, kind.lineColumns, kind.lineTable);
    QVariantMap bound = boundValues(values);
    // The bill key goes last. With three fields in :c0 to :c2 the list now holds four names, so
    // billId is bound as :c3.
    columns << kind.key();
    bound.insert(u":c"_s + QString::number(columns.size() - 1), billId);
    return insertReturningKey(db, insertStatement(kind.lineTable, columns), kind.lineKey, bound);
}

// The lines of a new bill, many rows to a statement: their keys are not needed, and a
// round trip per line made a long import wait on the network rather than the server.
void insertLineRows(const QSqlDatabase &db, const BillKind &kind, int billId, const QList<QVariantMap> &lines)
{
    // Well below the bound-value limit of either back end.
    constexpr qsizetype MaxValues = 900;
    QStringList pendingColumns;
    QVariantList pendingValues;
    int pendingRows = 0;
    // Writes the gathered rows as one statement. With no rows it does nothing, which covers the
    // first line and an empty list.
    const auto flush = [&] {
        if (pendingRows == 0)
            return;
        const QString row = u'(' + QStringList(pendingColumns.size(), u"?"_s).join(u", "_s) + u')';
        const QString sql = u"Insert Into "_s + kind.lineTable + u" ("_s + pendingColumns.join(u", "_s) + u") Values "_s
                            + QStringList(pendingRows, row).join(u", "_s);
        runChanges(db, {{sql, pendingValues}});
        pendingValues.clear();
        pendingRows = 0;
    };
    for (const QVariantMap &line : lines) {
        QVariantMap values = line;
        for (auto it = values.begin(); it != values.end();) {
            if (it.key().compare(kind.key(), Qt::CaseInsensitive) == 0 || it.key().compare(kind.lineKey, Qt::CaseInsensitive) == 0)
                it = values.erase(it);
            else
                ++it;
        }
        if (kind.checkLine)
            kind.checkLine(values, true);
        QStringList columns = checkedColumns(values, kind.lineColumns, kind.lineTable);
        columns << kind.key();
        // Rows share a statement only while their columns agree in name and order. With 9 columns,
        // 100 rows fill the 900 values; the next would make 909, so the gathered rows are written
        // first.
        if (columns != pendingColumns || pendingValues.size() + columns.size() > MaxValues) {
            flush();
            pendingColumns = columns;
        }
        // The marks are positional, so the values must follow the order of columns: the map's
        // fields, then billId.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            pendingValues << it.value();
        pendingValues << billId;
        ++pendingRows;
    }
    flush();
}

bool isUniqueViolation(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // PostgreSQL's SQLSTATE; SQLite's extended code, or its text where only the primary one comes back.
    return code == u"23505"_s || code == u"2067"_s
        || error.databaseText().contains(u"UNIQUE constraint failed"_s, Qt::CaseInsensitive);
}

} // namespace

// With the prefix XS, XS000012 gives 12; XS alone, or a number too large for an int, gives -1.
int sequenceOf(const QString &code, const QString &prefix)
{
    if (!code.startsWith(prefix))
        return -1;
    const QString tail = code.mid(prefix.size());
    bool ok = false;
    const int n = tail.toInt(&ok);
    if (!ok || tail.isEmpty() || n < 0)
        return -1;
    // toInt accepts a sign, so without this check +12 would pass as 12.
    for (const QChar c : tail)
        if (!c.isDigit())
            return -1;
    return n;
}

QString proposeCode(const QSqlDatabase &db, const BillKind &kind, const QString &prefix)
{
    // Every number of the prefix is read, not only Max(): a number typed by hand after the
    // prefix, or a seventh digit, would otherwise hand out a number that exists.
    QSqlQuery q = runForward(db, u"Select %1 From %2 Where %1 like :prefix"_s.arg(kind.codeColumn, kind.table()),
                             {{u":prefix"_s, QString(prefix + u'%')}});
    // Starting at 0 makes 000001 the first number of an unused prefix. The like pattern also
    // matches codes with letters after the prefix; their -1 from sequenceOf cannot change the
    // maximum.
    int highest = 0;
    while (q.next())
        highest = qMax(highest, sequenceOf(q.value(0).toString(), prefix));
    return prefix + QString::number(highest + 1).rightJustified(SequenceDigits, u'0');
}

SavedBill insertBill(const QSqlDatabase &db, const BillKind &kind, const QVariantMap &header,
                     const QString &codePrefix, const QList<QVariantMap> &lines)
{
    QVariantMap values = header;
    // Saving decides the number and the key, so the header's own values for them are dropped.
    values.remove(kind.codeColumn);
    values.remove(kind.key());
    QStringList columns = checkedColumns(values, kind.headerColumns, kind.table());
    QVariantMap bound = boundValues(values);
    // A new bill is never posted, whatever the window sends.
    columns << kind.document->flag;
    bound.insert(u":c"_s + QString::number(columns.size() - 1), 0);
    columns << kind.codeColumn;
    const QString insert = insertStatement(kind.table(), columns);
    const QString codeMark = u":c"_s + QString::number(columns.size() - 1);

    Transaction tx(db);
    SavedBill saved;
    // Ends by break or by an exception. Each try asks proposeCode again, so numbers that have
    // become visible since are taken into account.
    for (int attempt = 0; saved.id == 0; ++attempt) {
        saved.code = proposeCode(db, kind, codePrefix);
        bound.insert(codeMark, saved.code);
        // A refused statement spoils a PostgreSQL transaction; the savepoint keeps it usable.
        runBound(db, u"Savepoint bill_number"_s);
        QSqlQuery q(db);
        const QString sql = Dialect::isPostgres(db) ? insert + u" Returning "_s + kind.key() : insert;
        if (!q.prepare(sql))
            throw DbError(q.lastError(), sql);
        for (auto it = bound.cbegin(); it != bound.cend(); ++it)
            q.bindValue(it.key(), it.value());
        if (q.exec()) {
            // PostgreSQL returns the key as a result row; otherwise the driver's last insert id is
            // used. 0 means no key and counts as a failure, since the lines need a bill to belong
            // to.
            saved.id = Dialect::isPostgres(db) ? (q.next() ? q.value(0).toInt() : 0) : q.lastInsertId().toInt();
            q.finish();
            runBound(db, u"Release Savepoint bill_number"_s);
            if (saved.id == 0)
                throw DbError(u"保存单据失败"_s, sql);
            break;
        }
        const QSqlError error = q.lastError();
        // Undoes just the refused insert. Rolling back to a savepoint does not remove it, so the
        // next try sets a newer one of the same name and releases that.
        runBound(db, u"Rollback To Savepoint bill_number"_s);
        // Only a duplicate is worth another try. attempt counts from 0, so the twentieth refusal,
        // at attempt 19, is thrown.
        if (!isUniqueViolation(error) || attempt + 1 >= NumberTries)
            throw DbError(error, sql);
    }
    // Lines need saved.id, so they follow the header; afterChange runs last and finds the complete
    // bill in the same transaction.
    insertLineRows(db, kind, saved.id, lines);
    if (kind.afterChange)
        kind.afterChange(db, saved.id);
    tx.commit();
    return saved;
}

void updateBill(const QSqlDatabase &db, const BillKind &kind, int billId, const QVariantMap &header)
{
    QVariantMap values = header;
    values.remove(kind.key());
    values.remove(kind.codeColumn); // the number stays what saving gave it
    const QStringList columns = checkedColumns(values, kind.headerColumns, kind.table());
    Transaction tx(db);
    requireUnposted(db, *kind.document, billId);
    // A Set list without fields would be invalid SQL, so the statement is skipped; the posted
    // check and afterChange still run.
    if (!columns.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns.at(i) + u"=:c"_s + QString::number(i);
        QVariantMap bound = boundValues(values);
        bound.insert(u":id"_s, billId);
        runBound(db, u"Update "_s + kind.table() + u" Set "_s + sets.join(u", "_s) + u" Where "_s + kind.key() + u"=:id"_s, bound);
    }
    if (kind.afterChange)
        kind.afterChange(db, billId);
    tx.commit();
}

SavedBill saveDraft(const QSqlDatabase &db, const BillKind &kind, const Draft &draft)
{
    if (draft.billId == 0)
        return insertBill(db, kind, draft.header, draft.codePrefix, draft.lines);
    updateBill(db, kind, draft.billId, draft.header);
    return {draft.billId, {}};
}

SavedBill saveAndPost(const QSqlDatabase &db, const BillKind &kind, const Draft &draft, const PostStep &post,
                      const SaveStep &save)
{
    Transaction tx(db);
    SavedBill saved = save ? save(db, draft) : saveDraft(db, kind, draft);
    // post gets the id that saving returned, so a custom save step must return the stored bill's
    // id even when it only updated it.
    post(db, saved.id);
    tx.commit();
    return saved;
}

QString codeOf(const QSqlDatabase &db, const BillKind &kind, int billId)
{
    return QueryScalarText(db, u"Select %1 From %2 Where %3=:id"_s.arg(kind.codeColumn, kind.table(), kind.key()),
                           {{u":id"_s, billId}});
}

void deleteBill(const QSqlDatabase &db, const BillKind &kind, int billId)
{
    Transaction tx(db);
    requireUnposted(db, *kind.document, billId);
    // Lines go first, so none refers to a header that is already gone.
    runBound(db, u"Delete From %1 Where %2=:id"_s.arg(kind.lineTable, kind.key()), {{u":id"_s, billId}});
    runBound(db, u"Delete From %1 Where %2=:id"_s.arg(kind.table(), kind.key()), {{u":id"_s, billId}});
    tx.commit();
}

QList<int> insertLines(const QSqlDatabase &db, const BillKind &kind, int billId, const QList<QVariantMap> &lines)
{
    Transaction tx(db);
    requireUnposted(db, *kind.document, billId);
    QList<int> ids;
    // One statement per line, unlike insertLineRows, because the new keys are returned.
    // afterChange then runs once for the whole batch.
    for (const QVariantMap &line : lines)
        ids << insertLineRow(db, kind, billId, line);
    if (kind.afterChange)
        kind.afterChange(db, billId);
    tx.commit();
    return ids;
}

int insertLine(const QSqlDatabase &db, const BillKind &kind, int billId, const QVariantMap &line)
{
    return insertLines(db, kind, billId, {line}).value(0);
}

void updateLine(const QSqlDatabase &db, const BillKind &kind, int billId, int lineId, const QVariantMap &values)
{
    QVariantMap changed = values;
    changed.remove(kind.key());
    changed.remove(kind.lineKey);
    const QStringList columns = checkedColumns(changed, kind.lineColumns, kind.lineTable);
    if (kind.checkLine)
        kind.checkLine(changed, false);
    Transaction tx(db);
    requireUnposted(db, *kind.document, billId);
    if (!columns.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns.at(i) + u"=:c"_s + QString::number(i);
        QVariantMap bound = boundValues(changed);
        bound.insert(u":line"_s, lineId);
        bound.insert(u":bill"_s, billId);
        // requireUnposted looked at billId only, so the line must also belong to that bill;
        // otherwise a posted bill's line could be changed by naming an unposted bill.
        const QString sql = u"Update "_s + kind.lineTable + u" Set "_s + sets.join(u", "_s) + u" Where "_s
                            + kind.lineKey + u"=:line And "_s + kind.key() + u"=:bill"_s;
        // No row matches when the line was deleted meanwhile or belongs to another bill; the
        // refusal comes before afterChange and the commit.
        if (runBound(db, sql, bound).numRowsAffected() != 1)
            throw Refusal(u"该明细记录已不存在!"_s);
    }
    if (kind.afterChange)
        kind.afterChange(db, billId);
    tx.commit();
}

void deleteLine(const QSqlDatabase &db, const BillKind &kind, int billId, int lineId)
{
    Transaction tx(db);
    requireUnposted(db, *kind.document, billId);
    // Unlike in updateLine, a line that is already gone is no error. The bill key keeps the delete
    // within the bill just checked.
    runBound(db, u"Delete From %1 Where %2=:line And %3=:bill"_s.arg(kind.lineTable, kind.lineKey, kind.key()),
             {{u":line"_s, lineId}, {u":bill"_s, billId}});
    if (kind.afterChange)
        kind.afterChange(db, billId);
    tx.commit();
}

}
