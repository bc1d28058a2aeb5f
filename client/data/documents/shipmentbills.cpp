/*
 * Saves, posts, prints, exports and imports shipment bills and does their money arithmetic. save,
 * post, saveAndPost, renumber and importShipment check the user's right, open a transaction and
 * call saveInside, postInside or renumberInside, which expect to run within it; that lets saving
 * and posting share one transaction. Amounts are multiplied as integers and rounded at the end,
 * and recompute decides whether the receivable follows a changed total. Before posting, the goods
 * are locked, and shortfalls compares the bill with the batches if the settings ask for it.
 */
#include "client/data/documents/shipmentbills.h"

#include "client/data/auth/rightids.h"
#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/rowvalues.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/documents/billkind.h"
#include "client/data/documents/billlistactions.h"
#include "client/data/documents/billstore.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"
#include "client/data/ledger/exactmoney.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/reporting/reportstore.h"
#include "client/data/settings/sysconfig.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ShipmentBills {

namespace {

namespace Exact = Ledger::Exact;

// Names the goods postInside locks; each one is listed once even when several lines carry it.
const auto BillGoods = u"Select Distinct GoodsID From ShipmentDetail Where ShipmentBillID=:id"_s;
// The start of the title of a receipt entry. renumberInside finds entries without an origin by
// this text plus the old number, so a changed wording would no longer match those already stored.
const auto ReceiptTitle = u"销售提货产生收入,出库单号:"_s;

LedgerContext ledgerContext(const Finance::Context &context)
{
    return {context.userId, context.today};
}

void requireType(int type)
{
    if (!isValidType(type))
        throw Refusal(u"出库方式不正确!"_s);
}

// Amount × UnitPrice in ten-place units: six for the quantity, four for the price.
Exact::Int product(double amount, const Money &unitPrice)
{
    // For 2.5 × 3.2 this is 2500000 × 32000 = 80000000000, which is 8 with ten places. Working in
    // integers keeps sums free of binary fractions.
    return Exact::fromDouble(amount) * Exact::Int(unitPrice.units());
}

Money fromTenPlaces(Exact::Int value)
{
    return Money::fromUnits(qint64(Exact::roundQuotient(value, Exact::Unit, Exact::Half::AwayFromZero)));
}

// Money × percent ÷ 100, rounded to four decimals, an exact half away from zero.
Money percentOf(const Money &money, double percent)
{
    // 10.01 at 85 percent is 100100 × 85 ÷ 100 = 85085 units, or 8.5085.
    return Money::fromUnits(qint64(std::llround((long double)money.units() * percent / 100.0L)));
}

// Text of blanks only counts as empty too.
bool isEmpty(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// The money fields as their columns store them: four decimals, exact on PostgreSQL.
void normaliseMoney(const QSqlDatabase &db, QVariantMap &values)
{
    // Keys are compared without regard to case, since a caller's map may spell a column
    // differently. OtherCharge is bound as a double, the other four through toSql.
    for (const QString &name : {u"ShouldReceive"_s, u"RealReceive"_s, u"OriginalPrice"_s, u"Carriage"_s, u"OtherCharge"_s}) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const std::optional<Money> money = Money::fromVariant(it.value());
            // Tested before the parse result, so an empty field is stored as null while text that
            // is no amount is refused.
            if (isEmpty(it.value()))
                it.value() = QVariant(QMetaType(QMetaType::Double));
            else if (!money)
                throw Refusal(u"金额不正确!"_s);
            else
                it.value() = name == u"OtherCharge"_s ? QVariant(money->toDouble()) : money->toSql(db);
        }
    }
}

// Overwrites the entry whatever the case of its key. A plain insert could leave two entries for
// one column, such as customername and CustomerName.
void setValue(QVariantMap &values, const QString &name, const QVariant &value)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    values.insert(name, value);
}

struct BillRow
{
    QString code;
    QDate date;
    int type = 0;
};

BillRow readBill(const QSqlDatabase &db, int billId)
{
    QSqlQuery q = runForward(db, u"Select ShipmentBillCode, ShipmentDate, ShipmentTypeID From ShipmentBill "
                                  "Where ShipmentBillID=:id"_s, {{u":id"_s, billId}});
    if (!q.next())
        throw Refusal(u"找不到该出库单!"_s);
    BillRow row{q.value(0).toString(), Finance::Sql::toDate(q.value(1)), q.value(2).toInt()};
    // Reads the result to its end before the caller runs further statements.
    while (q.next()) {}
    return row;
}

// The number carries the date from its seventh character on: CK-02-20261214-000001.
bool carriesDate(const QString &code, const QDate &date)
{
    // In CK-02-20261214-000001 the six characters CK-02- are skipped and 20261214 is compared. An
    // empty or shorter number does not match, so such a bill gets a new one.
    return code.mid(6, 8) == date.toString(u"yyyyMMdd"_s);
}

