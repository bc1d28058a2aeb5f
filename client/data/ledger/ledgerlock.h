#pragma once

#include <QList>
#include <QSqlDatabase>

// Keeps clients that post at the same time from interleaving on the same stock. On
// SQLite the immediate transaction already holds the database's write lock; on
// PostgreSQL these are transaction-scoped advisory locks, released at commit or rollback.
namespace LedgerLock {

// Postings that touch only the goods they name: they wait for each other per goods and
// run side by side otherwise. Goods are locked in ascending order, so two postings
// never wait for each other crosswise.
void goods(const QSqlDatabase &db, QList<int> goodsIds);
// The same for the goods a document's lines name: `goodsSql` selects them (one column,
// ":id" the document), and one statement reads and locks them; a second call for the same
// document in the same transaction costs nothing. Nothing on SQLite.
void goodsOfDocument(const QSqlDatabase &db, const QString &goodsSql, int id);
// The goods of a stock-in bill's and of a shipment's lines, for goodsOfDocument.
QString stockBillGoods();
QString shipmentGoods();
// Un-postings, rebuilds and repairs: they recompute from every posted document and clean
// the whole ledger, so they wait until no posting runs and keep others out meanwhile.
void everything(const QSqlDatabase &db);

}
