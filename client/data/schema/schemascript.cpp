/*
 * Turns the compiled-in statement files into lists of SQL that the connected back end accepts, and
 * runs such lists. Text is read and cut into statements first, then optionally narrowed to one
 * table, and only then expanded, so the table filter sees the files' own notation. Nothing is
 * cached between calls except the compiled patterns and the one-time resource registration.
 */
#include "client/data/schema/schemascript.h"

#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// Resources of a static library are linked only when something names them.
static void initSchemaResources()
{
    // Has to stay outside any namespace: the macro declares the resource's global init function.
    Q_INIT_RESOURCE(schema);
}

namespace SchemaScript {

namespace {

QStringList rawStatements(const QString &file)
{
    // A local static, so registration happens once, before the first file is opened.
    static const bool initialised = (initSchemaResources(), true);
    Q_UNUSED(initialised);
    QFile source(u":/schema/"_s + file);
    if (!source.open(QIODevice::ReadOnly))
        throw DbError(u"缺少数据库结构文件: "_s + file);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(source.readAll()).split(u'\n')) {
        // Whole comment lines go before the split, so a ";" ending one cannot cut a statement in
        // two.
        if (!line.trimmed().startsWith(u"--"_s))
            lines << line;
    }
    QStringList result;
    // A statement ends with ";" at the end of a line; texts inside never do.
    static const QRegularExpression end(u";[ \\t\\r]*(\\n|$)"_s);
    // The split takes the ";" away: "A;\nB;\n" gives "A", "B" and an empty rest, which is skipped.
    for (const QString &part : lines.join(u'\n').split(end)) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty())
            result << statement;
    }
    return result;
}

// Expects trimmed text, as the patterns are anchored at its start. "Create Unique Index UX On
// StockBill (Code)" gives "StockBill"; a statement of another kind gives an empty name.
QString tableOf(const QString &statement)
{
    static const QRegularExpression createTable(u"^Create\\s+Table\\s+(\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(u"^Create\\s+(?:Unique\\s+)?Index\\s+\\w+\\s+On\\s+(\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = createTable.match(statement);
    if (!match.hasMatch())
        match = createIndex.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString expand(const QSqlDatabase &db, const QString &text)
{
    // This pass must come before the type pass, which would take "$identity" for an unknown type
    // and throw.
    static const QRegularExpression identity(u"(\\w+)\\s+\\$identity\\b"_s);
    static const QRegularExpression type(u"\\$(\\w+)\\b"_s);
    QString result;
    QString rest = text;
    // Keys first: "GoodsID $identity" becomes the back end's generated key column.
    for (QRegularExpressionMatch m = identity.match(rest); m.hasMatch(); m = identity.match(rest)) {
        result += rest.left(m.capturedStart()) + Dialect::identityColumn(db, m.captured(1));
        rest = rest.mid(m.capturedEnd());
    }
    result += rest;
    rest = result;
    result.clear();
    for (QRegularExpressionMatch m = type.match(rest); m.hasMatch(); m = type.match(rest)) {
        const QString name = m.captured(1);
        QString replacement;
        using Dialect::ColumnType;
        // Names are matched case-sensitively: "$Amount" is known, "$amount" throws.
        if (name == u"PriKey"_s)
            replacement = Dialect::typeName(db, ColumnType::PriKey);
        else if (name == u"Amount"_s)
            replacement = Dialect::typeName(db, ColumnType::Amount);
        else if (name == u"MoneyType"_s)
            replacement = Dialect::typeName(db, ColumnType::MoneyType);
        else if (name == u"Date"_s)
            replacement = Dialect::typeName(db, ColumnType::Date);
        else if (name == u"DicType"_s)
            replacement = Dialect::typeName(db, ColumnType::DicType);
        else if (name == u"Remark"_s)
            replacement = Dialect::typeName(db, ColumnType::Remark);
        else if (name == u"image"_s)
            replacement = Dialect::blobType(db);
        else
            throw DbError(u"未知的列类型: $"_s + name);
        result += rest.left(m.capturedStart()) + replacement;
        // Searching goes on behind the replacement, so inserted text is not expanded again in this
        // pass.
        rest = rest.mid(m.capturedEnd());
    }
    return result + rest;
}

QStringList statements(const QSqlDatabase &db, const QString &file)
{
    QStringList result;
    for (const QString &statement : rawStatements(file))
        result << expand(db, statement);
    return result;
}

QStringList tableStatements(const QSqlDatabase &db, const QString &file, const QString &table)
{
    QStringList result;
    for (const QString &statement : rawStatements(file)) {
        if (tableOf(statement).compare(table, Qt::CaseInsensitive) == 0)
            result << expand(db, statement);
    }
    // A misspelt table name fails here instead of passing as an empty list that would run nothing.
    if (result.isEmpty())
        throw DbError(u"数据库结构文件中没有表 "_s + table);
    return result;
}

// Opens no transaction itself: for all or nothing the caller must hold one, as the upgrade steps
// do.
void run(const QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements)
        runBound(db, statement);
}

} // namespace SchemaScript
