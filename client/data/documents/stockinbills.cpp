/*
 * Prepares, checks, saves and posts stock-in bills, and turns sheet rows into bill lines. A new
 * bill (billId 0) takes its lines from the draft; a stored one takes them from StockDetail and the
 * draft supplies just the header. Either way shouldPay works out ShouldPay, so a value sent in the
 * header is replaced on saving. Posting comes after that total is stored. The writing functions
 * open a Transaction and call one another inside it, so the outermost commit decides whether the
 * whole step stands.
 */
#include "client/data/documents/stockinbills.h"

#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/rowvalues.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/posteddocument.h"
#include "client/data/goods/goodsunits.h"
#include "client/data/ledger/exactmoney.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/ledger/ledgernotifier.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace StockInBills {

namespace {

const BillKind &kind()
{
    return BillKinds::StockIn;
}

// Replaces the value under whatever spelling the key already has, since a back end may return
// column names in lower case. A plain insert would leave two keys for one column.
void setValue(QVariantMap &map, const QString &field, const QVariant &value)
{
    for (auto i = map.begin(); i != map.end(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0) {
            i.value() = value;
            return;
        }
    map.insert(field, value);
}

// Whitespace counts as blank but 0 does not, which is why callers looking for a key also test for
// values of 0 or less.
bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// A money column's value as the back end stores it; empty or unreadable text is null.
QVariant moneyColumn(const QSqlDatabase &db, const QVariant &value)
{
    const std::optional<Money> money = Money::fromVariant(value);
    // Zero is a real price and is kept as such; only a value Money can't read becomes null, typed
    // as double so that it still binds as a number.
    return money ? money->toSql(db) : QVariant(QMetaType::fromType<double>());
}

const QStringList MoneyHeaderColumns{u"RealPay"_s, u"Carriage"_s, u"OtherCharge"_s};

// 0 means that no storage is chosen; text that is not a number gives 0 as well.
int storageOf(const QVariantMap &header)
{
    const QVariant storage = fieldOf(header, u"StorageID"_s);
    return isBlank(storage) ? 0 : storage.toInt();
}

// The header as stored: money columns exact, the type set, ShouldPay left to the caller.
QVariantMap headerColumns(const QSqlDatabase &db, const Bills::Draft &draft)
{
    QVariantMap header = draft.header;
    // A column the header doesn't hold stays out, so it isn't written as a null that nobody asked
    // for.
    for (const QString &column : MoneyHeaderColumns)
        if (!fieldOf(header, column).isNull() || header.contains(column))
            setValue(header, column, moneyColumn(db, fieldOf(header, column)));
    // Without a type in the draft, the header keeps whatever StockTypeID it came with.
    if (draft.typeId > 0)
        setValue(header, u"StockTypeID"_s, draft.typeId);
    return header;
}

// What the database says about a bill's lines: amounts and prices for shouldPay, and the two flags
// for problem. Lines without goods count in none of the three.
struct StoredLines
{
    QList<QVariantMap> lines;
    bool anyWithoutStorage = false;
    bool anyWithGoods = false;
};

StoredLines storedLines(const QSqlDatabase &db, int billId)
{
    StoredLines stored;
    QSqlQuery q = runPreparedExact(db, u"Select GoodsID, Amount, UnitPrice, StorageID From StockDetail "
                                        "Where StockBillID=:id Order By DetailID"_s,
                                   {{u":id"_s, billId}});
    while (q.next()) {
        if (q.isNull(0))
            continue; // a line without goods goes when the bill is saved
        stored.anyWithGoods = true;
        // Null, 0 and negative keys all mean that the line has no storage of its own.
        if (q.isNull(3) || q.value(3).toInt() <= 0)
            stored.anyWithoutStorage = true;
        stored.lines << QVariantMap{{u"Amount"_s, q.value(1)}, {u"UnitPrice"_s, q.value(2)}};
    }
    return stored;
}

} // namespace

// Types run from 1 and the list from 0, so type 3 reads entry 2. The range test comes first
// because at() must not be given an index outside the list; other types get the plain title.
QString typeTitle(int typeId)
{
    static const QStringList titles{u"入库单(采购收货入库)"_s, u"入库单(销售退货入库)"_s, u"入库单(生产产品入库)"_s,
                                    u"入库单(领用退货入库)"_s, u"入库单(借货入库)"_s, u"入库单(借出还入)"_s};
    return typeId >= 1 && typeId <= 6 ? titles.at(typeId - 1) : u"入库单"_s;
}

// Types 5 and 6 share the general label with unknown types. The text also goes into the refusals
// of problem and importStockBill.
QString partyLabel(int typeId)
{
    switch (typeId) {
    case 1: return u"供货商"_s;
    case 2: return u"客户名称"_s;
    case 3: return u"生产部门"_s;
    case 4: return u"领用部门"_s;
    default: return u"对方单位"_s;
    }
}

// True for the types whose party is a CustomerInfo row, customers as well as suppliers: the same
// ones for which customerKind is not 0. Within 1 to 6 it is the opposite of partyIsDepartment;
// outside that range both are false.
bool isSupplierType(int typeId)
{
    return typeId == 1 || typeId == 2 || typeId == 5 || typeId == 6;
}

// Decides whether a party key belongs to DeptInfo or CustomerInfo. partyEntries and partyIdByName
// must both ask here, or a name could be resolved in a different table from the one the list
// shows.
bool partyIsDepartment(int typeId)
{
    return typeId == 3 || typeId == 4;
}

// The CustomerKind value to filter by. Types 5 and 6 share kind 3; departments and unknown types
// give 0.
int customerKind(int typeId)
{
    switch (typeId) {
    case 1: return 1;
    case 2: return 2;
    case 5:
    case 6: return 3;
    default: return 0;
    }
}

// Starts with a blank entry so that the party can be left open. An unknown type takes the
// CustomerInfo branch with kind 0.
QList<PickEntry> partyEntries(const QSqlDatabase &db, int typeId)
{
    QList<PickEntry> entries{{BlankPickKey, u"   "_s}};
    QSqlQuery q = partyIsDepartment(typeId)
        ? runForward(db, u"Select DeptID, DeptName From DeptInfo Order By DeptID"_s)
        : runForward(db, u"Select CustomerID, CustomerName From CustomerInfo Where CustomerKind=:kind Order By CustomerID"_s,
                     {{u":kind"_s, customerKind(typeId)}});
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toString()});
    return entries;
}