// Gives a bill whose number does not carry its date a new number and carries that to the
// receivable and the receipt entry. Returns the new number, or an empty string when the bill has
// no valid date or the number already fits. The updates belong together, so the caller must hold a
// transaction.
QString renumberInside(const QSqlDatabase &db, int billId)
{
    const BillRow bill = readBill(db, billId);
    if (!bill.date.isValid() || carriesDate(bill.code, bill.date))
        return {};
    const QString code = nextCode(db, bill.type, bill.date);
    runBound(db, u"Update ShipmentBill Set ShipmentBillCode=:code Where ShipmentBillID=:id"_s,
             {{u":code"_s, code}, {u":id"_s, billId}});
    // The money follows the bill by its key; the texts that show the number follow too. An
    // entry booked before entries carried their origin is found by the old number and linked
    // now, so un-posting later still finds it.
    runBound(db, u"Update AccountReceivable Set BillNo=:code Where ShipmentBillID=:id"_s, {{u":code"_s, code}, {u":id"_s, billId}});
    // Searched only when the bill had a number and no entry is linked to it yet. The title is
    // built from the old number, because that is what the stored entry still shows.
    const QVariant oldEntry = bill.code.trimmed().isEmpty() || queryScalar(db, u"Select Count(*) From Balance "
                                      "Where OperType=:type And PriKey=:id"_s, {{u":type"_s, int(Finance::ShipmentReceipt)},
                                                                            {u":id"_s, billId}}).toInt() > 0
        ? QVariant()
        : queryScalar(db, u"Select BalanceID From Balance Where OperType Is Null And Title = :title Order By BalanceID Limit 1"_s,
                      {{u":title"_s, ReceiptTitle + bill.code}});
    if (oldEntry.isValid() && !oldEntry.isNull())
        runBound(db, u"Update Balance Set OperType=:type, PriKey=:id Where BalanceID=:entry"_s,
                 {{u":type"_s, int(Finance::ShipmentReceipt)}, {u":id"_s, billId}, {u":entry"_s, oldEntry}});
    // Must follow the linking above: it selects by origin and key, so an entry linked a moment ago
    // gets the new title as well.
    runBound(db, u"Update Balance Set Title=:title Where OperType=:type And PriKey=:id"_s,
             {{u":title"_s, ReceiptTitle + code}, {u":type"_s, int(Finance::ShipmentReceipt)}, {u":id"_s, billId}});
    return code;
}

// Checks and completes the header and writes it. For a new bill the lines are stored with it; for
// a stored bill `lines` is not used, since its lines are already in the table. A refusal may come
// after a write, so the caller must let its transaction fall.
SavedBill saveInside(const QSqlDatabase &db, const Finance::Context &context, int billId, const QVariantMap &header,
                     const QList<QVariantMap> &lines)
{
    QVariantMap values = header;
    // Key, number and posting flags are dropped from the caller's header: numbering and posting
    // set them, and an edited form must not overwrite them with old values.
    for (const QString &name : {u"ShipmentBillID"_s, u"ShipmentBillCode"_s, u"IsSent"_s, u"IsCancelUpdate"_s})
        for (auto it = values.begin(); it != values.end();)
            it = it.key().compare(name, Qt::CaseInsensitive) == 0 ? values.erase(it) : std::next(it);
    // A stored bill keeps the type it has in the database. A different type in the header is
    // ignored here and removed before the update.
    const int type = billId == 0 ? fieldOf(values, u"ShipmentTypeID"_s).toInt() : readBill(db, billId).type;
    requireType(type);

    const QString party = fieldOf(values, u"CustomerName"_s).toString().trimmed();
    if (party.isEmpty())
        throw Refusal(u"请输入"_s + partyLabel(type));
    // The trimmed name is stored, and the same text is used for the lookup below.
    setValue(values, u"CustomerName"_s, party);
    // A name typed by hand is linked to the party of that name; otherwise only the text is kept.
    if (fieldOf(values, u"CustomerID"_s).toInt() <= 0) {
        const int id = partyIdByName(db, type, party);
        setValue(values, u"CustomerID"_s, id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int)));
    }
    normaliseMoney(db, values);
    // A missing or unreadable date becomes today. This has to be settled before the insert,
    // because the number prefix is built from the date.
    QDate date = Finance::Sql::toDate(fieldOf(values, u"ShipmentDate"_s));
    if (!date.isValid())
        date = context.today;
    setValue(values, u"ShipmentDate"_s, Finance::Sql::date(date));

    if (billId == 0) {
        if (lines.isEmpty())
            throw Refusal(u"请输入出库商品"_s);
        setValue(values, u"ShipmentTypeID"_s, type);
        // Maker and entry day are filled in only when the header lacks them, and only for a new
        // bill.
        if (fieldOf(values, u"UserID"_s).toInt() <= 0)
            setValue(values, u"UserID"_s, context.userId);
        if (isEmpty(fieldOf(values, u"AddDate"_s)))
            setValue(values, u"AddDate"_s, Finance::Sql::date(context.today));
        // Lines from a picker carry what the grid shows besides (names, totals): only columns are stored.
        QList<QVariantMap> stored;
        for (const QVariantMap &line : lines) {
            QVariantMap columns;
            for (auto it = line.cbegin(); it != line.cend(); ++it)
                if (BillKinds::Shipment.lineColumns.contains(it.key(), Qt::CaseInsensitive))
                    columns.insert(it.key(), it.value());
            stored << columns;
        }
        const Bills::SavedBill saved = Bills::insertBill(db, BillKinds::Shipment, values, codePrefix(type, date), stored);
        return {saved.id, saved.code};
    }
    for (auto it = values.begin(); it != values.end();)
        it = it.key().compare(u"ShipmentTypeID"_s, Qt::CaseInsensitive) == 0 ? values.erase(it) : std::next(it);
    Bills::updateBill(db, BillKinds::Shipment, billId, values);
    // Counted after the header update; the refusal leaves before the commit, so that update is
    // dropped too.
    if (queryScalar(db, u"Select Count(*) From ShipmentDetail Where ShipmentBillID=:id"_s, {{u":id"_s, billId}}).toInt() == 0)
        throw Refusal(u"请输入出库商品"_s);
    // A stored bill whose date changed gets a number of its new date.
    renumberInside(db, billId);
    // Read again, because the renumbering may just have changed the number.
    return {billId, readBill(db, billId).code};
}

