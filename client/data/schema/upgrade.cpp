#include "client/data/schema/upgrade.h"

#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/journal.h"
#include "client/data/schema/schemascript.h"
#include "client/data/settings/startupsettings.h"
#include "client/data/settings/upgradelog.h"
#include "client/data/text/pinyin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets open windows repaint between steps and while waiting; typed keys and clicks stay
// queued until the upgrade is over, so no command (a second login) starts meanwhile.
void keepWindowsPainted()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

DbError busyUpgrading(const QString &statement)
{
    return DbError(QString::fromUtf16(UpgradeBusyText), statement, DbError::Kind::LockTimeout);
}

// Session lock on PostgreSQL, taken before the first step and released after the last
// (also when a step fails). SQLite needs none: every step runs in an immediate
// transaction, which already keeps a second writer out. The lock is asked for again and
// again until the connection's lock wait is over, so the splash keeps painting.
class UpgradeLock
{
public:
    explicit UpgradeLock(const QSqlDatabase &db)
        : m_db(db), m_held(false)
    {
        if (!Dialect::isPostgres(db))
            return;
        const QString sql = u"Select pg_try_advisory_lock(%1)"_s.arg(Key);
        QElapsedTimer waited;
        waited.start();
        while (!queryScalar(m_db, sql).toBool()) {
            if (waited.elapsed() >= Database::lockWaitMs())
                throw busyUpgrading(sql);
            keepWindowsPainted();
            QThread::msleep(50);
        }
        m_held = true;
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
    static constexpr qint64 Key = UpgradeLockKey;
    QSqlDatabase m_db;
    bool m_held;
};

// What the checks ask: tables, their columns and the logged one-time steps. On PostgreSQL
// they are read in one go once the lock is held (no other client changes the schema
// meanwhile) and read again only after a step changed something; SQLite, whose steps
// hold the lock one at a time, is asked afresh, which costs little on a local file.
class SchemaState
{
public:
    explicit SchemaState(const QSqlDatabase &db) : m_db(db), m_cached(Dialect::isPostgres(db)) {}

    bool hasTable(const QString &table)
    {
        if (!m_cached)
            return Dialect::hasTable(m_db, table);
        load();
        return m_columns.contains(table.toLower());
    }
    bool hasColumn(const QString &table, const QString &column)
    {
        if (!m_cached)
            return Dialect::hasColumn(m_db, table, column);
        load();
        return m_columns.value(table.toLower()).contains(column.toLower());
    }
    bool isLogged(const QString &code)
    {
        if (!m_cached)
            return IsUpgradeLogged(m_db, code);
        load();
        return m_logged.contains(code);
    }
    void changed() { m_loaded = false; }

private:
    void load()
    {
        if (m_loaded)
            return;
        m_columns.clear();
        m_logged.clear();
        QSqlQuery columns = runForward(m_db, uR"(Select c.relname, a.attname From pg_class c
                                                   Join pg_attribute a On a.attrelid = c.oid
                                                  Where c.relnamespace = current_schema()::regnamespace
                                                    And c.relkind In ('r', 'p') And a.attnum > 0 And Not a.attisdropped)"_s);
        while (columns.next())
            m_columns[columns.value(0).toString().toLower()].insert(columns.value(1).toString().toLower());
        columns.finish();
        if (m_columns.contains(u"dbupdatelog"_s)) {
            QSqlQuery logged = runForward(m_db, u"Select LogCode From DBUpdateLog"_s);
            while (logged.next())
                m_logged.insert(logged.value(0).toString());
        }
        m_loaded = true;
    }

    QSqlDatabase m_db;
    bool m_cached;
    bool m_loaded = false;
    QHash<QString, QSet<QString>> m_columns; // lower-case table -> lower-case columns
    QSet<QString> m_logged;
};

struct Upgrade
{
    QSqlDatabase db;
    SchemaState state;

