#pragma once

#include "client/data/finance/financecontext.h"
#include "client/data/finance/money.h"
#include "client/data/ledger/ledger.h"
#include "client/data/spreadsheet/sheetimport.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <optional>

// Shipment bills (出库单): the five kinds of stock-out, their amounts with rebate and
// charges, saving, posting with its money and points, renumbering and the settings of
// the shipment windows. The windows and pelda-admin call these; each writing routine is
// one transaction and checks the user's right to the shipment bills.
namespace ShipmentBills {

enum Type { PurchaseReturn = 1, Sale = 2, Issue = 3, Lend = 4, ReturnBorrowed = 5 };

bool isValidType(int type);
// "出库单(销售提货出库)" ...
QString windowTitle(int type);
// "供货商", "客户名称", "生产部门", "对方单位".
QString partyLabel(int type);
// CustomerKind of the party (1, 2, 3), or 0 for a department (领用出库).
int partyKind(int type);
// The parties of a type as CustomerID, CustomerName rows, in key order.
QString partyListSql(int type);
// The party whose name is exactly `name` among the parties of the type, 0 when none.
int partyIdByName(const QSqlDatabase &db, int type, const QString &name);
// 欠款: the open receivables of a customer party; 0 for a department or no party.
Money partyDebt(const QSqlDatabase &db, int type, int customerId);

// "CK-0" + type + "-" + date as yyyyMMdd + "-".
QString codePrefix(int type, const QDate &date);
// NextShipmentBillCode: the prefix and the next free six-digit sequence of that day.
QString nextCode(const QSqlDatabase &db, int type, const QDate &date);

// The amounts of a bill. OriginalPrice (原金额) is the lines plus carriage and other
// charges; ShouldReceive (应收) is what remains after the rebate; Rebate is the percentage
// charged (100 = none, empty = never set), kept unrounded.
struct Amounts
{
    Money originalPrice;
    std::optional<Money> shouldReceive;   // empty: follows the original price
    std::optional<double> rebate;
};
// Amount × UnitPrice, exact, rounded to four decimals.
Money lineTotal(double amount, const Money &unitPrice);
// After a change of the lines or the charges: the original price anew; the receivable
// follows it when no rebate was in force, and keeps the rebate's percentage otherwise.
Amounts recompute(const Amounts &before, const Money &linesTotal, const Money &carriage, const Money &otherCharge);
// The 折扣 box set to `percent`: the receivable is the original price at that percentage.
Amounts withRebatePercent(const Amounts &before, double percent);
// 折后金额 or 应收 typed: the rebate follows (unchanged when the original price is 0).
Amounts withShouldReceive(const Amounts &before, const Money &shouldReceive);
// What the 折扣 box shows: the receivable as a percentage of the original price, two
// decimals; 0 when the original price is 0.
double rebateBox(const Amounts &amounts);

// The lines' total of stored or in-memory lines (Amount, UnitPrice by name).
Money linesTotal(const QList<QVariantMap> &lines);

// The stored amounts of a bill (nothing when it does not exist).
Amounts storedAmounts(const QSqlDatabase &db, int billId);

// Recomputes the stored amounts of an unposted bill from its stored lines and charges,
// inside the caller's transaction. The bill routines run it after every write of a
// shipment's header or lines.
void settleAmounts(const QSqlDatabase &db, int billId);

struct SavedBill
{
    int id = 0;
    QString code;
};
// Saves a bill: a new one (billId 0) with its lines, or the header of a stored one (its
// lines are written as they change). The party must be named and a new bill needs a
// line; a typed party name that names a party of the type links the bill to it. The
// amounts are computed here. Refusal for a rule's no; nothing is kept on failure.
SavedBill save(const QSqlDatabase &db, const Finance::Context &context, int billId, const QVariantMap &header,
               const QList<QVariantMap> &lines = {});

// Goods a posting would take below zero in a storage.
struct Shortfall
{
    int goodsId = 0;
    int storageId = 0;
    QString goodsName;
    QString storageName;
    double wanted = 0.0;
    double held = 0.0;
    double missing = 0.0;
};
QList<Shortfall> shortfalls(const QSqlDatabase &db, int billId);
// "库存不足" with each goods, storage and shortfall.
QString shortfallText(const QList<Shortfall> &shortfalls);

// 出库: the stock-out with its costs, the receivable, the receipt entry and the points,
// one transaction. Refused while the stock setting forbids going below zero and a line
// lacks stock.
void post(const QSqlDatabase &db, const Finance::Context &context, int billId);
// 取消出库: only the first user (the system administrator) may.
void unpost(const QSqlDatabase &db, const Finance::Context &context, int billId);
// The same for the bill list and pelda-admin, which carry no window rights.
void postBill(const QSqlDatabase &db, const LedgerContext &context, int billId);
void unpostBill(const QSqlDatabase &db, const LedgerContext &context, int billId);

// The editor's 出库: saves and posts in one transaction. A posting that fails leaves the
// bill saved and unposted (posted = false, failure says why); a save that fails throws.
struct PostOutcome
{
    SavedBill bill;
    bool posted = false;
    QString failure;
};
PostOutcome saveAndPost(const QSqlDatabase &db, const Finance::Context &context, int billId,
                        const QVariantMap &header, const QList<QVariantMap> &lines = {});

// 更正出库单号: a bill whose number does not carry its shipment date gets the next number
// of that date; its receivable follows. Returns the new number, or empty when unchanged.
QString renumber(const QSqlDatabase &db, const Finance::Context &context, int billId);
// Deletes an unposted bill with its lines.
void remove(const QSqlDatabase &db, const Finance::Context &context, int billId);

// The list "出库登记": its base statement (ending "Where 2>1"), its filters (":party",
// ":goodsName", ":goodsCode") and the lines of the current bill (":key").
extern const QString ListStatement;
extern const QString PartyCondition;
extern const QString GoodsNameCondition;
extern const QString GoodsCodeCondition;
extern const QString ListLineStatement;

// The export "出库清单": one row per line of every bill, bills in the order given, keyed
// by the export's field names (RecId is the row number).
QStringList exportFieldNames();
QStringList exportCaptions();
QList<QVariantMap> exportRows(const QSqlDatabase &db, const QList<int> &billIds);

// The print of one bill, 出库单 or 送货单 (the delivery note).
struct BillPrint
{
    int type = 0;
    bool deliveryNote = false;
    QString title;              // the type's name, or 送货单
    QString partyLabel;         // 供货商: ... (客户名称: on a delivery note)
    QVariantMap header;         // the bill's fields, DisplayRebate, TotalCharge, ContactPhone, UserName, ShipmentTypeName
    QStringList lineFields;
    QList<QList<QVariant>> lines; // padded with blank rows to printRowCount when a template says so
    std::optional<QByteArray> storedLayout; // the default template of report kind 2, sub-kind type or 6
    int printRowCount = 0;
};
// Throws Refusal when the bill does not exist.
BillPrint readBillPrint(const QSqlDatabase &db, int billId, bool deliveryNote);

// pelda-admin import-shipment: a new bill from a workbook whose row 1 names the columns
// 商品名称, 商品编码, 商品规格, 商品型号, 单位, 数量, 单价, 出货仓库, 备注. Goods (by name, and
// code when given) and storages (by name) must exist; a row that names none, or one that
// does not read, refuses the whole import with its row number.
const QList<SheetImport::Field> &importFields();
struct NewBill
{
    int type = Sale;
    QString partyName;
    QDate date;          // empty: the context's day
    bool post = false;
};
// Lines, number, save and, with `post`, posting, in ONE transaction.
SavedBill importShipment(const QSqlDatabase &db, const Finance::Context &context,
                         const QList<SheetImport::MappedRow> &rows, const NewBill &bill);

// 出库单设置.
struct Settings
{
    int salePriceType = 1;          // SalePriceType: position + 1 in the price list
    int focusIndex = 1;             // ShipmentBillFocusIndex: 1 price, 2 quantity
    bool refuseNegativeStock = false; // ShipmentRefuseNegativeStock: 1 refuses a stock-out below zero
};
Settings loadSettings(const QSqlDatabase &db);
void saveSettings(const QSqlDatabase &db, const Settings &settings);

// 出库类别名称维护.
void renameType(const QSqlDatabase &db, int type, const QString &name);

}