// Expects to run inside a transaction, so that the lock, the count and the posting hold together.
void postInside(const QSqlDatabase &db, const Finance::Context &context, int billId)
{
    // The goods are locked before the stock is counted, so no other posting takes it meanwhile.
    LedgerLock::goodsOfDocument(db, BillGoods, billId);
    // Without the setting the stock is not counted here and the bill goes straight to the ledger.
    if (loadSettings(db).refuseNegativeStock) {
        const QList<Shortfall> missing = shortfalls(db, billId);
        if (!missing.isEmpty())
            throw Refusal(shortfallText(missing));
    }
    LedgerActions::postShipment(db, ledgerContext(context), billId);
}

QString plain(double value)
{
    // Four decimals, then trailing zeros go: 2.5000 becomes 2.5 and 100.0000 becomes 100. The test
    // for the point ends the loop there, otherwise the zeros of 100 would go as well.
    QString text = QString::number(value, 'f', 4);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

} // namespace

bool isValidType(int type)
{
    // A range test, so it relies on the type values running without gaps from PurchaseReturn to
    // ReturnBorrowed. A type added outside that range would be refused by requireType.
    return type >= PurchaseReturn && type <= ReturnBorrowed;
}

QString windowTitle(int type)
{
    switch (type) {
    case PurchaseReturn: return u"出库单(采购退货出库)"_s;
    case Sale: return u"出库单(销售提货出库)"_s;
    case Issue: return u"出库单(领用出库)"_s;
    case Lend: return u"出库单(借货出库)"_s;
    case ReturnBorrowed: return u"出库单(借入还出)"_s;
    }
    return u"出库单"_s;
}

QString partyLabel(int type)
{
    switch (type) {
    case PurchaseReturn: return u"供货商"_s;
    case Sale: return u"客户名称"_s;
    case Issue: return u"生产部门"_s;
    default: return u"对方单位"_s;
    }
}

// The result is the CustomerKind to look for in CustomerInfo, except 0, which sends the callers to
// DeptInfo. Lending and returning borrowed goods share kind 3.
int partyKind(int type)
{
    switch (type) {
    case PurchaseReturn: return 1;
    case Sale: return 2;
    case Issue: return 0;
    default: return 3;
    }
}

// Department columns are renamed to CustomerID and CustomerName, so a caller reads both lists the
// same way.
QString partyListSql(int type)
{
    if (partyKind(type) == 0)
        return u"Select DeptID As CustomerID, DeptName As CustomerName From DeptInfo Order By DeptID"_s;
    return u"Select CustomerID, CustomerName From CustomerInfo Where CustomerKind=%1 Order By CustomerID"_s.arg(partyKind(type));
}

// The name must match in full. Of several parties with the same name the lowest key is taken; 0
// means none, which saveInside stores as a null key.
int partyIdByName(const QSqlDatabase &db, int type, const QString &name)
{
    // Only the parties of the type: a department's bill never names a customer of the same name.
    const QVariant id = partyKind(type) == 0
        ? queryScalar(db, u"Select DeptID From DeptInfo Where DeptName=:name Order By DeptID Limit 1"_s, {{u":name"_s, name}})
        : queryScalar(db, u"Select CustomerID From CustomerInfo Where CustomerName=:name And CustomerKind=:kind "
                          "Order By CustomerID Limit 1"_s, {{u":name"_s, name}, {u":kind"_s, partyKind(type)}});
    return id.isNull() ? 0 : id.toInt();
}

// The type only tells whether the key belongs to a customer; the sum covers the receivables of
// that customer from bills of other types too. A customer without receivables gives a null sum,
// which reads as zero.
Money partyDebt(const QSqlDatabase &db, int type, int customerId)
{
    // A department's number is no customer's: its bills owe nothing.
    if (partyKind(type) == 0 || customerId <= 0)
        return {};
    return Money::orZero(Finance::Sql::scalar(db, u"Select Sum(Balance) As TotalBalance From AccountReceivable "
                                                  "Where CustomerID=:id"_s, {{u":id"_s, customerId}}));
}

QString codePrefix(int type, const QDate &date)
{
    return BillKinds::Shipment.codePrefix(type, date);
}

// Only proposes a number within the prefix of the type and date; storing it is left to the caller.
QString nextCode(const QSqlDatabase &db, int type, const QDate &date)
{
    return Bills::proposeCode(db, BillKinds::Shipment, codePrefix(type, date));
}

// Rounds each line by itself, as a single line is shown. Totals of several lines go through
// linesTotal.
Money lineTotal(double amount, const Money &unitPrice)
{
    return fromTenPlaces(product(amount, unitPrice));
}

// Adds the unrounded products and rounds once, so the result can differ from the sum of the shown
// line totals. Three lines of 0.5 × 0.0001 give 0.00015, rounded to 0.0002, while their rounded
// line totals add up to 0.0003.
Money linesTotal(const QList<QVariantMap> &lines)
{
    Exact::Int sum = 0;
    for (const QVariantMap &line : lines)
        sum += product(fieldOf(line, u"Amount"_s).toDouble(), Money::orZero(fieldOf(line, u"UnitPrice"_s)));
    return fromTenPlaces(sum);
}

// Works out the new total and lets the receivable follow it where it was not set by hand. If 100
// was due on a total of 100 and the total becomes 120, then 120 is due. If 90 was due at a rebate
// of 90 and the total becomes 200, then 180 is due. A differing amount without a rebate stays as
// entered.
Amounts recompute(const Amounts &before, const Money &linesTotal, const Money &carriage, const Money &otherCharge)
{
    Amounts after = before;
    after.originalPrice = linesTotal + carriage + otherCharge;
    // Absent or equal to the old total means no reduction was agreed. This comes before the rebate
    // test, so a bill at full price ignores a leftover percentage.
    if (!before.shouldReceive || *before.shouldReceive == before.originalPrice)
        after.shouldReceive = after.originalPrice;
    else if (before.rebate && *before.rebate > 0)
        after.shouldReceive = percentOf(after.originalPrice, *before.rebate);
    return after;
}