// Has no blank entry, since problem refuses a bill without a storage. The entry for several
// storages is added by hand at the end, not read from StorageInfo.
QList<PickEntry> storageEntries(const QSqlDatabase &db)
{
    QList<PickEntry> entries;
    QSqlQuery q = runForward(db, u"Select StorageID, StorageName From StorageInfo Order By StorageID"_s);
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toString()});
    entries.append({MultipleStorages, u"多个仓库"_s});
    return entries;
}

QList<PickEntry> accountEntries(const QSqlDatabase &db)
{
    QList<PickEntry> entries{{BlankPickKey, u"   "_s}};
    // An account whose IsDel is null is left out too, because a comparison with null is not true
    // in SQL.
    QSqlQuery q = runForward(db, u"Select AccountID, AccountName From Account Where IsDel=0 Order By AccountID"_s);
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toString()});
    return entries;
}

// Of several parties with the same name the one with the highest key wins; 0 means none was found.
// The name is compared as given, so the caller trims it first.
int partyIdByName(const QSqlDatabase &db, int typeId, const QString &name)
{
    const QVariant id = partyIsDepartment(typeId)
        ? queryScalar(db, u"Select DeptID From DeptInfo Where DeptName=:name Order By DeptID Desc Limit 1"_s,
                      {{u":name"_s, name}})
        : queryScalar(db, u"Select CustomerID From CustomerInfo Where CustomerKind=:kind And CustomerName=:name "
                          "Order By CustomerID Desc Limit 1"_s,
                      {{u":kind"_s, customerKind(typeId)}, {u":name"_s, name}});
    return id.isNull() ? 0 : id.toInt();
}

