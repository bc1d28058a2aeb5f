/*
 * Lets ledger tests set up batches, totals and unposted documents, and read the stored result
 * back. The builders return keys, which are passed on to other builders, to the readers or to the
 * code under test.
 */
#pragma once

#include "client/data/ledger/ledger.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Small builders for ledger tests: documents and batches written straight into the tables.
namespace Fx {

QSqlDatabase db();
void createSchema();
LedgerContext context(const QDate &today = QDate(2026, 3, 1));

int storage(const QString &name);
struct InLine { int goodsId; int storageId; double amount; double price; };
int stockBill(const QList<InLine> &lines, int headerStorage = -99);
// An empty batchNo means no batch number and is stored as null.
struct OutLine { int goodsId; int storageId; double amount; QString batchNo = {}; };
int shipment(const QList<OutLine> &lines, const QDate &date = QDate(2026, 3, 1));
QList<int> lineIds(const QString &table, const QString &billColumn, int billId);
int batch(int goodsId, int storageId, double amount, double retain, double price, const QDate &addDate,
          const QVariant &stockBillId = QVariant(QMetaType(QMetaType::Int)), const QString &batchNo = {});
void goodsStock(int goodsId, int storageId, double amount, double avePrice);
// Names a batch by key; goods, price and date follow from that batch.
struct MoveLine { int batchId; double moveAmount; };
int goodsMove(int source, int destination, const QList<MoveLine> &lines);
// counted is the quantity found, not the difference from the balance.
struct CheckLine { int batchId; double counted; };
int stockCheck(int headerStorage, const QList<CheckLine> &lines);
int openingRow(int goodsId, int storageId, double amount, double price);

// One stored batch. The variants can be null, which differs from 0, and addDate is invalid for an
// undated batch.
struct BatchRow
{
    int detailId; int storageId; double amount; double retain; QVariant price; QVariant stockBillId;
    QVariant subDetailId; QDate addDate;
};
QList<BatchRow> batches(int goodsId, int storageId);
QList<double> retains(int goodsId, int storageId);   // in key order
double sumRetain(int goodsId, int storageId);
QVariant stockAmount(int goodsId, int storageId);
QVariant avePrice(int goodsId, int storageId);
QVariant price2(int shipmentLineId);
int count(const QString &table);

// Every ledger and document table as text, for before/after comparisons.
QString dumpLedger(bool withKeys = true);

// Makes the database refuse to store a batch of this goods.
void failOnBatchOfGoods(int goodsId);

}