// Goes through the rounded amount, so the stored rebate is calculated back from it: 33.333 percent
// of 0.03 rounds to 0.01, and the rebate becomes 33.3333… percent.
Amounts withRebatePercent(const Amounts &before, double percent)
{
    return withShouldReceive(before, percentOf(before.originalPrice, percent));
}

Amounts withShouldReceive(const Amounts &before, const Money &shouldReceive)
{
    Amounts after = before;
    after.shouldReceive = shouldReceive;
    // The rebate is the share to be paid: 80 due on 100 gives 80. With a total of zero there is no
    // ratio, so the previous rebate is kept.
    if (!before.originalPrice.isZero())
        after.rebate = double((long double)shouldReceive.units() * 100.0L / (long double)before.originalPrice.units());
    return after;
}

// The percentage rounded to two decimals: 2 due on 3 gives 6667 ÷ 100 = 66.67. An absent
// receivable counts as the full total and shows 100; a total of zero shows 0.
double rebateBox(const Amounts &amounts)
{
    if (amounts.originalPrice.isZero())
        return 0.0;
    const Money should = amounts.shouldReceive.value_or(amounts.originalPrice);
    return double(std::llround((long double)should.units() * 10000.0L / (long double)amounts.originalPrice.units())) / 100.0;
}

// A null receivable or rebate stays absent instead of becoming 0, because recompute treats the two
// differently. An unknown bill gives the default amounts.
Amounts storedAmounts(const QSqlDatabase &db, int billId)
{
    QSqlQuery bill = Finance::Sql::read(db, u"Select OriginalPrice, ShouldReceive, Rebate From ShipmentBill "
                                             "Where ShipmentBillID=:id"_s, {{u":id"_s, billId}});
    Amounts amounts;
    if (bill.next()) {
        amounts.originalPrice = Money::orZero(bill.value(0));
        amounts.shouldReceive = Money::fromVariant(bill.value(1));
        if (!bill.isNull(2))
            amounts.rebate = bill.value(2).toDouble();
    }
    return amounts;
}

// Brings the stored total and receivable in line with the stored lines, carriage and other charge.
// It opens no transaction, leaves the rebate as it is and does nothing for an unknown bill.
void settleAmounts(const QSqlDatabase &db, int billId)
{
    QSqlQuery bill = Finance::Sql::read(db, u"Select OriginalPrice, ShouldReceive, Rebate, Carriage, OtherCharge From ShipmentBill "
                                             "Where ShipmentBillID=:id"_s, {{u":id"_s, billId}});
    if (!bill.next())
        return;
    Amounts before;
    before.originalPrice = Money::orZero(bill.value(0));
    before.shouldReceive = Money::fromVariant(bill.value(1));
    if (!bill.isNull(2))
        before.rebate = bill.value(2).toDouble();
    const Money carriage = Money::orZero(bill.value(3));
    const Money otherCharge = Money::orZero(bill.value(4));
    // The header result is closed before the lines are queried.
    bill.finish();

    QList<QVariantMap> lines;
    QSqlQuery q = Finance::Sql::read(db, u"Select Amount, UnitPrice From ShipmentDetail Where ShipmentBillID=:id Order By DetailID"_s,
                                     {{u":id"_s, billId}});
    while (q.next())
        lines.append({{u"Amount"_s, q.value(0)}, {u"UnitPrice"_s, q.value(1)}});
    const Amounts after = recompute(before, linesTotal(lines), carriage, otherCharge);
    // A posted bill is left alone by the condition. shouldReceive can be read without a test,
    // since recompute fills it whenever it was absent.
    runBound(db, u"Update ShipmentBill Set OriginalPrice=:o, ShouldReceive=:s Where ShipmentBillID=:id And (IsSent Is Null Or IsSent<>1)"_s,
             {{u":o"_s, after.originalPrice.toSql(db)}, {u":s"_s, after.shouldReceive->toSql(db)}, {u":id"_s, billId}});
}

SavedBill save(const QSqlDatabase &db, const Finance::Context &context, int billId, const QVariantMap &header,
               const QList<QVariantMap> &lines)
{
    Finance::requireRight(db, context, RightId::Shipment);
    Transaction tx(db);
    const SavedBill saved = saveInside(db, context, billId, header, lines);
    tx.commit();
    return saved;
}

// Adds up the bill per pair of goods and storage before comparing, so lines that would pass one by
// one are caught together: two lines of 3 against a stock of 5 give 6 wanted and 1 missing. The
// result is ordered by goods key, then storage key.
QList<Shortfall> shortfalls(const QSqlDatabase &db, int billId)
{
    struct Need { Exact::Int wanted = 0; QString goods; QString storage; };
    QMap<QPair<int, int>, Need> needs;
    QSqlQuery lines = runForward(db, u"Select A.GoodsID, A.StorageID, A.Amount, B.GoodsName, C.StorageName "
                                      "From (ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) "
                                      "Left Join StorageInfo C On (A.StorageID=C.StorageID) "
                                      "Where A.ShipmentBillID=:id Order By A.DetailID"_s, {{u":id"_s, billId}});
    while (lines.next()) {
        // A line without goods or storage has no stock to compare with and is left out.
        if (lines.isNull(0) || lines.isNull(1))
            continue;
        Need &need = needs[{lines.value(0).toInt(), lines.value(1).toInt()}];
        need.wanted += Exact::fromDouble(lines.value(2).toDouble());
        need.goods = lines.value(3).toString();
        need.storage = lines.value(4).toString();
    }
    QList<Shortfall> missing;
    for (auto it = needs.cbegin(); it != needs.cend(); ++it) {
        // A pair whose quantities add up to zero or less takes nothing from stock.
        if (it->wanted <= 0)
            continue;
        // What the batches of the pair hold now; a shortage booked earlier counts against it.
        const Exact::Int held = Exact::fromDouble(queryScalar(db, u"Select Sum(RetainAmount) From GoodsStockDetail "
                                                                  "Where GoodsID=:g And StorageID=:s"_s,
                                                              {{u":g"_s, it.key().first}, {u":s"_s, it.key().second}}).toDouble());
        if (held >= it->wanted)
            continue;
        // A negative stock counts as zero for what is missing: 5 wanted with -2 held reports 5
        // missing, while the held figure still shows -2.
        const Exact::Int lacking = it->wanted - (held > 0 ? held : 0);
        missing.append({it.key().first, it.key().second, it->goods, it->storage, Exact::toDouble(it->wanted),
                        Exact::toDouble(held), Exact::toDouble(lacking)});
    }
    return missing;
}