// Rounds each line to four decimals on its own. A missing or unreadable amount or price gives
// zero, not an error.
Money lineTotal(const QVariant &amount, const QVariant &unitPrice)
{
    using namespace Ledger::Exact;
    const Int a = fromDouble(amount.toDouble());
    const std::optional<Money> price = Money::fromVariant(unitPrice);
    if (a == 0 || !price || price->isZero())
        return {};
    // Six-place quantity × four-place price = ten-place units; money keeps four.
    const Int product = a * Int(price->units());
    // Dividing by 10^6 turns ten places into four: 2.5 × 1.3333 is 2500000 × 13333 = 33332500000,
    // then 33332.5, which rounds to 33333 units or 3.3333.
    return Money::fromUnits(qint64(roundQuotient(product, power10(Places), Half::AwayFromZero)));
}

// Adds totals that are already rounded, so the result matches the line totals a user can add up:
// two lines of 0.5 × 0.0001 make 0.0002. Blank charges count as zero.
Money shouldPay(const QList<QVariantMap> &lines, const QVariant &carriage, const QVariant &otherCharge)
{
    Money total = Money::orZero(carriage) + Money::orZero(otherCharge);
    for (const QVariantMap &line : lines)
        total += lineTotal(fieldOf(line, u"Amount"_s), fieldOf(line, u"UnitPrice"_s));
    return total;
}

// No value means that the question doesn't apply, as with a department or no party chosen; zero
// means that the party has nothing outstanding.
std::optional<Money> accumulatedPayable(const QSqlDatabase &db, int typeId, const QVariant &providerId)
{
    if (!isSupplierType(typeId) || isBlank(providerId) || providerId.toInt() <= 0)
        return std::nullopt;
    QSqlQuery q = runPreparedExact(db, u"Select Sum(Balance) As TotalBalance From AccountPayable Where ProviderID=:id"_s,
                                   {{u":id"_s, providerId.toInt()}});
    Money sum;
    // Sum over no rows still returns one row holding null, which becomes zero here.
    if (q.next())
        sum = Money::orZero(q.value(0));
    while (q.next()) {}
    return sum;
}

// Adds the goods' KeepQualityTerm as days to the production date: a term of 30 gives the date
// thirty days later. Returns null without goods, without a valid date, or when the term is
// missing, 0 or negative.
QVariant expiryFor(const QSqlDatabase &db, const QVariant &goodsId, const QVariant &produceDate)
{
    const QDate produced = produceDate.toDate();
    if (isBlank(goodsId) || !produced.isValid())
        return {};
    const int days = queryScalar(db, u"Select KeepQualityTerm From GoodsInfo Where GoodsID=:id"_s,
                                 {{u":id"_s, goodsId.toInt()}}).toInt();
    return days > 0 ? QVariant(produced.addDays(days)) : QVariant();
}

// Returns the first reason against the bill as text for the user, or an empty string if there is
// none. It writes nothing and throws no Refusal itself, so the caller decides what to do with the
// answer.
QString problem(const QSqlDatabase &db, const Bills::Draft &draft, bool needParty)
{
    const QVariant party = fieldOf(draft.header, u"ProviderID"_s);
    if (needParty && (isBlank(party) || party.toInt() <= 0))
        return u"请选择"_s + partyLabel(draft.typeId);
    const int storage = storageOf(draft.header);
    if (storage == 0)
        return u"请选择收货仓库"_s;
    bool anyLine = false;
    bool anyWithoutStorage = false;
    // A new bill has no rows yet, so its lines are judged from the draft. For a stored bill
    // draft.lines is ignored and StockDetail is read.
    if (draft.billId == 0) {
        for (const QVariantMap &line : draft.lines) {
            anyLine = anyLine || !isBlank(fieldOf(line, u"GoodsID"_s));
            const QVariant lineStorage = fieldOf(line, u"StorageID"_s);
            anyWithoutStorage = anyWithoutStorage || isBlank(lineStorage) || lineStorage.toInt() <= 0;
        }
    } else {
        const StoredLines stored = storedLines(db, draft.billId);
        anyLine = stored.anyWithGoods;
        anyWithoutStorage = stored.anyWithoutStorage;
    }
    if (!anyLine)
        return u"请输入入库商品"_s;
    // A line without a storage matters just for a bill over several storages; with a single one,
    // save writes that storage into the lines.
    if (storage == MultipleStorages && anyWithoutStorage)
        return u"有商品没有选择收入仓库,请选择!"_s;
    return {};
}

