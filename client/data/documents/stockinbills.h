#pragma once

#include "client/data/documents/billstore.h"
#include "client/data/finance/money.h"
#include "client/data/ledger/ledger.h"
#include "client/data/query/picklist.h"
#include "client/data/spreadsheet/sheetimport.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// Stock-in bills (入库单): the six types and their parties, the payable a bill computes from
// its lines and charges, saving, posting and the import of lines from a workbook. The
// editor, pelda-admin, the tests and the benchmarks all call these.
namespace StockInBills {

// The receiving storage of a bill whose lines each name their own ("多个仓库").
inline constexpr int MultipleStorages = -99;

// "入库单(采购收货入库)" … by type 1–6; "入库单" for any other.
QString typeTitle(int typeId);
// "供货商", "客户名称", "生产部门", "领用部门", "对方单位".
QString partyLabel(int typeId);
// Types whose party is a supplier-side contact with an accumulated payable (1, 2, 5, 6).
bool isSupplierType(int typeId);
// Types whose party is a department (3, 4): its id is a DeptInfo id, never a contact's.
bool partyIsDepartment(int typeId);
// The customer kind of the party list (1, 2 or 3), 0 for the department types.
int customerKind(int typeId);

// The party list of the type (contacts of its kind, or the departments), in key order.
QList<PickEntry> partyEntries(const QSqlDatabase &db, int typeId);
// The storages in key order, then "多个仓库" (−99).
QList<PickEntry> storageEntries(const QSqlDatabase &db);
// The accounts not deleted, after a blank entry.
QList<PickEntry> accountEntries(const QSqlDatabase &db);
// The party's id by its name in the type's list; 0 when there is none (the last of
// several of one name, as the lists are read).
int partyIdByName(const QSqlDatabase &db, int typeId, const QString &name);

// Amount × UnitPrice, exact, rounded once to four places; 0 when either is 0 or empty.
Money lineTotal(const QVariant &amount, const QVariant &unitPrice);
// 应付: the lines' totals + Carriage + OtherCharge.
Money shouldPay(const QList<QVariantMap> &lines, const QVariant &carriage, const QVariant &otherCharge);
// 累计应付 of the party: the sum of its payables' balances (0 without rows); nothing for a
// department type or no party, since a department id is not a contact's.
std::optional<Money> accumulatedPayable(const QSqlDatabase &db, int typeId, const QVariant &providerId);
// The production date plus the goods' shelf life (KeepQualityTerm days, when above 0);
// null otherwise.
QVariant expiryFor(const QSqlDatabase &db, const QVariant &goodsId, const QVariant &produceDate);

// The first reason the draft cannot be stored, in the editor's words, or empty:
// "请选择" + party label (only when `needParty`), "请选择收货仓库", "请输入入库商品",
// "有商品没有选择收入仓库,请选择!". A stored bill's lines are read from the database.
QString problem(const QSqlDatabase &db, const Bills::Draft &draft, bool needParty);

// Saves header and lines (a new bill gets its number here), one transaction, refused for a
// posted bill. ShouldPay is computed from the lines and charges, whatever the header says;
// on a bill with a real storage every line takes it; a stored line without goods goes; a
// new line with a production date and no expiry gets the goods' shelf life.
Bills::SavedBill save(const QSqlDatabase &db, const Bills::Draft &draft);
// Saves and posts (batches and payable) in ONE transaction.
Bills::SavedBill saveAndPost(const QSqlDatabase &db, const LedgerContext &context, const Bills::Draft &draft);
// Posts a stored bill: ShouldPay recomputed from its lines, then the batches and the
// payable, one transaction.
void post(const QSqlDatabase &db, const LedgerContext &context, int billId);
// Rewrites ShouldPay of an unposted bill from its stored lines and charges; returns it.
Money recomputeShouldPay(const QSqlDatabase &db, int billId);
// The same as the stock-in kind's rule after every write of a bill's header or lines, so
// the payable follows a line changed by the grid, a picker or an import at once.
void storeShouldPay(const QSqlDatabase &db, int billId);

// The import of lines from a workbook ("导入入库单").
const QList<SheetImport::Field> &importFields();
// "商品判重条件": the name always; code, spec and model when checked.
struct GoodsMatch
{
    bool code = true;
    bool spec = false;
    bool model = false;
};
// The sheet rows as bill lines, goods, units, the category "导入产品分类" and storages found
// or added, inside the caller's transaction. Each line carries GoodsID, Amount, UnitPrice,
// StorageID, Remark and the display fields GoodsName, GoodCode, Spec, Model,
// GoodsUnitName, StorageName. A row without a name is passed over; a row whose number does
// not read refuses the import (SheetImport::RowError). An empty storage cell takes
// `billStorage` when that is a real storage.
using ImportProgress = std::function<void(int done, int total)>;
QList<QVariantMap> linesFromSheet(const QSqlDatabase &db, const QList<SheetImport::MappedRow> &rows,
                                  const GoodsMatch &match, int billStorage, const ImportProgress &progress = {});
// Lines for a new bill kept in memory: what the rows need is added in one transaction.
QList<QVariantMap> importForNewBill(const QSqlDatabase &db, const QList<SheetImport::MappedRow> &rows,
                                    const GoodsMatch &match, int billStorage, const ImportProgress &progress = {});
// Lines into a stored bill, one transaction with what they need; refused for a posted bill.
QList<QVariantMap> importIntoBill(const QSqlDatabase &db, int billId, const QList<SheetImport::MappedRow> &rows,
                                  const GoodsMatch &match, const ImportProgress &progress = {});

// A whole new bill from a workbook (pelda-admin import-stock-bill): lines, number, save and,
// with `post`, posting, in ONE transaction.
struct NewBill
{
    int typeId = 1;
    int storageId = 0;
    QString partyName; // empty: no party
    QDate date;        // empty: the context's day
    bool post = false;
};
Bills::SavedBill importStockBill(const QSqlDatabase &db, const LedgerContext &context,
                                 const QList<SheetImport::MappedRow> &rows, const NewBill &bill,
                                 const GoodsMatch &match = {}, const ImportProgress &progress = {});

}