// One heading and then a row for each shortage, with the quantities free of trailing zeros.
QString shortfallText(const QList<Shortfall> &shortfalls)
{
    QStringList rows{u"库存不足,不能出库:"_s};
    for (const Shortfall &s : shortfalls)
        rows << u"%1 (%2): 出库 %3, 库存 %4, 还缺 %5"_s.arg(s.goodsName, s.storageName, plain(s.wanted), plain(s.held),
                                                         plain(s.missing));
    return rows.join(u'\n');
}

void post(const QSqlDatabase &db, const Finance::Context &context, int billId)
{
    Finance::requireRight(db, context, RightId::Shipment);
    Transaction tx(db);
    postInside(db, context, billId);
    tx.commit();
}

void unpost(const QSqlDatabase &db, const Finance::Context &context, int billId)
{
    if (BillListActions::mayUnpost(context.userId))
        Finance::requireRight(db, context, RightId::Shipment);
    // The transaction is not opened here, unlike in post: the ledger routine is handed over for
    // BillListActions to run.
    BillListActions::unpost(db, ledgerContext(context), LedgerActions::unpostShipment, billId);
}

// The same posting for callers that hold a ledger context, so the right and the stock setting
// apply here as well.
void postBill(const QSqlDatabase &db, const LedgerContext &context, int billId)
{
    post(db, Finance::Context{context.userId, context.today, {}}, billId);
}

void unpostBill(const QSqlDatabase &db, const LedgerContext &context, int billId)
{
    unpost(db, Finance::Context{context.userId, context.today, {}}, billId);
}

// The condition 2>1 holds for each row, so conditions such as those below can be appended with
// And. They rely on the aliases A and F used here.
const QString ListStatement = uR"(Select A.*, C.UserName, E.ShipmentTypeName From (((ShipmentBill A
    Left Join UserInfo C On (A.UserID=C.UserID)) Left Join StorageInfo D On (A.StorageID=D.StorageID))
    Left Join ShipmentType E On (A.ShipmentTypeID=E.ShipmentTypeID))
    Left Join CustomerInfo F On (A.CustomerID=F.CustomerID And A.ShipmentTypeID<>3) Where 2>1)"_s;
// A name or a telephone number finds the bill; a department's number is no customer's.
const QString PartyCondition = u"((A.CustomerName Like :party) Or (F.ContactPhone Like :party) Or (F.MobilePhone Like :party))"_s;
// A subquery instead of a join, so a bill with several matching lines is still listed once.
const QString GoodsNameCondition = u"A.ShipmentBillID In (Select G.ShipmentBillID From ShipmentDetail G, GoodsInfo B "
                                   "Where G.GoodsID=B.GoodsID And B.GoodsName Like :goodsName)"_s;
const QString GoodsCodeCondition = u"A.ShipmentBillID In (Select G.ShipmentBillID From ShipmentDetail G, GoodsInfo B "
                                   "Where G.GoodsID=B.GoodsID And B.GoodCode Like :goodsCode)"_s;
// TotalPrice stays null when quantity or price is 0 or null, so the list shows an empty cell
// instead of 0.
const QString ListLineStatement = uR"(Select B.GoodsID, A.StorageID, B.GoodsName, B.GoodCode, B.Spec, B.Model,
    C.GoodsTypeName, A.Amount, A.UnitPrice As Price, Case When A.Amount<>0 And A.UnitPrice<>0 Then A.Amount*A.UnitPrice End As TotalPrice,
    A.DeliverPrice, A.OtherCharge, A.Title, A.DetailID, A.Remark, D.GoodsUnitName, E.StorageName, A.PrintAmount, A.PrintPrice,
    A.PrintUnit, A.PrintSpec From (((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
    Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID))
    Left Join StorageInfo E On (A.StorageID=E.StorageID) Where A.ShipmentBillID=:key Order By A.DetailID)"_s;

// These are the keys of the maps exportRows builds, and exportCaptions holds their headings at the
// same positions; a column must be added to both lists at the same place.
QStringList exportFieldNames()
{
    return {u"RecId"_s, u"ShipmentBillCode"_s, u"ShipmentTypeName"_s, u"StorageName"_s, u"CustomerName"_s,
            u"ShipmentDate"_s, u"MakeBillMan"_s, u"PaperCode"_s, u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s,
            u"Brand"_s, u"UnitName"_s, u"Amount"_s, u"Price"_s, u"TotalPrice"_s};
}

QStringList exportCaptions()
{
    return {u"序号"_s, u"出库单号"_s, u"出库方式"_s, u"出货仓库"_s, u"单位或部门名称"_s, u"出库日期"_s, u"制单人"_s,
            u"原始单号"_s, u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"商品型号"_s, u"品牌"_s, u"单位"_s, u"数量"_s,
            u"单价"_s, u"总价"_s};
}

