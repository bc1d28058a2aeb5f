#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The bills every report test reads: posted and unposted stock-in and shipment bills of
// every kind, batches, receivables and payables, written straight into the tables of a
// fresh database. The same figures are kept here in memory, so a test can work out what a
// report must show from the lines themselves, without the report's own statement.
//
// Most bills fall in March 2026; a few lie just outside it (28 February, 1 April) and some
// carry a time of day on the last day, so period bounds are tested too.
namespace ReportFixture {

inline const QDate MonthStart(2026, 3, 1);
inline const QDate MonthEnd(2026, 3, 31);

struct Goods
{
    int id = 0;
    QString name, code, spec, model, brand;
    int typeId = 0;
    QString typeName;
    QString unitName;
    double salePrice = 0;
};

struct Party
{
    int id = 0;
    QString name;
};

struct OutLine
{
    int detailId = 0;
    int goodsId = 0;
    int storageId = 0;
    double amount = 0;
    double unitPrice = 0;
    double stockPrice = 0;  // StockPrice
    double stockPrice2 = 0; // the cost fixed when the shipment was posted
    QString remark;
};

struct ShipmentBill
{
    int id = 0;
    QString code;
    int typeId = 2;         // 1..5; 2 is a sale
    bool posted = true;
    QDateTime date;
    int customerId = 0;
    QString customerName;   // a customer, a provider or a department, as on the bill
    QVariant rebate;        // null, 0 or a percentage as stored before any report ran
    double shouldReceive = 0;
    QString paperCode, manager;
    QList<OutLine> lines;
};

struct InLine
{
    int detailId = 0;
    int goodsId = 0;
    int storageId = 0;
    double amount = 0;
    double unitPrice = 0;
};

struct StockBill
{
    int id = 0;
    QString code;
    int typeId = 1;         // 1..6
    bool posted = true;
    QDateTime date;
    int providerId = 0;     // a provider, a customer or a department id
    QString partyName;
    double shouldPay = 0;
    QList<InLine> lines;
};

// A batch of the ledger; received by a stock-in line, or moved (SubDetailID set).
struct Batch
{
    int detailId = 0;
    int goodsId = 0;
    int storageId = 0;
    double amount = 0;
    double retain = 0;
    double price = 0;
    int stockBillId = 0;    // 0: none
    int subDetailId = 0;    // 0: none (a moved copy names the batch it came from)
};

struct Account
{
    int id = 0;
    int partyId = 0;
    QString partyName;
    double should = 0;
    double balance = 0;
};

struct Data
{
    QList<Goods> goods;
    QList<Party> customers;
    QList<Party> providers;
    QList<Party> departments;
    QList<Party> storages;
    QList<ShipmentBill> shipments;
    QList<StockBill> stockBills;
    QList<Batch> batches;
    QList<Account> receivables;
    QList<Account> payables;

    const Goods &goodsById(int id) const;
    // The discount a report sees after a missing one (null or 0) was set to 100.
    static double rebateOf(const ShipmentBill &bill);
};

// Writes the bills into the process connection's fresh database, creating every table first
// unless the database already has them (withSchema false).
const Data &build(bool withSchema = true);
// What build() wrote last.
const Data &data();

}
