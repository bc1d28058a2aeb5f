#include "client/data/schema/upgrade.h"

#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/schema/accountbalances.h"
#include "client/data/schema/schemascript.h"
#include "client/data/settings/startupsettings.h"
#include "client/data/settings/upgradelog.h"
#include "client/data/text/pinyin.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace {

// Session lock on PostgreSQL, taken before the first step and released after the last
// (also when a step fails). SQLite needs none: every step runs in an immediate
// transaction, which already keeps a second writer out.
class UpgradeLock
{
public:
    explicit UpgradeLock(const QSqlDatabase &db)
        : m_db(db), m_held(Dialect::isPostgres(db))
    {
        if (m_held)
            runBound(m_db, u"Select pg_advisory_lock(%1)"_s.arg(Key));
    }
    ~UpgradeLock()
    {
        if (m_held) {
            QSqlQuery unlock(m_db);
            unlock.exec(u"Select pg_advisory_unlock(%1)"_s.arg(Key));
        }
    }
    UpgradeLock(const UpgradeLock &) = delete;
    UpgradeLock &operator=(const UpgradeLock &) = delete;

private:
    static constexpr qint64 Key = 0x50656c6461; // shared by every client of the database
    QSqlDatabase m_db;
    bool m_held;
};

QString firstWord(const QString &definition)
{
    return definition.trimmed().section(u' ', 0, 0);
}

// Adds the columns (written "Name $Type ...") the table lacks; true when any was added.
bool addMissingColumns(const QSqlDatabase &db, const QString &table, const QStringList &definitions)
{
    QStringList missing;
    for (const QString &definition : definitions) {
        if (!Dialect::hasColumn(db, table, firstWord(definition)))
            missing << SchemaScript::expand(db, definition);
    }
    SchemaScript::run(db, Dialect::addColumnStatements(table, missing));
    return !missing.isEmpty();
}

void createTableIfMissing(const QSqlDatabase &db, const QString &file, const QString &table)
{
    if (!Dialect::hasTable(db, table))
        SchemaScript::run(db, SchemaScript::tableStatements(db, file, table));
}

void logOnce(const QSqlDatabase &db, const QString &code, const QString &title)
{
    if (!IsUpgradeLogged(db, code))
        WriteUpgradeLog(db, code, title);
}

// --- the steps -------------------------------------------------------------------------

void addShipmentCarriage(const QSqlDatabase &db)
{
    addMissingColumns(db, u"ShipmentBill"_s, {u"Carriage $MoneyType null"_s});
}

void recomputeAccountBalancesOnce(const QSqlDatabase &db)
{
    if (IsUpgradeLogged(db, u"2009112501"_s))
        return;
    recomputeAllAccountBalances(db);
    WriteUpgradeLog(db, u"2009112501"_s, u"重新计算帐户余额"_s);
}

void addRightOrder(const QSqlDatabase &db)
{
    if (addMissingColumns(db, u"SysRight"_s, {u"OrderNo integer"_s}))
        runBound(db, u"Update SysRight Set OrderNo = RightID"_s);
}

void addRoleRightFlags(const QSqlDatabase &db)
{
    if (Dialect::hasColumn(db, u"RoleRight"_s, u"ViewRight"_s))
        return;
    addMissingColumns(db, u"RoleRight"_s, {u"ViewRight integer"_s, u"EditRight integer"_s, u"ViewPriceRight integer"_s});
    runBound(db, u"Update RoleRight Set ViewRight = 1, EditRight = 1, ViewPriceRight = 0"_s);
}

bool moveDetailKeyIsGenerated(const QSqlDatabase &db)
{
    if (Dialect::isPostgres(db)) {
        return queryScalar(db, uR"(Select Count(*) From information_schema.columns
                                    Where table_schema = current_schema() And table_name = 'goodsmovedetail'
                                      And column_name = 'movedetailid'
                                      And (is_identity = 'YES' Or column_default Like 'nextval%'))"_s).toInt() > 0;
    }
    // SQLite: only an "INTEGER PRIMARY KEY" column is generated.
    QSqlQuery info = runForward(db, u"Pragma table_info(GoodsMoveDetail)"_s);
    while (info.next()) {
        if (info.value(u"name"_s).toString().compare(u"MoveDetailID"_s, Qt::CaseInsensitive) == 0)
            return info.value(u"pk"_s).toInt() == 1 && info.value(u"type"_s).toString().compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
    }
    return false;
}