// Gives one row for each bill line, with the bills in the order of the ids. The header values
// repeat on each row, and a bill without lines adds none.
QList<QVariantMap> exportRows(const QSqlDatabase &db, const QList<int> &billIds)
{
    QList<QVariantMap> rows;
    for (int billId : billIds) {
        QSqlQuery q = runForward(db, uR"(Select H.ShipmentBillCode, T.ShipmentTypeName, H.CustomerName, H.ShipmentDate,
            U.UserName, H.PaperCode, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, D.GoodsUnitName, A.Amount,
            A.UnitPrice, E.StorageName
            From (((((ShipmentDetail A Inner Join ShipmentBill H On (A.ShipmentBillID=H.ShipmentBillID))
            Left Join ShipmentType T On (H.ShipmentTypeID=T.ShipmentTypeID)) Left Join UserInfo U On (H.UserID=U.UserID))
            Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID))
            Left Join StorageInfo E On (A.StorageID=E.StorageID) Where A.ShipmentBillID=:id Order By A.DetailID)"_s,
                                 {{u":id"_s, billId}});
        while (q.next()) {
            const double amount = q.value(12).toDouble();
            const Money price = Money::orZero(q.value(13));
            // RecId runs on across the bills. The storage is the one of the line, not the one in
            // the bill's header.
            QVariantMap row{{u"RecId"_s, rows.size() + 1}, {u"ShipmentBillCode"_s, q.value(0)}, {u"ShipmentTypeName"_s, q.value(1)},
                            {u"StorageName"_s, q.value(14)}, {u"CustomerName"_s, q.value(2)},
                            {u"ShipmentDate"_s, Finance::Sql::toDate(q.value(3))}, {u"MakeBillMan"_s, q.value(4)},
                            {u"PaperCode"_s, q.value(5)}, {u"GoodsName"_s, q.value(6)}, {u"GoodCode"_s, q.value(7)},
                            {u"Spec"_s, q.value(8)}, {u"Model"_s, q.value(9)}, {u"Brand"_s, q.value(10)},
                            {u"UnitName"_s, q.value(11)}, {u"Amount"_s, amount}, {u"Price"_s, price.toDouble()}};
            row.insert(u"TotalPrice"_s, amount == 0.0 || price.isZero() ? QVariant() : QVariant(lineTotal(amount, price).toDouble()));
            rows.append(row);
        }
    }
    return rows;
}

// Commits the saved bill even when posting fails, and tells the failure in the outcome. A failure
// while saving is not caught, so then nothing is stored.
PostOutcome saveAndPost(const QSqlDatabase &db, const Finance::Context &context, int billId, const QVariantMap &header,
                        const QList<QVariantMap> &lines)
{
    Finance::requireRight(db, context, RightId::Shipment);
    Transaction tx(db);
    PostOutcome outcome;
    outcome.bill = saveInside(db, context, billId, header, lines);
    {
        // A posting that fails leaves the bill as saved, unposted.
        Savepoint posting(db, u"shipment_post"_s);
        // Rolling back to the savepoint undoes what the posting wrote before it failed. PostgreSQL
        // also needs it, because after a failed statement it accepts no further ones until the
        // rollback, and the commit below could not keep the bill.
        try {
            postInside(db, context, outcome.bill.id);
            posting.release();
            outcome.posted = true;
        } catch (const DbError &error) {
            posting.rollBack();
            outcome.failure = error.message();
        }
    }
    tx.commit();
    return outcome;
}

// The returned string is empty when the number already fits its date.
QString renumber(const QSqlDatabase &db, const Finance::Context &context, int billId)
{
    Finance::requireRight(db, context, RightId::Shipment);
    Transaction tx(db);
    const QString code = renumberInside(db, billId);
    tx.commit();
    return code;
}

void remove(const QSqlDatabase &db, const Finance::Context &context, int billId)
{
    Finance::requireRight(db, context, RightId::Shipment);
    Bills::deleteBill(db, BillKinds::Shipment, billId);
}