// Works from the stored header and lines, so changes still open in a window don't count. Refuses
// if the bill doesn't exist. The total is returned even when the update below leaves a posted bill
// as it is.
Money recomputeShouldPay(const QSqlDatabase &db, int billId)
{
    Transaction tx(db);
    QSqlQuery bill = runPreparedExact(db, u"Select Carriage, OtherCharge From StockBill Where StockBillID=:id"_s,
                                      {{u":id"_s, billId}});
    if (!bill.next())
        throw Refusal(PostedDocuments::StockBill.notFound);
    // Both charges are copied out before the loop runs the query past its row, after which value()
    // has nothing to give.
    const QVariant carriage = bill.value(0);
    const QVariant other = bill.value(1);
    while (bill.next()) {}
    const Money pay = shouldPay(storedLines(db, billId).lines, carriage, other);
    // The null test is needed: for a null IsSent, IsSent<>1 is not true, and a bill never marked
    // would be skipped.
    runBound(db, u"Update StockBill Set ShouldPay=:pay Where StockBillID=:id And (IsSent Is Null Or IsSent<>1)"_s,
             {{u":pay"_s, pay.toSql(db)}, {u":id"_s, billId}});
    tx.commit();
    return pay;
}

// For callers that need the column stored but not the amount.
void storeShouldPay(const QSqlDatabase &db, int billId)
{
    recomputeShouldPay(db, billId);
}