// An older GoodsMoveDetail whose key was not generated: recreate it with a generated key
// and carry the existing lines over (ids kept), rather than dropping them.
void rebuildGoodsMoveDetail(const QSqlDatabase &db)
{
    const QStringList create = SchemaScript::tableStatements(db, u"base.sql"_s, u"GoodsMoveDetail"_s);
    static const QRegularExpression indexName(u"^Create\\s+Index\\s+(\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : create) {
        const QRegularExpressionMatch m = indexName.match(statement);
        if (m.hasMatch())
            runBound(db, u"Drop Index If Exists "_s + m.captured(1));
    }
    runBound(db, u"Alter Table GoodsMoveDetail Rename To GoodsMoveDetailOld"_s);
    // PostgreSQL keeps the old key's constraint name, which the new table needs.
    if (Dialect::isPostgres(db))
        runBound(db, u"Alter Table GoodsMoveDetailOld Drop Constraint If Exists goodsmovedetail_pkey"_s);
    SchemaScript::run(db, create);

    const QSqlRecord oldColumns = db.record(Dialect::isPostgres(db) ? u"goodsmovedetailold"_s : u"GoodsMoveDetailOld"_s);
    const QSqlRecord newColumns = db.record(Dialect::isPostgres(db) ? u"goodsmovedetail"_s : u"GoodsMoveDetail"_s);
    QStringList shared;
    for (int i = 0; i < newColumns.count(); ++i) {
        if (Dialect::recordHasColumn(oldColumns, newColumns.fieldName(i)))
            shared << newColumns.fieldName(i);
    }
    const bool keepsIds = shared.contains(u"MoveDetailID"_s, Qt::CaseInsensitive);
    QStringList withoutId = shared;
    withoutId.removeIf([](const QString &c) { return c.compare(u"MoveDetailID"_s, Qt::CaseInsensitive) == 0; });
    if (keepsIds) {
        runBound(db, u"Insert Into GoodsMoveDetail (%1) Select %1 From GoodsMoveDetailOld Where MoveDetailID Is Not Null Order By MoveDetailID"_s
                         .arg(shared.join(u", "_s)));
        if (Dialect::isPostgres(db))
            runBound(db, u"Select setval(pg_get_serial_sequence('goodsmovedetail', 'movedetailid'), Max(MoveDetailID)) From GoodsMoveDetail Having Count(*) > 0"_s);
    }
    if (!withoutId.isEmpty()) {
        runBound(db, u"Insert Into GoodsMoveDetail (%1) Select %1 From GoodsMoveDetailOld%2"_s
                         .arg(withoutId.join(u", "_s), keepsIds ? u" Where MoveDetailID Is Null"_s : QString()));
    }
    runBound(db, u"Drop Table GoodsMoveDetailOld"_s);
}

void makeMoveDetailKeyGenerated(const QSqlDatabase &db)
{
    if (IsUpgradeLogged(db, u"2010032201"_s))
        return;
    if (!Dialect::hasTable(db, u"GoodsMoveDetail"_s))
        SchemaScript::run(db, SchemaScript::tableStatements(db, u"base.sql"_s, u"GoodsMoveDetail"_s));
    else if (!moveDetailKeyIsGenerated(db))
        rebuildGoodsMoveDetail(db);
    WriteUpgradeLog(db, u"2010032201"_s, u"改为自增字段"_s);
}

void addFormulaTables(const QSqlDatabase &db)
{
    createTableIfMissing(db, u"upgrade.sql"_s, u"ProduceFormula"_s);
    createTableIfMissing(db, u"upgrade.sql"_s, u"ProduceFormulaDetail"_s);
    addMissingColumns(db, u"StockDetail"_s, {u"IsPrint integer"_s});
    addMissingColumns(db, u"ShipmentDetail"_s, {u"IsPrint integer"_s});
}

void addFormulaRight(const QSqlDatabase &db)
{
    if (queryScalar(db, u"Select Count(*) From SysRight Where RightID = 34"_s).toInt() == 0)
        runBound(db, u"Insert Into SysRight (RightID, RightName, OrderNo) Values (34, '生产配方管理', 7)"_s);
}

void addSysConfig(const QSqlDatabase &db)
{
    createTableIfMissing(db, u"upgrade.sql"_s, u"SysConfig"_s);
}

