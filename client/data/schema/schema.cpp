#include "client/data/schema/schema.h"

#include "client/data/db/dialect.h"
#include "client/data/db/transaction.h"
#include "client/data/schema/schemascript.h"
#include "client/data/schema/upgrade.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The column types of the data model as named types, for statements written by hand
// against the database. "Date" would resolve to the built-in date type unless quoted.
// The tables themselves use the base types: the driver reports a domain column's type
// as unknown when it describes a table.
QStringList domainStatements(const QSqlDatabase &db)
{
    using Dialect::ColumnType;
    const QList<QPair<QString, ColumnType>> domains = {
        {u"PriKey"_s, ColumnType::PriKey},   {u"Amount"_s, ColumnType::Amount},
        {u"MoneyType"_s, ColumnType::MoneyType}, {u"\"Date\""_s, ColumnType::Date},
        {u"DicType"_s, ColumnType::DicType}, {u"Remark"_s, ColumnType::Remark},
    };
    QStringList statements;
    for (const auto &[name, type] : domains)
        statements << u"Create Domain "_s + name + u" As "_s + Dialect::typeName(db, type);
    return statements;
}

} // namespace

void createBaseSchema(const QSqlDatabase &db)
{
    Transaction tx(db);
    if (Dialect::isPostgres(db))
        SchemaScript::run(db, domainStatements(db));
    SchemaScript::run(db, SchemaScript::statements(db, u"base.sql"_s));
    tx.commit();
}

void insertInitialRows(const QSqlDatabase &db)
{
    Transaction tx(db);
    SchemaScript::run(db, SchemaScript::statements(db, u"initialrows.sql"_s));
    tx.commit();
}

void createFullDatabase(const QSqlDatabase &db)
{
    {
        Transaction tx(db);
        createBaseSchema(db);
        insertInitialRows(db);
        tx.commit();
    }
    UpgradeDatabase(db);
}