BillPrint readBillPrint(const QSqlDatabase &db, int billId, bool deliveryNote)
{
    // Paired with the columns of the Select below by position, so a field must be added to both at
    // the same place.
    static const QStringList headerFields{
        u"ShipmentBillID"_s, u"ShipmentBillCode"_s, u"ShipmentTypeID"_s, u"PaperCode"_s, u"CustomerID"_s, u"CustomerName"_s,
        u"ShipmentDate"_s, u"ShouldReceive"_s, u"RealReceive"_s, u"OriginalPrice"_s, u"Rebate"_s, u"Carriage"_s,
        u"OtherCharge"_s, u"Receiver"_s, u"Manager"_s, u"Director"_s, u"FinanceStaff"_s, u"BookKeeper"_s, u"StoreKeeper"_s,
        u"DeliverAddress"_s, u"Remark"_s, u"IsSent"_s, u"DisplayRebate"_s, u"TotalCharge"_s, u"ContactPhone"_s,
        u"UserName"_s, u"ShipmentTypeName"_s};
    QSqlQuery bill = Finance::Sql::read(db, uR"(Select A.ShipmentBillID, A.ShipmentBillCode, A.ShipmentTypeID, A.PaperCode,
        A.CustomerID, A.CustomerName, A.ShipmentDate, A.ShouldReceive, A.RealReceive, A.OriginalPrice, A.Rebate, A.Carriage,
        A.OtherCharge, A.Receiver, A.Manager, A.Director, A.FinanceStaff, A.BookKeeper, A.StoreKeeper, A.DeliverAddress,
        A.Remark, A.IsSent, A.Rebate/10 As DisplayRebate, A.ShouldReceive+Coalesce(A.Carriage, 0) As TotalCharge,
        B.ContactPhone, C.UserName, E.ShipmentTypeName
        From ((ShipmentBill A Left Join CustomerInfo B On (A.CustomerID=B.CustomerID And A.ShipmentTypeID<>3))
        Left Join UserInfo C On (A.UserID=C.UserID)) Left Join ShipmentType E On (A.ShipmentTypeID=E.ShipmentTypeID)
        Where A.ShipmentBillID=:id)"_s, {{u":id"_s, billId}});
    if (!bill.next())
        throw Refusal(u"找不到该出库单!"_s);
    BillPrint print;
    for (int i = 0; i < headerFields.size(); ++i)
        print.header.insert(headerFields.at(i), bill.value(i));
    bill.finish();
    print.header.insert(u"ShipmentDate"_s, Finance::Sql::toDate(print.header.value(u"ShipmentDate"_s)));
    // Read through Money, so the layout gets plain numbers whatever type the driver returned; an
    // empty field stays empty.
    for (const QString &money : {u"ShouldReceive"_s, u"RealReceive"_s, u"OriginalPrice"_s, u"Carriage"_s, u"TotalCharge"_s}) {
        const auto value = Money::fromVariant(print.header.value(money));
        print.header.insert(money, value ? QVariant(value->toDouble()) : QVariant());
    }
    print.type = print.header.value(u"ShipmentTypeID"_s).toInt();
    print.deliveryNote = deliveryNote;
    print.title = deliveryNote ? u"送货单"_s : print.header.value(u"ShipmentTypeName"_s).toString();
    print.partyLabel = (deliveryNote ? u"客户名称"_s : partyLabel(print.type)) + u':';

    // The names listed here follow the Select below; the line values are found by position only.
    print.lineFields = {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"Brand"_s, u"BarCode"_s, u"Color"_s,
                        u"GoodsTypeName"_s, u"CustomField1"_s, u"CustomField2"_s, u"CustomField3"_s, u"CustomField4"_s,
                        u"CustomField5"_s, u"CustomField6"_s, u"Amount"_s, u"DeliverPrice"_s, u"OtherCharge"_s, u"Title"_s,
                        u"PrintAmount"_s, u"PrintPrice"_s, u"PrintUnit"_s, u"PrintSpec"_s, u"Price"_s, u"DetailID"_s,
                        u"StorageID"_s, u"Remark"_s, u"GoodsUnitName"_s, u"StorageName"_s};
    // Taken before the calculated names are appended, so the loop reads only columns the query
    // has.
    const int read = int(print.lineFields.size());
    print.lineFields << u"TotalPrice"_s << u"DeliverTotalPrice"_s << u"TotalCharge"_s << u"TotalCharge2"_s;
    QSqlQuery q = Finance::Sql::read(db, uR"(Select B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, B.BarCode, B.Color,
        C.GoodsTypeName, B.CustomField1, B.CustomField2, B.CustomField3, B.CustomField4, B.CustomField5, B.CustomField6,
        A.Amount, A.DeliverPrice, A.OtherCharge, A.Title, A.PrintAmount, A.PrintPrice, A.PrintUnit, A.PrintSpec,
        A.UnitPrice As Price, A.DetailID, A.StorageID, A.Remark, D.GoodsUnitName, E.StorageName
        From (((ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID))
        Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID))
        Left Join StorageInfo E On (A.StorageID=E.StorageID) Where A.ShipmentBillID=:id Order By A.DetailID)"_s,
                                     {{u":id"_s, billId}});
    while (q.next()) {
        QList<QVariant> line;
        for (int i = 0; i < read; ++i)
            line << q.value(i);
        // The indexes are places in the Select: 14 Amount, 15 DeliverPrice, 16 OtherCharge, 22
        // Price. A column inserted before them shifts them all.
        const double amount = q.value(14).toDouble();
        const Money price = Money::orZero(q.value(22));
        const Money deliver = Money::orZero(q.value(15));
        const Money other = Money::orZero(q.value(16));
        line[15] = deliver.toDouble();
        // An empty charge stays blank in print, while an empty price or delivery price becomes 0.
        line[16] = q.isNull(16) ? QVariant() : QVariant(other.toDouble());
        line[22] = price.toDouble();
        // Each product only when both its factors are there.
        const std::optional<Money> total = amount == 0.0 || price.isZero() ? std::nullopt : std::optional(lineTotal(amount, price));
        const std::optional<Money> deliverTotal = amount == 0.0 || deliver.isZero() ? std::nullopt
                                                                                   : std::optional(lineTotal(amount, deliver));
        const auto shown = [](const std::optional<Money> &m) { return m ? QVariant(m->toDouble()) : QVariant(); };
        // Same order as the four names appended above. Quantity 2, price 10, delivery price 12 and
        // other charge 3 give 20, 24, 27 and 23; a missing product counts as zero in the last two.
        line << shown(total) << shown(deliverTotal) << (deliverTotal.value_or(Money()) + other).toDouble()
             << (total.value_or(Money()) + other).toDouble();
        print.lines << line;
    }
    // Without a stored layout the lines are not padded and the layout fields keep their defaults.
    if (const auto stored = ReportStore::defaultReport(db, 2, deliveryNote ? 6 : print.type)) {
        print.storedLayout = stored->content;
        print.printRowCount = stored->printRowCount;
        // Fills up to the row count only: 3 lines with a count of 10 get 7 blank ones, and 12
        // lines stay 12. A blank line has as many cells as there are field names, so access by
        // position still works.
        while (print.lines.size() < print.printRowCount) {
            QList<QVariant> blank;
            blank.resize(print.lineFields.size());
            print.lines << blank;
        }
    }
    return print;
}

const QList<SheetImport::Field> &importFields()
{
    // importShipment asks the rows for these names. The storage is given by name here, unlike in
    // the opening-stock import, which goes by its code.
    static const QList<SheetImport::Field> fields{
        SheetImport::notImported(),
        {1, u"GoodsName"_s, u"商品名称"_s}, {2, u"GoodCode"_s, u"商品编码"_s}, {3, u"Spec"_s, u"商品规格"_s},
        {4, u"Model"_s, u"商品型号"_s}, {5, u"UnitName"_s, u"单位"_s}, {6, u"Amount"_s, u"数量"_s},
        {7, u"Price"_s, u"单价"_s}, {8, u"StorageName"_s, u"出货仓库"_s}, {9, u"Remark"_s, u"备注"_s},
    };
    return fields;
}