// Has two paths: a new bill is inserted with its lines, while a stored one gets its header updated
// and its existing lines put in order. Both set ShouldPay from the lines that remain, and both
// return the key and code.
Bills::SavedBill save(const QSqlDatabase &db, const Bills::Draft &draft)
{
    // The answer counts here for new bills only. A stored bill is asked about again further down,
    // after the posted check, so that a posted bill is refused for being posted and not for a gap
    // in its fields.
    if (const QString why = problem(db, draft, false); !why.isEmpty() && draft.billId == 0)
        throw Refusal(why);
    Transaction tx(db);
    QVariantMap header = headerColumns(db, draft);
    const int storage = storageOf(header);
    if (draft.billId == 0) {
        QList<QVariantMap> lines;
        for (QVariantMap line : draft.lines) {
            // Empty rows of the editor are dropped, not refused; problem has already made sure
            // that at least one line has goods.
            if (isBlank(fieldOf(line, u"GoodsID"_s)))
                continue;
            // The bill's single storage overrides whatever the line carried. With several storages
            // each line keeps its own.
            if (storage > 0)
                setValue(line, u"StorageID"_s, storage);
            // An expiry date that was entered is kept; only a blank one is worked out from the
            // goods' term.
            if (isBlank(fieldOf(line, u"PeriodOfValidity"_s))) {
                const QVariant expiry = expiryFor(db, fieldOf(line, u"GoodsID"_s), fieldOf(line, u"ProduceDate"_s));
                if (!expiry.isNull())
                    setValue(line, u"PeriodOfValidity"_s, expiry);
            }
            setValue(line, u"UnitPrice"_s, moneyColumn(db, fieldOf(line, u"UnitPrice"_s)));
            // Only the stored columns: display fields (names, totals) stay with the window.
            QVariantMap stored;
            // Keys are matched without regard to case and stored under the spelling in
            // lineColumns, so a line read back in lower case still finds its columns.
            for (auto it = line.cbegin(); it != line.cend(); ++it)
                for (const QString &column : kind().lineColumns)
                    if (column.compare(it.key(), Qt::CaseInsensitive) == 0)
                        stored.insert(column, it.value());
            lines << stored;
        }
        // Comes after the loop because it needs the kept lines with their prices already
        // converted.
        setValue(header, u"ShouldPay"_s,
                 shouldPay(lines, fieldOf(header, u"Carriage"_s), fieldOf(header, u"OtherCharge"_s)).toSql(db));
        // A prefix in the draft wins, which lets importStockBill use its context's date in place
        // of the system's.
        const QString prefix = draft.codePrefix.isEmpty() ? kind().codePrefix(draft.typeId, QDate::currentDate())
                                                          : draft.codePrefix;
        const Bills::SavedBill saved = Bills::insertBill(db, kind(), header, prefix, lines);
        tx.commit();
        return saved;
    }
    // Refused first for a posted bill, before any line is touched.
    requireUnposted(db, PostedDocuments::StockBill, draft.billId);
    if (const QString why = problem(db, draft, false); !why.isEmpty())
        throw Refusal(why);
    // Lines without goods go first, so the storage update below touches only lines that stay.
    runBound(db, u"Delete From StockDetail Where StockBillID=:id And GoodsID Is Null"_s, {{u":id"_s, draft.billId}});
    if (storage > 0)
        runBound(db, u"Update StockDetail Set StorageID=:storage Where StockBillID=:id"_s,
                 {{u":storage"_s, storage}, {u":id"_s, draft.billId}});
    // The total is read from the table, not from draft.lines, because those are not written on
    // this path.
    setValue(header, u"ShouldPay"_s,
             shouldPay(storedLines(db, draft.billId).lines, fieldOf(header, u"Carriage"_s),
                       fieldOf(header, u"OtherCharge"_s)).toSql(db));
    Bills::updateBill(db, kind(), draft.billId, header);
    tx.commit();
    // The code is read back from the stored bill, since the draft may not hold it.
    return {draft.billId, Bills::codeOf(db, kind(), draft.billId)};
}

// The total has to be brought up to date before posting, because the update in recomputeShouldPay
// passes over bills with IsSent 1. All three steps share one transaction, so a failed posting
// doesn't commit a new total.
void post(const QSqlDatabase &db, const LedgerContext &context, int billId)
{
    Transaction tx(db);
    requireUnposted(db, PostedDocuments::StockBill, billId);
    recomputeShouldPay(db, billId);
    LedgerActions::postStockBill(db, context, billId);
    tx.commit();
}

// Needs no recompute of its own: save has just stored ShouldPay and has refused a bill that is
// already posted. The outer transaction keeps a new bill from being committed when its posting
// fails.
Bills::SavedBill saveAndPost(const QSqlDatabase &db, const LedgerContext &context, const Bills::Draft &draft)
{
    Transaction tx(db);
    const Bills::SavedBill saved = save(db, draft);
    LedgerActions::postStockBill(db, context, saved.id);
    tx.commit();
    return saved;
}

// The columns a sheet can be mapped to. The field names are the keys linesFromSheet reads from
// each row, so a name changed here must change there too. Price becomes UnitPrice on the line.
const QList<SheetImport::Field> &importFields()
{
    static const QList<SheetImport::Field> fields{
        SheetImport::notImported(),
        {1, u"GoodsName"_s, u"商品名称"_s}, {2, u"GoodCode"_s, u"商品编码"_s}, {3, u"Spec"_s, u"商品规格"_s},
        {4, u"Model"_s, u"商品型号"_s}, {5, u"UnitName"_s, u"单位"_s}, {6, u"Amount"_s, u"数量"_s},
        {7, u"Price"_s, u"单价"_s}, {8, u"StorageName"_s, u"收入仓库"_s}, {9, u"Remark"_s, u"备注"_s},
    };
    return fields;
}

