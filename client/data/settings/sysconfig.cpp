/*
 * Reads and writes single values in SysConfig, keyed by group and item, and SysParam, keyed by
 * name. ReadSysConfig and ReadSysParam also write: they insert a missing key in the same
 * transaction as the lookup, so a later read finds the row.
 */
#include "client/data/settings/sysconfig.h"

#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const auto SelectConfig = u"Select ItemValue From SysConfig Where GroupName = :group And ItemName = :item"_s;
const auto InsertConfig = u"Insert Into SysConfig (ItemValue, GroupName, ItemName) Values (:value, :group, :item)"_s;
const auto UpdateConfig = u"Update SysConfig Set ItemValue = :value Where GroupName = :group And ItemName = :item"_s;
const auto SelectParam = u"Select ParamValue From SysParam Where ParamName = :name"_s;
const auto InsertParam = u"Insert Into SysParam (ParamName) Values (:name)"_s;
const auto UpdateParam = u"Update SysParam Set ParamValue = :value Where ParamName = :name"_s;
} // namespace

QString ReadSysConfig(const QSqlDatabase &db, const QString &group, const QString &item, const QString &defaultValue)
{
    Transaction tx(db);
    QSqlQuery query = runForward(db, SelectConfig, {{u":group"_s, group}, {u":item"_s, item}});
    if (query.next()) {
        const QString value = query.value(0).toString();
        // Ends the open result before the commit, so no statement is still active when the
        // transaction closes.
        query.finish();
        tx.commit();
        return value;
    }
    query.finish();
    runBound(db, InsertConfig, {{u":value"_s, defaultValue}, {u":group"_s, group}, {u":item"_s, item}});
    tx.commit();
    return defaultValue;
}

void WriteSysConfig(const QSqlDatabase &db, const QString &group, const QString &item, const QString &value)
{
    const QVariantMap values{{u":value"_s, value}, {u":group"_s, group}, {u":item"_s, item}};
    Transaction tx(db);
    // No changed row means the item does not exist yet; the same three bound values then serve the
    // insert.
    if (runBound(db, UpdateConfig, values).numRowsAffected() <= 0)
        runBound(db, InsertConfig, values);
    tx.commit();
}

QString ReadSysParam(const QSqlDatabase &db, const QString &name)
{
    Transaction tx(db);
    QSqlQuery query = runForward(db, SelectParam, {{u":name"_s, name}});
    if (query.next()) {
        const QString value = query.value(0).toString();
        query.finish();
        tx.commit();
        return value;
    }
    query.finish();
    runBound(db, InsertParam, {{u":name"_s, name}});
    tx.commit();
    return {};
}

int ReadSysParamInt(const QSqlDatabase &db, const QString &name, int defaultValue)
{
    bool ok = false;
    // The ok flag decides, not the value, so a stored 0 is returned as 0 while "" and "abc" give
    // the default. Unlike in ReadSysConfig the default is not stored, though the read can still
    // add the parameter's row.
    const int value = ReadSysParam(db, name).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void WriteSysParam(const QSqlDatabase &db, const QString &name, const QString &value)
{
    runBound(db, UpdateParam, {{u":value"_s, value}, {u":name"_s, name}});
}
