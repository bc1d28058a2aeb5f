/*
 * Creates the schema in an empty database, upgrades an existing one, and fills a new one with
 * sample data. The order for a fresh database is init-db, then demo-data, and both refuse a
 * database that already holds what they would add. The sample rows are all written through
 * insertRow, whose returned ids link later rows to earlier ones, inside a single transaction
 * opened by demoData.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/schema/schema.h"
#include "client/data/schema/upgrade.h"
#include "client/data/text/pinyin.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// Results and progress go to stdout, apart from the errors that fail writes to stderr.
void say(const QString &message)
{
    QTextStream(stdout) << message << "\n";
}

int initDb(AdminContext &)
{
    const QSqlDatabase db = Database::connection();
    try {
        // One existing table is enough to refuse, so the creation never mixes with tables already
        // there.
        if (!Dialect::tableNames(db).isEmpty())
            return fail(u"the database already has tables; init-db only fills an empty database"_s);
        createFullDatabase(db);
    } catch (const DbError &error) {
        return fail(u"init-db failed: "_s + error.message());
    }
    say(u"database created"_s);
    return 0;
}

int upgrade(AdminContext &)
{
    try {
        // The callback prints each progress text as it comes, trimmed because say adds its own
        // line end.
        UpgradeDatabase(Database::connection(), [](const QString &text) { say(text.trimmed()); });
    } catch (const DbError &error) {
        // Adds the SQL statement to the message; simplified() folds its line breaks and runs of
        // spaces so the error stays on one line.
        return fail(u"upgrade failed: "_s + error.message() + u" ("_s + error.statement().simplified() + u")"_s);
    }
    return 0;
}

// --- demo data -------------------------------------------------------------------------

int insertRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariantMap &columns)
{
    QStringList names;
    QStringList placeholders;
    QVariantMap values;
    // Names and placeholders are built in the same pass, so they pair up whatever order the map
    // yields. Values are bound, but table and column names go into the SQL text as they are and
    // must be constants from this code.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        placeholders << u':' + it.key();
        values.insert(u':' + it.key(), it.value());
    }
    // For GoodsType with GoodsTypeName and SortNum this gives "Insert Into GoodsType
    // (GoodsTypeName, SortNum) Values (:GoodsTypeName, :SortNum)".
    runBound(db, u"Insert Into "_s + table + u" ("_s + names.join(u", "_s) + u") Values ("_s + placeholders.join(u", "_s) + u")"_s, values);
    // Takes the highest key as the id of the new row. That holds only while keys rise with each
    // insert and no other connection adds rows to the table in between.
    return queryScalar(db, u"Select Max("_s + keyColumn + u") From "_s + table).toInt();
}

// type and unit are names, not ids; fillDemoData looks them up in its maps. The brace lists below
// fill the members by position, so their order matters.
struct DemoGoods
{
    QString name, code, spec, model, brand, type, unit;
    double stockPrice, salePrice;
};

// Goes from base rows to the rows that refer to them: storages, units and types before goods,
// partners and the account before the bills. It catches nothing, so a DbError reaches demoData and
// undoes the lot.
void fillDemoData(const QSqlDatabase &db, const AdminContext &context)
{
    const QVariant today = DbDate::value(context.today);
    // Keyed by storage name, as the bills below ask for their storage by name.
    QHash<QString, int> storages;
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{u"01"_s, u"总仓库"_s}, {u"02"_s, u"门市部仓库"_s}, {u"03"_s, u"原料仓库"_s}})
        storages.insert(name, insertRow(db, u"StorageInfo"_s, u"StorageID"_s, {{u"StorageCode"_s, code}, {u"StorageName"_s, name}, {u"Remark"_s, QString()}}));
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{u"D01"_s, u"采购部"_s}, {u"D02"_s, u"销售部"_s}, {u"D03"_s, u"生产车间"_s}, {u"D04"_s, u"财务部"_s}})
        insertRow(db, u"DeptInfo"_s, u"DeptID"_s, {{u"DeptCode"_s, code}, {u"DeptName"_s, name}, {u"MnemonicCode"_s, PinyinInitials(name)}});

    QHash<QString, int> units;
    for (const QString &name : {u"个"_s, u"箱"_s, u"包"_s, u"台"_s, u"支"_s})
        units.insert(name, insertRow(db, u"GoodsUnit"_s, u"GoodsUnitID"_s, {{u"GoodsUnitName"_s, name}}));

    QHash<QString, int> types;
    // The parent type is inserted first because two of the types below need its id. It stays out
    // of the map, so goods can only name the other three. A parent id of 0 marks a type at the top
    // level.
    const int office = insertRow(db, u"GoodsType"_s, u"GoodsTypeID"_s, {{u"GoodsTypeName"_s, u"办公用品"_s}, {u"ParentGoodsTypeID"_s, 0}, {u"SortNum"_s, 1}});
    types.insert(u"纸张"_s, insertRow(db, u"GoodsType"_s, u"GoodsTypeID"_s, {{u"GoodsTypeName"_s, u"纸张"_s}, {u"ParentGoodsTypeID"_s, office}, {u"SortNum"_s, 2}}));
    types.insert(u"文具"_s, insertRow(db, u"GoodsType"_s, u"GoodsTypeID"_s, {{u"GoodsTypeName"_s, u"文具"_s}, {u"ParentGoodsTypeID"_s, office}, {u"SortNum"_s, 3}}));
    types.insert(u"电子产品"_s, insertRow(db, u"GoodsType"_s, u"GoodsTypeID"_s, {{u"GoodsTypeName"_s, u"电子产品"_s}, {u"ParentGoodsTypeID"_s, 0}, {u"SortNum"_s, 4}}));

    struct Party { QString name, man, phone, address; int kind; };
    const QList<Party> parties = {
        {u"华东纸业有限公司"_s, u"王建国"_s, u"021-58861234"_s, u"上海市浦东新区张江路88号"_s, 1},
        {u"晨光文具批发部"_s, u"李晓梅"_s, u"0571-86543210"_s, u"杭州市西湖区文三路120号"_s, 1},
        {u"深圳宏达电子有限公司"_s, u"陈志强"_s, u"0755-83214567"_s, u"深圳市南山区科技园南区"_s, 1},
        {u"北京远航贸易有限公司"_s, u"赵丽"_s, u"010-62345678"_s, u"北京市海淀区中关村大街27号"_s, 2},
        {u"南京新华书店"_s, u"周明"_s, u"025-84567890"_s, u"南京市鼓楼区中山路1号"_s, 2},
        {u"张伟"_s, u"张伟"_s, u"13812345678"_s, u"苏州市姑苏区人民路56号"_s, 2},
        {u"城西商贸公司"_s, u"孙涛"_s, u"0512-65432109"_s, u"苏州市高新区长江路300号"_s, 3},
    };
    // Collects the ids of partners of kind 1 in list order; the bills pick from it by position, so
    // reordering the partners changes who supplies which bill.
    QList<int> suppliers;
    for (const Party &p : parties) {
        const int id = insertRow(db, u"CustomerInfo"_s, u"CustomerID"_s,
                                 {{u"CustomerName"_s, p.name}, {u"ContactMan"_s, p.man}, {u"ContactPhone"_s, p.phone},
                                  {u"Address"_s, p.address}, {u"CustomerKind"_s, p.kind}, {u"IsValid"_s, 1}, {u"GroupID"_s, 0}});
        if (p.kind == 1)
            suppliers << id;
    }

    const QList<DemoGoods> goods = {
        {u"A4复印纸"_s, u"ZZ001"_s, u"70g 500张/包"_s, u"A4-70"_s, u"得力"_s, u"纸张"_s, u"包"_s, 18.5, 25.0},
        {u"A3复印纸"_s, u"ZZ002"_s, u"80g 500张/包"_s, u"A3-80"_s, u"得力"_s, u"纸张"_s, u"包"_s, 36.0, 48.0},
        {u"中性笔"_s, u"WJ001"_s, u"0.5mm 黑色"_s, u"GP-1280"_s, u"晨光"_s, u"文具"_s, u"支"_s, 1.2, 2.5},
        {u"订书机"_s, u"WJ002"_s, u"12号"_s, u"DS-0414"_s, u"得力"_s, u"文具"_s, u"个"_s, 12.0, 19.9},
        {u"文件夹"_s, u"WJ003"_s, u"A4 蓝色"_s, u"WJJ-5301"_s, u"齐心"_s, u"文具"_s, u"个"_s, 3.5, 6.0},
        {u"激光打印机"_s, u"DZ001"_s, u"黑白 A4"_s, u"LJ-1020"_s, u"惠普"_s, u"电子产品"_s, u"台"_s, 899.0, 1199.0},
        {u"无线鼠标"_s, u"DZ002"_s, u"2.4G"_s, u"M185"_s, u"罗技"_s, u"电子产品"_s, u"个"_s, 45.0, 79.0},
        {u"U盘"_s, u"DZ003"_s, u"32GB USB3.0"_s, u"CZ73"_s, u"闪迪"_s, u"电子产品"_s, u"个"_s, 28.0, 49.0},
    };
    // Runs parallel to goods: the same index gives the id here and the prices there, which the
    // bills rely on.
    QList<int> goodsIds;
    for (const DemoGoods &g : goods) {
        // QHash::value gives 0 for an unknown key, so a mistyped type or unit name above would
        // store 0 without an error. PY is cut to 20 characters.
        goodsIds << insertRow(db, u"GoodsInfo"_s, u"GoodsID"_s,
                              {{u"GoodsName"_s, g.name}, {u"GoodCode"_s, g.code}, {u"Spec"_s, g.spec}, {u"Model"_s, g.model},
                               {u"Brand"_s, g.brand}, {u"GoodsTypeID"_s, types.value(g.type)}, {u"GoodsUnitID"_s, units.value(g.unit)},
                               {u"StockPrice"_s, g.stockPrice}, {u"SalePrice"_s, g.salePrice}, {u"LowerStorage"_s, 10.0},
                               {u"TopStorage"_s, 500.0}, {u"IsValid"_s, 1}, {u"IsWarn"_s, 1}, {u"HasSubUnit"_s, 0},
                               {u"IsScoreGood"_s, 0}, {u"AddDate"_s, today}, {u"PY"_s, PinyinInitials(g.name).left(20)}});
    }

    // The opening 5000 stands both in the account and in the journal row below. Change them
    // together, or the account and its journal disagree.
    const int account = insertRow(db, u"Account"_s, u"AccountID"_s,
                                  {{u"AccountName"_s, u"现金"_s}, {u"DepositType"_s, u"现金"_s}, {u"MoneyType"_s, u"人民币"_s},
                                   {u"StartDate"_s, today}, {u"Money"_s, 5000.0}, {u"Balance"_s, 5000.0}, {u"IsDel"_s, 0}});
    // BalanceType is not filled here; the row for the opening balance has to be in the database
    // already.
    const int opening = queryScalar(db, u"Select BalanceTypeID From BalanceType Where BalanceTypeName = :name"_s, {{u":name"_s, u"初始余额"_s}}).toInt();
    insertRow(db, u"Balance"_s, u"BalanceID"_s,
              {{u"BalanceDate"_s, today}, {u"BalanceTypeID"_s, opening}, {u"Money"_s, 5000.0}, {u"Title"_s, u"初始余额"_s},
               {u"Type"_s, 1}, {u"AccountBalance"_s, 5000.0}, {u"TotalBalance"_s, 5000.0}, {u"AccountID"_s, account}});

    // Two purchase receipts not yet taken into stock.
    const QString day = context.today.toString(u"yyyyMMdd"_s);
    // Each pair is an index into goods and an amount. The first bill comes to 50 × 18.5 + 200 ×
    // 1.2 + 10 × 12 = 1285, the second to 2 × 899 + 20 × 45 + 30 × 28 = 3538.
    const QList<QList<QPair<int, double>>> bills = {{{0, 50}, {2, 200}, {3, 10}}, {{5, 2}, {6, 20}, {7, 30}}};
    for (int b = 0; b < bills.size(); ++b) {
        // Summed before the insert because the bill row carries the total, while the detail rows
        // have to wait for the bill's id.
        double total = 0;
        for (const auto &[index, amount] : bills[b])
            total += amount * goods[index].stockPrice;
        // The counter is padded to six digits, so the codes end in -000001 and -000002. The bills
        // use the first and the third supplier, and RealPay 0 leaves the whole sum owing.
        const int bill = insertRow(db, u"StockBill"_s, u"StockBillID"_s,
                                   {{u"StockBillCode"_s, u"RK-01-"_s + day + u"-%1"_s.arg(b + 1, 6, 10, QChar(u'0'))},
                                    {u"ProviderID"_s, suppliers.value(b == 0 ? 0 : 2)}, {u"StockDate"_s, today},
                                    {u"StorageID"_s, storages.value(u"总仓库"_s)}, {u"ShouldPay"_s, roundMoney(total)}, {u"RealPay"_s, 0.0},
                                    {u"UserID"_s, context.userId}, {u"StockTypeID"_s, 1}, {u"AddDate"_s, today}, {u"IsSent"_s, 0},
                                    {u"Manager"_s, u"王芳"_s}, {u"AccountID"_s, account}, {u"IsCancelImport"_s, 0}});
        for (const auto &[index, amount] : bills[b]) {
            insertRow(db, u"StockDetail"_s, u"DetailID"_s,
                      {{u"StockBillID"_s, bill}, {u"GoodsID"_s, goodsIds[index]}, {u"Amount"_s, amount},
                       {u"UnitPrice"_s, goods[index].stockPrice}, {u"StorageID"_s, storages.value(u"总仓库"_s)}, {u"IsPrint"_s, 1}});
        }
    }
}

int demoData(AdminContext &context)
{
    const QSqlDatabase db = Database::connection();
    try {
        // Comes before the count below, which would fail with a plain SQL error if the table were
        // missing.
        if (!Dialect::hasTable(db, u"GoodsInfo"_s))
            return fail(u"the database has no tables yet: run init-db first"_s);
        // A single goods row is enough to refuse, which also keeps a second run from doubling the
        // sample data.
        if (queryScalar(db, u"Select Count(*) From GoodsInfo"_s).toInt() > 0)
            return fail(u"the database already holds goods; demo-data only fills a new database"_s);
        // Without the commit nothing is kept, so a failure halfway leaves the database empty of
        // goods and the command can be run again.
        Transaction tx(db);
        fillDemoData(db, context);
        tx.commit();
    } catch (const DbError &error) {
        return fail(u"demo-data failed: "_s + error.message());
    }
    say(u"demo data added"_s);
    return 0;
}

} // namespace

// Only init-db sets the last field, createsDatabase, so it alone here may make a SQLite file that
// does not exist; the other two refuse one.
QList<AdminCommand> schemaCommands()
{
    return {
        {u"init-db"_s, u"init-db                create the tables and initial rows in an empty database"_s, true, initDb,
         true},
        {u"upgrade"_s, u"upgrade                bring the database up to the present schema"_s, true, upgrade},
        {u"demo-data"_s, u"demo-data              add sample storages, partners, goods and two unposted stock-in bills"_s, true, demoData},
    };
}