// Turns rows into lines and adds the goods, units and storages it can't find, but writes no bill
// line itself. Rows without a goods name yield no line, so the result can be shorter than the
// sheet.
QList<QVariantMap> linesFromSheet(const QSqlDatabase &db, const QList<SheetImport::MappedRow> &rows,
                                  const GoodsMatch &match, int billStorage, const ImportProgress &progress)
{
    using SheetImport::RowError;
    Transaction tx(db);
    // Each goods, unit and storage is looked up (or added) once per import.
    QHash<QString, int> goodsIds;
    QHash<QString, int> units;
    QHash<QString, int> storages;
    // 0 means not looked up yet; the category is fetched when the first new goods needs it.
    int importCategory = 0;
    // Name always counts, the other fields only if chosen in match. Coalesce lets an empty cell
    // match a null column, and the highest GoodsID wins among equals.
    QString goodsSql = u"Select GoodsID From GoodsInfo Where IsValid=1 And GoodsName=:name"_s;
    if (match.code)
        goodsSql += u" And Coalesce(GoodCode,'')=:code"_s;
    if (match.spec)
        goodsSql += u" And Coalesce(Spec,'')=:spec"_s;
    if (match.model)
        goodsSql += u" And Coalesce(Model,'')=:model"_s;
    goodsSql += u" Order By GoodsID Desc Limit 1"_s;

    QList<QVariantMap> lines;
    int done = 0;
    for (const SheetImport::MappedRow &row : rows) {
        ++done;
        // Cut before the lookup, so the search uses the same text an insert would store. Otherwise
        // an overlong name would be added again on the next import.
        const QString name = row.text(u"GoodsName"_s).left(120);
        if (name.isEmpty()) {
            // Skipped rows are reported as well, so progress still reaches the full row count.
            if (progress)
                progress(done, int(rows.size()));
            continue;
        }
        const QString code = row.text(u"GoodCode"_s).left(50);
        const QString spec = row.text(u"Spec"_s).left(120);
        const QString model = row.text(u"Model"_s).left(120);
        const QString unit = row.text(u"UnitName"_s).left(30);
        const QVariant amount = SheetImport::numberOrNull(row, u"Amount"_s, u"的数量"_s);
        const QVariant price = SheetImport::numberOrNull(row, u"Price"_s, u"的单价"_s);

        QVariantMap values{{u":name"_s, name}};
        // The key holds just the fields that take part in matching. Separators keep them apart:
        // name AB with code C and name A with code BC would otherwise both read ABC.
        QString key = name;
        if (match.code) {
            values.insert(u":code"_s, code);
            key += u'\x1f' + code;
        }
        if (match.spec) {
            values.insert(u":spec"_s, spec);
            key += u'\x1e' + spec;
        }
        if (match.model) {
            values.insert(u":model"_s, model);
            key += u'\x1d' + model;
        }
        auto goods = goodsIds.constFind(key);
        if (goods == goodsIds.cend()) {
            QSqlQuery found = runPrepared(db, goodsSql, values);
            int goodsId = found.next() ? found.value(0).toInt() : 0;
            while (found.next()) {}
            // The first row with a key supplies the unit and the unmatched fields. When matching
            // by name alone, a later row with another spec uses the same goods.
            if (goodsId == 0) {
                // An import that finds all its goods never gets here and so adds no category.
                if (importCategory == 0) {
                    const QVariant id = queryScalar(db, u"Select GoodsTypeID From GoodsType Where GoodsTypeName=:name "
                                                        "Order By GoodsTypeID Desc Limit 1"_s,
                                                    {{u":name"_s, u"导入产品分类"_s}});
                    importCategory = id.isNull()
                        ? insertReturningKey(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values (:name, 0)"_s,
                                             u"GoodsTypeID"_s, {{u":name"_s, u"导入产品分类"_s}})
                        : id.toInt();
                }
                // Stays a typed null when the unit cell is empty, so the goods is stored without a
                // unit and no nameless one is added.
                QVariant unitId(QMetaType::fromType<int>());
                if (!unit.isEmpty()) {
                    auto u = units.constFind(unit);
                    if (u == units.cend())
                        u = units.insert(unit, GoodsUnits::FindOrAddGoodsUnit(db, unit));
                    unitId = *u;
                }
                goodsId = insertReturningKey(db, u"Insert Into GoodsInfo (GoodsName, GoodCode, GoodsUnitID, Spec, Model, "
                                                 "IsValid, GoodsTypeID) Values (:name, :code, :unit, :spec, :model, 1, :type)"_s,
                                             u"GoodsID"_s,
                                             {{u":name"_s, name}, {u":code"_s, code}, {u":unit"_s, unitId},
                                              {u":spec"_s, spec}, {u":model"_s, model}, {u":type"_s, importCategory}});
            }
            // New goods are remembered too, so the next row with this key doesn't insert them
            // again.
            goods = goodsIds.insert(key, goodsId);
        }

        QString storageName = row.text(u"StorageName"_s).left(120);
        int storageId = 0;
        if (storageName.isEmpty() && billStorage > 0) {
            // An empty cell on a bill with one storage takes the bill's: no nameless storage is made.
            storageId = billStorage;
            storageName.clear();
        } else {
            auto s = storages.constFind(storageName);
            // A name is searched once, and a storage is added if none has it. The highest key wins
            // among equal names; the new storage's code is the first 30 characters of its name.
            if (s == storages.cend()) {
                const QVariant id = queryScalar(db, u"Select StorageID From StorageInfo Where StorageName=:name "
                                                    "Order By StorageID Desc Limit 1"_s,
                                                {{u":name"_s, storageName}});
                s = storages.insert(storageName,
                                    id.isNull() ? insertReturningKey(db, u"Insert Into StorageInfo (StorageName, StorageCode) "
                                                                         "Values (:name, :code)"_s,
                                                                     u"StorageID"_s,
                                                                     {{u":name"_s, storageName}, {u":code"_s, storageName.left(30)}})
                                                : id.toInt());
            }
            storageId = *s;
        }

        QString unitName = unit;
        // Carries display fields beside the stored ones, for the window. Whoever saves the line
        // has to pick out the real columns, as save and importIntoBill do. A missing price stays
        // null and doesn't become 0.
        QVariantMap line{{u"GoodsID"_s, *goods},
                         {u"Amount"_s, amount},
                         {u"UnitPrice"_s, price.isNull() ? price : QVariant(roundMoney(price.toDouble()))},
                         {u"StorageID"_s, storageId},
                         {u"Remark"_s, SheetImport::textOrNull(row, u"Remark"_s, 250)},
                         {u"GoodsName"_s, name},
                         {u"GoodCode"_s, code},
                         {u"Spec"_s, spec},
                         {u"Model"_s, model},
                         {u"GoodsUnitName"_s, unitName},
                         {u"StorageName"_s, storageName}};
        lines << line;
        if (progress)
            progress(done, int(rows.size()));
    }
    tx.commit();
    return lines;
}