void fillGoodsSearchCodesOnce(const QSqlDatabase &db)
{
    if (IsUpgradeLogged(db, u"2010090501"_s))
        return;
    QList<QPair<int, QString>> codes;
    QSqlQuery goods = runForward(db, u"Select GoodsID, GoodsName From GoodsInfo Where PY Is Null"_s);
    while (goods.next()) // PY holds 20 characters; a long name keeps its first 20 initials.
        codes.append({goods.value(0).toInt(), PinyinInitials(goods.value(1).toString()).left(20)});
    goods.finish();
    for (const auto &[goodsId, code] : std::as_const(codes))
        runBound(db, u"Update GoodsInfo Set PY = :py Where GoodsID = :id"_s, {{u":py"_s, code}, {u":id"_s, goodsId}});
    WriteUpgradeLog(db, u"2010090501"_s, u"更新拼音缩写"_s);
}

void addSysParam(const QSqlDatabase &db)
{
    createTableIfMissing(db, u"upgrade.sql"_s, u"SysParam"_s);
}

void makeSubUnitRateFloatOnce(const QSqlDatabase &db)
{
    if (IsUpgradeLogged(db, u"2014071701"_s))
        return;
    // SQLite keeps any number in any column; only PostgreSQL needs the new type.
    if (Dialect::isPostgres(db))
        runBound(db, u"Alter Table GoodsInfo Alter Column SubUnitRate Type "_s + Dialect::typeName(db, Dialect::ColumnType::Amount));
    WriteUpgradeLog(db, u"2014071701"_s, u"更改子单位换算比例数据类型"_s);
}

void addUpdateLog(const QSqlDatabase &db)
{
    // The table is looked for as well as the log row, so neither can be made twice.
    createTableIfMissing(db, u"upgrade.sql"_s, u"UpdateLog"_s);
    logOnce(db, u"2010100601"_s, u"增加操作日志表"_s);
}

void addShipmentPrintColumns(const QSqlDatabase &db)
{
    addMissingColumns(db, u"ShipmentDetail"_s, {u"PrintPrice $Amount"_s, u"PrintAmount $Amount"_s,
                                                u"PrintUnit varchar(50)"_s, u"PrintSpec varchar(50)"_s});
}

void addShipmentCharges(const QSqlDatabase &db)
{
    addMissingColumns(db, u"ShipmentBill"_s, {u"OtherCharge $Amount"_s, u"Freight $Amount"_s});
}

void addStockBillCharges(const QSqlDatabase &db)
{
    addMissingColumns(db, u"StockBill"_s, {u"OtherCharge $MoneyType null"_s, u"Carriage $MoneyType null"_s});
}

void addStockDetailSizes(const QSqlDatabase &db)
{
    addMissingColumns(db, u"StockDetail"_s, {u"Width $Amount"_s, u"Height $Amount"_s, u"Area $Amount"_s});
}

// Passwords are stored as salted hashes, longer than the 50 characters first allowed.
void widenPasswordColumn(const QSqlDatabase &db)
{
    if (!Dialect::isPostgres(db)) // SQLite does not limit text lengths
        return;
    const int width = queryScalar(db, uR"(Select character_maximum_length From information_schema.columns
                                          Where table_schema = current_schema() And table_name = 'userinfo'
                                            And column_name = 'password')"_s).toInt();
    if (width > 0 && width < 200)
        runBound(db, u"Alter Table UserInfo Alter Column PassWord Type varchar(200)"_s);
}

using Step = void (*)(const QSqlDatabase &);

void runStep(const QSqlDatabase &db, Step step)
{
    Transaction tx(db, Transaction::Lock::Immediate);
    step(db);
    tx.commit();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

void UpgradeDatabase(const QSqlDatabase &db, const std::function<void(const QString &)> &progress)
{
    if (progress)
        progress(u"正在升级数据库,请稍候..."_s + QString(10, u' '));
    {
        UpgradeLock lock(db);
        LoadGoodFieldCustom(db);
        for (Step step : {addShipmentCarriage, recomputeAccountBalancesOnce, addRightOrder, addRoleRightFlags,
                          makeMoveDetailKeyGenerated, addFormulaTables, addFormulaRight})
            runStep(db, step);
        LoadDecimalLengths(db);
        for (Step step : {addSysConfig, fillGoodsSearchCodesOnce, addSysParam, makeSubUnitRateFloatOnce, addUpdateLog,
                          addShipmentPrintColumns, addShipmentCharges, addStockBillCharges, addStockDetailSizes,
                          widenPasswordColumn})
            runStep(db, step);
    }
    if (progress)
        progress(u"数据库升级完成..."_s + QString(12, u' '));
}
