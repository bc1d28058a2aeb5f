#pragma once

#include "client/data/query/listquery.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Goods moves (调拨): the rules of a move bill that the editor, the batch picker, the list
// and pelda-admin share. Saving and line writes go through Bills with BillKinds::GoodsMove,
// which runs checkLine on every line written; execution and its cancellation are
// LedgerActions::executeGoodsMove / cancelGoodsMove.
namespace GoodsMoves {

// The editor's checks before saving or executing, in its order: source storage, destination,
// the two differ, at least one line. Throws Refusal with the editor's message.
void validate(const QVariant &sourceStorageId, const QVariant &destStorageId, int lineCount);
// A line's quantity to move must be above 0 (more than the batch holds stays allowed).
void checkLine(const QVariantMap &values, bool wholeLine);
// The stored bill as execution needs it, inside the executing transaction: the checks of
// validate() on the stored header and lines, and every line's quantity above 0.
void requireExecutable(const QSqlDatabase &db, int moveId);

// The batches of a storage that still hold stock, for "选择要调拨的记录"; `text` filters
// goods name or code. Oldest batch first.
ListQuery movableBatches(int storageId, const QString &text);
// A picked batch (a row of movableBatches) as a move line: Amount and MoveAmount are its
// balance, its cost, dates and origin travel with it.
QVariantMap lineFromBatch(const QVariantMap &batch, const QDate &today);

// The stored lines as the editor shows them (":bill" the move).
QString lineStatement();

// A move and its lines as printed ("调拨单打印"): header fields with the storage and
// maker names, lines with goods, unit and TotalPrice (MoveAmount × Price, empty when
// either is 0), in line order.
QVariantMap printHeader(const QSqlDatabase &db, int moveId);
QList<QVariantMap> printLines(const QSqlDatabase &db, int moveId);
// A stored print layout of `rowsPerPage` rows a page: blank lines make the count a multiple
// of it, and every line is numbered in RecordID from 1. Without a count the lines stay.
QList<QVariantMap> padLines(QList<QVariantMap> lines, int rowsPerPage);

}

// Who made a bill, for the editors' read-only "制单人": the name only, never the user row.
namespace BillMakers {
QString userName(const QSqlDatabase &db, const QVariant &userId);
}