// Returns the lines without storing them, as there is no bill yet. Goods, units and storages added
// on the way are committed with this call, whether or not a bill is saved later.
QList<QVariantMap> importForNewBill(const QSqlDatabase &db, const QList<SheetImport::MappedRow> &rows,
                                    const GoodsMatch &match, int billStorage, const ImportProgress &progress)
{
    Transaction tx(db);
    const QList<QVariantMap> lines = linesFromSheet(db, rows, match, billStorage, progress);
    tx.commit();
    return lines;
}

// Stores the rows straight into an existing unposted bill and returns them with their new keys, so
// a window can show them without reading them again.
QList<QVariantMap> importIntoBill(const QSqlDatabase &db, int billId, const QList<SheetImport::MappedRow> &rows,
                                  const GoodsMatch &match, const ImportProgress &progress)
{
    Transaction tx(db);
    // Refused before any goods or storage is added for it.
    requireUnposted(db, PostedDocuments::StockBill, billId);
    // A null storage reads as 0, in which case empty storage cells get no default from the bill.
    const int billStorage = queryScalar(db, u"Select StorageID From StockBill Where StockBillID=:id"_s,
                                        {{u":id"_s, billId}}).toInt();
    QList<QVariantMap> lines = linesFromSheet(db, rows, match, billStorage, progress);
    QList<QVariantMap> stored;
    for (const QVariantMap &line : std::as_const(lines)) {
        QVariantMap part;
        // Only these five columns are written; the names stay in the returned lines.
        for (const QString &column : {u"GoodsID"_s, u"Amount"_s, u"UnitPrice"_s, u"StorageID"_s, u"Remark"_s})
            part.insert(column, line.value(column));
        // The price was rounded as a double and is now turned into the back end's own money value.
        part.insert(u"UnitPrice"_s, moneyColumn(db, part.value(u"UnitPrice"_s)));
        stored << part;
    }
    const QList<int> ids = Bills::insertLines(db, kind(), billId, stored);
    // Relies on insertLines returning keys in the order of stored, which runs parallel to lines.
    // value(i) gives 0 instead of failing if a key is missing.
    for (int i = 0; i < lines.size(); ++i)
        lines[i].insert(kind().lineKey, ids.value(i));
    tx.commit();
    return lines;
}