    // Runs statements that change the database; the checks read anew afterwards.
    void run(const QStringList &statements)
    {
        SchemaScript::run(db, statements);
        if (!statements.isEmpty())
            state.changed();
    }
    void run(const QString &statement, const QVariantMap &values = {})
    {
        runBound(db, statement, values);
        state.changed();
    }
    void log(const QString &code, const QString &title)
    {
        WriteUpgradeLog(db, code, title);
        state.changed();
    }
};

QString firstWord(const QString &definition)
{
    return definition.trimmed().section(u' ', 0, 0);
}

// Adds the columns (written "Name $Type ...") the table lacks; true when any was added.
bool addMissingColumns(Upgrade &u, const QString &table, const QStringList &definitions)
{
    QStringList missing;
    for (const QString &definition : definitions) {
        if (!u.state.hasColumn(table, firstWord(definition)))
            missing << SchemaScript::expand(u.db, definition);
    }
    u.run(Dialect::addColumnStatements(table, missing));
    return !missing.isEmpty();
}

void createTableIfMissing(Upgrade &u, const QString &file, const QString &table)
{
    if (!u.state.hasTable(table))
        u.run(SchemaScript::tableStatements(u.db, file, table));
}

void logOnce(Upgrade &u, const QString &code, const QString &title)
{
    if (!u.state.isLogged(code))
        u.log(code, title);
}

// --- the steps -------------------------------------------------------------------------

// Dates were once written in several text forms ("2024-03-05", "2024-03-05T00:00:00.000"),
// which SQLite compares as text: a filter from day D missed day D's rows. Every date
// column is rewritten in the one form DbDate writes; text that is no date stays as it is.
void normaliseStoredDatesOnce(Upgrade &u)
{
    if (u.state.isLogged(u"2026121401"_s))
        return;
    if (!Dialect::isPostgres(u.db)) {
        QList<QPair<QString, QString>> columns;
        for (const QString &table : Dialect::tableNames(u.db)) {
            QSqlQuery info = runForward(u.db, u"Pragma table_info("_s + table + u")"_s);
            while (info.next()) {
                const QString type = info.value(u"type"_s).toString().toLower();
                if (type == u"datetime"_s || type == u"date"_s || type == u"timestamp"_s)
                    columns.append({table, info.value(u"name"_s).toString()});
            }
        }
        for (const auto &[table, column] : std::as_const(columns))
            u.run(u"Update %1 Set %2 = strftime(:form, %2) Where typeof(%2) = 'text' And strftime(:check, %2) <> %2"_s
                      .arg(table, column),
                  {{u":form"_s, QString::fromUtf16(DbDate::SqliteFormat)}, {u":check"_s, QString::fromUtf16(DbDate::SqliteFormat)}});
    }
    u.log(u"2026121401"_s, u"统一日期格式"_s);
}

void addShipmentCarriage(Upgrade &u)
{
    addMissingColumns(u, u"ShipmentBill"_s, {u"Carriage $MoneyType null"_s});
}

void recomputeAccountBalancesOnce(Upgrade &u)
{
    if (u.state.isLogged(u"2009112501"_s))
        return;
    Finance::recalcFromOpeningDates(u.db);
    u.log(u"2009112501"_s, u"重新计算帐户余额"_s);
}

void addRightOrder(Upgrade &u)
{
    if (addMissingColumns(u, u"SysRight"_s, {u"OrderNo integer"_s}))
        u.run(u"Update SysRight Set OrderNo = RightID"_s);
}

void addRoleRightFlags(Upgrade &u)
{
    if (u.state.hasColumn(u"RoleRight"_s, u"ViewRight"_s))
        return;
    addMissingColumns(u, u"RoleRight"_s, {u"ViewRight integer"_s, u"EditRight integer"_s, u"ViewPriceRight integer"_s});
    u.run(u"Update RoleRight Set ViewRight = 1, EditRight = 1, ViewPriceRight = 0"_s);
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

// Lines of the old table that share an id cannot all keep it under a key: the first of
// each id (in the table's own order) keeps it, the others are taken out. Returns them,
// one text per line naming every value, for the log.
QStringList dropDuplicateMoveDetailIds(Upgrade &u)
{
    const bool pg = Dialect::isPostgres(u.db);
    const QString rowKey = pg ? u"ctid"_s : u"rowid"_s;
    QSqlQuery lines = runForward(u.db, uR"(Select %1 As RowKeyText, O.* From GoodsMoveDetailOld O
                                            Where MoveDetailID In (Select MoveDetailID From GoodsMoveDetailOld
                                                                    Group By MoveDetailID Having Count(*) > 1)
                                            Order By MoveDetailID, %2)"_s
                                          .arg(pg ? u"ctid::text"_s : u"rowid"_s, rowKey));
    QStringList dropped;
    QStringList keys;
    QVariant lastId;
    while (lines.next()) {
        const QSqlRecord record = lines.record();
        const QVariant id = lines.value(u"MoveDetailID"_s);
        if (id != lastId) {
            lastId = id;
            continue;
        }
        QStringList values;
        for (int i = 1; i < record.count(); ++i)
            values << record.fieldName(i) + u'=' + (lines.isNull(i) ? u"null"_s : lines.value(i).toString());
        dropped << values.join(u", "_s);
        keys << lines.value(0).toString();
    }
    lines.finish();
    const QString remove = pg ? u"Delete From GoodsMoveDetailOld Where ctid = Cast(:row As tid)"_s
                              : u"Delete From GoodsMoveDetailOld Where rowid = :row"_s;
    for (const QString &key : std::as_const(keys))
        u.run(remove, {{u":row"_s, key}});
    return dropped;
}

// An older GoodsMoveDetail whose key was not generated: recreate it with a generated key
// and carry the existing lines over (ids kept), rather than dropping them. Returns the
// lines left out for a duplicate id.
QStringList rebuildGoodsMoveDetail(Upgrade &u)
{
    const QSqlDatabase &db = u.db;
    const bool pg = Dialect::isPostgres(db);
    const QStringList create = SchemaScript::tableStatements(db, u"base.sql"_s, u"GoodsMoveDetail"_s);
    static const QRegularExpression indexName(u"^Create\\s+Index\\s+(\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : create) {
        const QRegularExpressionMatch m = indexName.match(statement);
        if (m.hasMatch())
            u.run(u"Drop Index If Exists "_s + m.captured(1));
    }
    u.run(u"Alter Table GoodsMoveDetail Rename To GoodsMoveDetailOld"_s);
    // PostgreSQL keeps the old key's constraint name, which the new table needs.
    if (pg)
        u.run(u"Alter Table GoodsMoveDetailOld Drop Constraint If Exists goodsmovedetail_pkey"_s);
    u.run(create);

    const QSqlRecord oldColumns = db.record(pg ? u"goodsmovedetailold"_s : u"GoodsMoveDetailOld"_s);
    const QSqlRecord newColumns = db.record(pg ? u"goodsmovedetail"_s : u"GoodsMoveDetail"_s);
    QStringList shared;
    for (int i = 0; i < newColumns.count(); ++i) {
        if (Dialect::recordHasColumn(oldColumns, newColumns.fieldName(i)))
            shared << newColumns.fieldName(i);
    }
    const bool keepsIds = shared.contains(u"MoveDetailID"_s, Qt::CaseInsensitive);
    const QStringList dropped = keepsIds ? dropDuplicateMoveDetailIds(u) : QStringList();
    QStringList withoutId = shared;
    withoutId.removeIf([](const QString &c) { return c.compare(u"MoveDetailID"_s, Qt::CaseInsensitive) == 0; });
    if (keepsIds) {
        u.run(u"Insert Into GoodsMoveDetail (%1) Select %1 From GoodsMoveDetailOld Where MoveDetailID Is Not Null Order By MoveDetailID"_s
                  .arg(shared.join(u", "_s)));
        // Lines without an id come next and must not be given one already taken.
        if (pg)
            u.run(u"Select setval(pg_get_serial_sequence('goodsmovedetail', 'movedetailid'), Max(MoveDetailID)) From GoodsMoveDetail Having Count(*) > 0"_s);
    }
    if (!withoutId.isEmpty()) {
        u.run(u"Insert Into GoodsMoveDetail (%1) Select %1 From GoodsMoveDetailOld%2"_s
                  .arg(withoutId.join(u", "_s), keepsIds ? u" Where MoveDetailID Is Null"_s : QString()));
    }
    u.run(u"Drop Table GoodsMoveDetailOld"_s);
    return dropped;
}

void makeMoveDetailKeyGenerated(Upgrade &u)
{
    if (u.state.isLogged(u"2010032201"_s))
        return;
    QStringList dropped;
    if (!u.state.hasTable(u"GoodsMoveDetail"_s))
        u.run(SchemaScript::tableStatements(u.db, u"base.sql"_s, u"GoodsMoveDetail"_s));
    else if (!moveDetailKeyIsGenerated(u.db))
        dropped = rebuildGoodsMoveDetail(u);
    u.log(u"2010032201"_s, u"改为自增字段"_s);
    if (dropped.isEmpty())
        return;
    // Every line left out goes to the program's log in full; the step's row says how many.
    for (const QString &line : std::as_const(dropped))
        qWarning("GoodsMoveDetail line left out for a duplicate id: %s", qUtf8Printable(line));
    u.run(u"Update DBUpdateLog Set Remark = :remark Where LogCode = '2010032201'"_s,
          {{u":remark"_s, (u"重复编号的明细未保留 %1 行: "_s.arg(dropped.size()) + dropped.join(u"; "_s)).left(255)}});
}

void addFormulaTables(Upgrade &u)
{
    createTableIfMissing(u, u"upgrade.sql"_s, u"ProduceFormula"_s);
    createTableIfMissing(u, u"upgrade.sql"_s, u"ProduceFormulaDetail"_s);
    addMissingColumns(u, u"StockDetail"_s, {u"IsPrint integer"_s});
    addMissingColumns(u, u"ShipmentDetail"_s, {u"IsPrint integer"_s});
}

void addFormulaRight(Upgrade &u)
{
    if (queryScalar(u.db, u"Select Count(*) From SysRight Where RightID = 34"_s).toInt() == 0)
        u.run(u"Insert Into SysRight (RightID, RightName, OrderNo) Values (34, '生产配方管理', 7)"_s);
}

void addSysConfig(Upgrade &u)
{
    createTableIfMissing(u, u"upgrade.sql"_s, u"SysConfig"_s);
}

void fillGoodsSearchCodesOnce(Upgrade &u)
{
    if (u.state.isLogged(u"2010090501"_s))
        return;
    QList<QPair<int, QString>> codes;
    QSqlQuery goods = runForward(u.db, u"Select GoodsID, GoodsName From GoodsInfo Where PY Is Null"_s);
    while (goods.next()) // PY holds 20 characters; a long name keeps its first 20 initials.
        codes.append({goods.value(0).toInt(), PinyinInitials(goods.value(1).toString()).left(20)});
    goods.finish();
    for (const auto &[goodsId, code] : std::as_const(codes))
        u.run(u"Update GoodsInfo Set PY = :py Where GoodsID = :id"_s, {{u":py"_s, code}, {u":id"_s, goodsId}});
    u.log(u"2010090501"_s, u"更新拼音缩写"_s);
}

void addSysParam(Upgrade &u)
{
    createTableIfMissing(u, u"upgrade.sql"_s, u"SysParam"_s);
}

void makeSubUnitRateFloatOnce(Upgrade &u)
{
    if (u.state.isLogged(u"2014071701"_s))
        return;
    // SQLite keeps any number in any column; only PostgreSQL needs the new type.
    if (Dialect::isPostgres(u.db))
        u.run(u"Alter Table GoodsInfo Alter Column SubUnitRate Type "_s + Dialect::typeName(u.db, Dialect::ColumnType::Amount));
    u.log(u"2014071701"_s, u"更改子单位换算比例数据类型"_s);
}

void addUpdateLog(Upgrade &u)
{
    // The table is looked for as well as the log row, so neither can be made twice.
    createTableIfMissing(u, u"upgrade.sql"_s, u"UpdateLog"_s);
    logOnce(u, u"2010100601"_s, u"增加操作日志表"_s);
}

void addShipmentPrintColumns(Upgrade &u)
{
    addMissingColumns(u, u"ShipmentDetail"_s, {u"PrintPrice $Amount"_s, u"PrintAmount $Amount"_s,
                                               u"PrintUnit varchar(50)"_s, u"PrintSpec varchar(50)"_s});
}

void addShipmentCharges(Upgrade &u)
{
    addMissingColumns(u, u"ShipmentBill"_s, {u"OtherCharge $Amount"_s, u"Freight $Amount"_s});
}

void addStockBillCharges(Upgrade &u)
{
    addMissingColumns(u, u"StockBill"_s, {u"OtherCharge $MoneyType null"_s, u"Carriage $MoneyType null"_s});
}

void addStockDetailSizes(Upgrade &u)
{
    addMissingColumns(u, u"StockDetail"_s, {u"Width $Amount"_s, u"Height $Amount"_s, u"Area $Amount"_s});
}

// Passwords are stored as salted hashes, longer than the 50 characters first allowed.
void widenPasswordColumn(Upgrade &u)
{
    if (!Dialect::isPostgres(u.db)) // SQLite does not limit text lengths
        return;
    const int width = queryScalar(u.db, uR"(Select character_maximum_length From information_schema.columns
                                            Where table_schema = current_schema() And table_name = 'userinfo'
                                              And column_name = 'password')"_s).toInt();
    if (width > 0 && width < 200)
        u.run(u"Alter Table UserInfo Alter Column PassWord Type varchar(200)"_s);
}

bool hasIndex(const QSqlDatabase &db, const QString &name)
{
    if (Dialect::isPostgres(db))
        return queryScalar(db, u"Select Count(*) From pg_indexes Where schemaname = current_schema() And indexname = :n"_s,
                           {{u":n"_s, name.toLower()}}).toInt() > 0;
    return queryScalar(db, u"Select Count(*) From sqlite_master Where type = 'index' And name = :n"_s,
                       {{u":n"_s, name}}).toInt() > 0;
}

// Bill numbers are unique: the saving transaction relies on the index to refuse a number
// another client took a moment ago. A database that already holds the same number twice
// keeps its plain index (the numbers were printed on paper and stay as they are); the
// step tries again at the next start.
void makeBillCodesUnique(Upgrade &u)
{
    struct CodeIndex { const char16_t *table; const char16_t *column; const char16_t *unique; const char16_t *plain; };
    static const CodeIndex indexes[] = {
        {u"StockBill", u"StockBillCode", u"UX_StockBill_Code", u"IX_StockBill_Code"},
        {u"ShipmentBill", u"ShipmentBillCode", u"UX_ShipmentBill_Code", u"IX_ShipmentBill_Code"},
        {u"GoodsMove", u"MoveCode", u"UX_GoodsMove_Code", nullptr},
        {u"StockCheck", u"CheckCode", u"UX_StockCheck_Code", nullptr},
    };
    for (const CodeIndex &index : indexes) {
        const QString table = QString::fromUtf16(index.table);
        const QString column = QString::fromUtf16(index.column);
        const QString unique = QString::fromUtf16(index.unique);
        if (!u.state.hasTable(table) || hasIndex(u.db, unique))
            continue;
        const QString duplicates = u"Select Count(*) From (Select %1 From %2 Where %1 Is Not Null Group By %1 Having Count(*) > 1) D"_s
                                       .arg(column, table);
        if (queryScalar(u.db, duplicates).toInt() > 0)
            continue;
        if (index.plain)
            u.run(u"Drop Index If Exists "_s + QString::fromUtf16(index.plain));
        u.run(u"Create Unique Index %1 On %2 (%3)"_s.arg(unique, table, column));
    }
}

// Ids, names and sources that later texts outgrow; PostgreSQL refuses what does not fit
// (SQLite keeps any length in any column).
void widenLaterColumns(Upgrade &u)
{
    if (!Dialect::isPostgres(u.db))
        return;
    struct Wider { const char16_t *table; const char16_t *column; int width; }; // width 0: int
    static const Wider columns[] = {
        {u"balance", u"prikey", 0},           {u"stockbill", u"shipmentbillid", 0},
        {u"shipmentbill", u"stockbillid", 0}, {u"scorehistory", u"source", 150},
        {u"shipmentbill", u"makebillman", 50}, {u"shipmentbill", u"manager", 50},
        {u"goodsmove", u"manager", 50},       {u"stockcheck", u"manager", 50},
        {u"payreg", u"receiveman", 50},       {u"receivereg", u"payman", 50},
    };
    QSqlQuery current = runForward(u.db, uR"(Select table_name, column_name, data_type, character_maximum_length
                                               From information_schema.columns Where table_schema = current_schema())"_s);
    QHash<QString, QPair<QString, int>> types; // "table.column" -> type, width
    while (current.next())
        types.insert(current.value(0).toString() + u'.' + current.value(1).toString(),
                     {current.value(2).toString(), current.value(3).toInt()});
    current.finish();
    for (const Wider &wider : columns) {
        const QString table = QString::fromUtf16(wider.table);
        const QString column = QString::fromUtf16(wider.column);
        const auto found = types.constFind(table + u'.' + column);
        if (found == types.cend())
            continue;
        if (wider.width == 0 && found->first == u"smallint"_s)
            u.run(u"Alter Table %1 Alter Column %2 Type integer"_s.arg(table, column));
        else if (wider.width > 0 && found->second > 0 && found->second < wider.width)
            u.run(u"Alter Table %1 Alter Column %2 Type varchar(%3)"_s.arg(table, column).arg(wider.width));
    }
}

// The categories the money routines book into by name. A database that lacks one would
// book its entries under no category, and the opening-amount update would touch them all.
void seedSystemCategories(Upgrade &u)
{
    struct Category { const char16_t *name; int type; const char16_t *remark; int isStat; };
    static const Category categories[] = {
        {u"初始余额", 1, u"新建帐户的初始余额", 0}, {u"资金转入", 1, u"帐户转帐转入", 0},
        {u"销售回款", 1, u"销售出库收款及收款登记", 1}, {u"资金转出", 2, u"帐户转帐转出", 0},
        {u"采购付款", 2, u"采购入库付款及付款登记", 1}};
    for (const Category &c : categories) {
        const QString name = QString::fromUtf16(c.name);
        if (queryScalar(u.db, u"Select Count(*) From BalanceType Where BalanceTypeName = :n"_s, {{u":n"_s, name}}).toInt() > 0)
            continue;
        u.run(u"Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) "
              "Values (:n, :t, 0, :r, :s, 1, 0)"_s,
              {{u":n"_s, name}, {u":t"_s, c.type}, {u":r"_s, QString::fromUtf16(c.remark)}, {u":s"_s, c.isStat}});
        u.run(u"Update BalanceType Set SortNum = BalanceTypeID Where SortNum Is Null"_s);
    }
}

// One member per customer, kept by the database as well as by the member dialog. A
// database that already holds two members of one customer keeps them (and the plain
// index) until they are merged by hand: the upgrade deletes no member.
void makeMemberPerCustomerUnique(Upgrade &u)
{
    if (queryScalar(u.db, u"Select Count(*) From (Select CustomerID From MemberInfo Where CustomerID Is Not Null "
                          "Group By CustomerID Having Count(*) > 1) A"_s).toInt() > 0)
        return;
    if (Dialect::isPostgres(u.db)
            ? queryScalar(u.db, u"Select Count(*) From pg_indexes Where schemaname = current_schema() "
                                "And indexname = 'ux_memberinfo_customer'"_s).toInt() > 0
            : queryScalar(u.db, u"Select Count(*) From sqlite_master Where type = 'index' "
                                "And name = 'UX_MemberInfo_Customer'"_s).toInt() > 0)
        return;
    u.run(u"Create Unique Index UX_MemberInfo_Customer On MemberInfo (CustomerID)"_s);
}

// What each goods and storage has received, kept by the stock-in postings so they need not
// sum the whole history, and the indexes that let a posting read only the batches it
// needs. A totals row covers the batches up to LastDetailID; newer rows are added when it
// is next read. Removing a batch or changing what it received drops the pair's row (it is
// summed afresh when next needed), whoever does it.
void addLedgerReceivedTotals(Upgrade &u)
{
    // The table, its indexes and triggers come in one step (one transaction): a database
    // that has the table has them all, and start-up locks nothing.
    if (u.state.hasTable(u"GoodsStockReceived"_s))
        return;
    u.run(u"Create Table GoodsStockReceived (GoodsID int not null, StorageID int not null, "
          "LastDetailID int not null, Quantity varchar(60) not null, Value varchar(60) not null, "
          "HasValue smallint not null)"_s);
    u.run(u"Create Unique Index IX_GoodsStockReceived_Pair On GoodsStockReceived (GoodsID, StorageID)"_s);
    u.run(u"Create Index IX_GoodsStockDetail_PairKey On GoodsStockDetail (GoodsID, StorageID, DetailID)"_s);
    u.run(u"Create Index IX_GoodsStockDetail_Open On GoodsStockDetail (GoodsID, StorageID, DetailID) "
          "Where RetainAmount<>0"_s);
    if (Dialect::isPostgres(u.db)) {
        u.run(u"Create Or Replace Function GoodsStockReceivedStale() Returns trigger As '"
              "Begin Delete From GoodsStockReceived Where GoodsID=OLD.GoodsID And StorageID=OLD.StorageID; "
              "If TG_OP=''UPDATE'' Then "
              "Delete From GoodsStockReceived Where GoodsID=NEW.GoodsID And StorageID=NEW.StorageID; End If; "
              "Return Null; End' Language plpgsql"_s);
        u.run(u"Create Trigger TR_GoodsStockDetail_Removed After Delete Or Update Of GoodsID, StorageID, Amount, Price "
              "On GoodsStockDetail For Each Row Execute Function GoodsStockReceivedStale()"_s);
    } else {
        u.run(u"Create Trigger TR_GoodsStockDetail_Removed After Delete On GoodsStockDetail Begin "
              "Delete From GoodsStockReceived Where GoodsID=old.GoodsID And StorageID=old.StorageID; End"_s);
        u.run(u"Create Trigger TR_GoodsStockDetail_Changed After Update Of GoodsID, StorageID, Amount, Price "
              "On GoodsStockDetail Begin "
              "Delete From GoodsStockReceived Where GoodsID=old.GoodsID And StorageID=old.StorageID; "
              "Delete From GoodsStockReceived Where GoodsID=new.GoodsID And StorageID=new.StorageID; End"_s);
    }
}

// The stock views group the batch ledger per goods within one storage, or per goods over
// all storages: an index for each way, so neither reads the whole ledger in key order.
void addStockViewIndexes(Upgrade &u)
{
    if (!hasIndex(u.db, u"IX_GoodsStockDetail_Goods"_s))
        u.run(u"Create Index IX_GoodsStockDetail_Goods On GoodsStockDetail (GoodsID, StorageID)"_s);
    if (!hasIndex(u.db, u"IX_GoodsStockDetail_Storage"_s))
        u.run(u"Create Index IX_GoodsStockDetail_Storage On GoodsStockDetail (StorageID, GoodsID)"_s);
}

// The reports read the posted bills of one kind within a period: an index that leads
// with kind, posted flag and date lets them skip every other bill.
void addReportIndexes(Upgrade &u)
{
    if (!hasIndex(u.db, u"IX_ShipmentBill_Kind"_s))
        u.run(u"Create Index IX_ShipmentBill_Kind On ShipmentBill (ShipmentTypeID, IsSent, ShipmentDate)"_s);
    if (!hasIndex(u.db, u"IX_StockBill_Kind"_s))
        u.run(u"Create Index IX_StockBill_Kind On StockBill (StockTypeID, IsSent, StockDate)"_s);
}

using Step = void (*)(Upgrade &);

void runStep(Upgrade &u, Step step)
{
    Transaction tx(u.db, Transaction::Lock::Immediate);
    step(u);
    tx.commit();
    keepWindowsPainted();
}

} // namespace

