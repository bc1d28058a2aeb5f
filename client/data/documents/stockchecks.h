#pragma once

#include "client/data/query/listquery.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Stock checks (盘点): the rules of a check bill shared by the editor, the batch picker,
// the list and pelda-admin. Saving and line writes go through Bills with
// BillKinds::StockCheck, which recomputes the header's Balance after every write; updating
// stock and its cancellation are LedgerActions::updateStockCheck / cancelStockCheck.
namespace StockChecks {

// The header storage "多个仓库": the lines may come from any storage.
inline constexpr int SeveralStorages = -99;
QString severalStoragesText();

// The editor's checks before saving: a title, at least one line. Throws Refusal.
void validate(const QString &title, int lineCount);

// 盘盈盘亏 of the bill: the exact sum of its lines' (CheckAmount − Amount) × Price, rounded
// to the four decimals money is stored with. Written into the header by every save and
// line write, so what the window shows or sends never decides it.
double lineBalance(const QVariant &amount, const QVariant &checkAmount, const QVariant &price);
double balanceOf(const QSqlDatabase &db, int checkId);
void storeBalance(const QSqlDatabase &db, int checkId);

// Batches for "选择库存记录": every batch (used-up ones too) of the storage (all storages
// for SeveralStorages or a key of 0 or less), filtered by goods name and code. Oldest first.
ListQuery checkableBatches(int storageId, const QString &goodsName, const QString &goodCode);
// Every batch of every storage, the read-only page "库存明细" of the editor.
ListQuery allBatches();
// A picked batch as a check line: Amount and CheckAmount are its balance.
QVariantMap lineFromBatch(const QVariantMap &batch, const QDate &today);

// The stored lines as the editor shows them (":bill" the check).
QString lineStatement();

// A check and its lines as printed ("盘点单打印"): header with the storage ("多个仓库" for
// several) and the maker's name; lines with goods, unit and Balance.
QVariantMap printHeader(const QSqlDatabase &db, int checkId);
QList<QVariantMap> printLines(const QSqlDatabase &db, int checkId);

}