// Creates a whole bill from a sheet in one transaction. Type, storage and party are checked before
// linesFromSheet runs, so a wrong one is refused before any goods are added. A sheet that yields
// no lines is refused by save.
Bills::SavedBill importStockBill(const QSqlDatabase &db, const LedgerContext &context,
                                 const QList<SheetImport::MappedRow> &rows, const NewBill &bill,
                                 const GoodsMatch &match, const ImportProgress &progress)
{
    if (bill.typeId < 1 || bill.typeId > 6)
        throw Refusal(u"入库类型必须是1到6"_s);
    Transaction tx(db);
    // The choice of several storages is let through without a lookup, since it is not expected as
    // a row in StorageInfo.
    if (bill.storageId != MultipleStorages
        && queryScalar(db, u"Select Count(*) From StorageInfo Where StorageID=:id"_s, {{u":id"_s, bill.storageId}}).toInt() == 0)
        throw Refusal(u"该仓库不存在!"_s);
    // A blank party name is allowed and leaves ProviderID null. A name that is given must exist:
    // unlike goods and storages, parties are not added by an import.
    QVariant party(QMetaType::fromType<int>());
    if (!bill.partyName.trimmed().isEmpty()) {
        const int id = partyIdByName(db, bill.typeId, bill.partyName.trimmed());
        if (id == 0)
            throw Refusal(partyLabel(bill.typeId) + u"\""_s + bill.partyName.trimmed() + u"\"不存在!"_s);
        party = id;
    }
    Bills::Draft draft;
    draft.typeId = bill.typeId;
    draft.codePrefix = kind().codePrefix(bill.typeId, context.today);
    draft.header = {{u"StockTypeID"_s, bill.typeId},
                    {u"StorageID"_s, bill.storageId},
                    {u"ProviderID"_s, party},
                    {u"StockDate"_s, bill.date.isValid() ? bill.date : context.today},
                    {u"AddDate"_s, context.today},
                    {u"UserID"_s, context.userId}};
    draft.lines = linesFromSheet(db, rows, match, bill.storageId, progress);
    // Both ways open their own transaction inside this one, so nothing stands until the commit
    // below.
    const Bills::SavedBill saved = bill.post ? saveAndPost(db, context, draft) : save(db, draft);
    tx.commit();
    return saved;
}

}