// Makes one new bill from the rows that have a goods name. Goods and storages must exist already:
// an unknown one stops the import with an error naming the row, and nothing is stored.
SavedBill importShipment(const QSqlDatabase &db, const Finance::Context &context,
                         const QList<SheetImport::MappedRow> &rows, const NewBill &bill)
{
    using SheetImport::RowError;
    Finance::requireRight(db, context, RightId::Shipment);
    requireType(bill.type);
    Transaction tx(db);
    // Each goods and storage is looked up once per import.
    QHash<QString, int> goodsIds;
    QHash<QString, int> storageIds;
    QList<QVariantMap> lines;
    for (const SheetImport::MappedRow &row : rows) {
        const QString name = row.text(u"GoodsName"_s);
        if (name.isEmpty())
            continue;
        const QString code = row.text(u"GoodCode"_s);
        // The separator keeps name and code apart, so two different pairs cannot run together into
        // one key.
        const QString goodsKey = name + QChar(0x1f) + code;
        if (!goodsIds.contains(goodsKey)) {
            // Without a code the name alone decides. If several goods match, the one with the
            // lowest key is taken.
            const QVariant id = code.isEmpty()
                ? queryScalar(db, u"Select GoodsID From GoodsInfo Where GoodsName=:n Order By GoodsID Limit 1"_s, {{u":n"_s, name}})
                : queryScalar(db, u"Select GoodsID From GoodsInfo Where GoodsName=:n And GoodCode=:c Order By GoodsID Limit 1"_s,
                              {{u":n"_s, name}, {u":c"_s, code}});
            goodsIds.insert(goodsKey, id.isNull() ? 0 : id.toInt());
        }
        const int goodsId = goodsIds.value(goodsKey);
        if (goodsId <= 0)
            throw RowError(row.rowNumber, u"的商品\"%1\"不存在"_s.arg(name));
        const QString storage = row.text(u"StorageName"_s);
        if (storage.isEmpty())
            throw RowError(row.rowNumber, u"没有出货仓库"_s);
        if (!storageIds.contains(storage)) {
            const QVariant id = queryScalar(db, u"Select StorageID From StorageInfo Where StorageName=:n Order By StorageID Limit 1"_s,
                                            {{u":n"_s, storage}});
            storageIds.insert(storage, id.isNull() ? 0 : id.toInt());
        }
        if (storageIds.value(storage) <= 0)
            throw RowError(row.rowNumber, u"的出货仓库\"%1\"不存在"_s.arg(storage));
        const QVariant amount = SheetImport::numberOrNull(row, u"Amount"_s, u"数量"_s);
        const QVariant price = SheetImport::numberOrNull(row, u"Price"_s, u"单价"_s);
        // An empty quantity is stored as 0, an empty price as null.
        lines.append({{u"GoodsID"_s, goodsId}, {u"StorageID"_s, storageIds.value(storage)},
                      {u"Amount"_s, amount.isNull() ? 0.0 : amount.toDouble()},
                      {u"UnitPrice"_s, price.isNull() ? QVariant() : QVariant(roundMoney(price.toDouble()))},
                      {u"Remark"_s, SheetImport::textOrNull(row, u"Remark"_s, 255)}});
    }
    // Only type, party and date are given; saveInside adds the rest and refuses the import when no
    // row gave a line.
    const QVariantMap header{{u"ShipmentTypeID"_s, bill.type}, {u"CustomerName"_s, bill.partyName},
                             {u"ShipmentDate"_s, bill.date.isValid() ? bill.date : context.today}};
    const SavedBill saved = saveInside(db, context, 0, header, lines);
    // There is no savepoint here, unlike in saveAndPost: a refused posting takes the imported bill
    // with it.
    if (bill.post)
        postInside(db, context, saved.id);
    tx.commit();
    return saved;
}

Settings loadSettings(const QSqlDatabase &db)
{
    Settings settings;
    settings.salePriceType = ReadSysParamInt(db, u"SalePriceType"_s, 1);
    settings.focusIndex = ReadSysParamInt(db, u"ShipmentBillFocusIndex"_s, 1);
    // Only a stored 1 turns the check on; the default leaves it off.
    settings.refuseNegativeStock = ReadSysParamInt(db, u"ShipmentRefuseNegativeStock"_s, 0) == 1;
    return settings;
}

void saveSettings(const QSqlDatabase &db, const Settings &settings)
{
    Transaction tx(db);
    loadSettings(db); // a parameter is written only once it has a row
    WriteSysParam(db, u"SalePriceType"_s, QString::number(settings.salePriceType));
    WriteSysParam(db, u"ShipmentBillFocusIndex"_s, QString::number(settings.focusIndex));
    WriteSysParam(db, u"ShipmentRefuseNegativeStock"_s, settings.refuseNegativeStock ? u"1"_s : u"0"_s);
    tx.commit();
}

// The new name appears in the list, the export and the printed title, which read it from
// ShipmentType. windowTitle and partyLabel have fixed texts and do not change.
void renameType(const QSqlDatabase &db, int type, const QString &name)
{
    requireType(type);
    if (name.trimmed().isEmpty())
        throw Refusal(u"请输入出库类别名称"_s);
    Transaction tx(db);
    runBound(db, u"Update ShipmentType Set ShipmentTypeName=:name Where ShipmentTypeID=:id"_s,
             {{u":name"_s, name.trimmed()}, {u":id"_s, type}});
    tx.commit();
}

}