void UpgradeDatabase(const QSqlDatabase &db, const std::function<void(const QString &)> &progress)
{
    if (progress)
        progress(u"正在升级数据库,请稍候..."_s + QString(10, u' '));
    try {
        UpgradeLock lock(db);
        Upgrade upgrade{db, SchemaState(db)};
        if (!upgrade.state.hasTable(u"DBUpdateLog"_s))
            throw DbError(u"数据库中没有本系统的数据表，请先建立数据库 (pelda-admin init-db)"_s);
        LoadGoodFieldCustom(db);
        for (Step step : {normaliseStoredDatesOnce, addShipmentCarriage, seedSystemCategories, recomputeAccountBalancesOnce, addRightOrder, addRoleRightFlags,
                          makeMoveDetailKeyGenerated, addFormulaTables, addFormulaRight})
            runStep(upgrade, step);
        LoadDecimalLengths(db);
        for (Step step : {addSysConfig, fillGoodsSearchCodesOnce, addSysParam, makeSubUnitRateFloatOnce, addUpdateLog,
                          addShipmentPrintColumns, addShipmentCharges, addStockBillCharges, addStockDetailSizes,
                          widenPasswordColumn, makeBillCodesUnique, widenLaterColumns, makeMemberPerCustomerUnique,
                          addLedgerReceivedTotals, addStockViewIndexes, addReportIndexes})
            runStep(upgrade, step);
    } catch (const DbError &error) {
        // On SQLite a step waits for the write lock of another client that is upgrading
        // (or writing) at the same moment; say so in the same words as on PostgreSQL.
        if (error.isLockTimeout())
            throw busyUpgrading(error.statement());
        throw;
    }
    if (progress)
        progress(u"数据库升级完成..."_s + QString(12, u' '));
}
