#pragma once

#include <QDate>

// One year of a busy shop, for the report benchmarks: goods, customers, providers and
// departments, posted and unposted stock-in and shipment bills of every kind, the batches
// the stock-in lines received, receivables and payables. Written set-wise into the process
// connection's database (a fresh one: the keys are taken to start at 1).
namespace BusyShop {

struct Size
{
    int goods = 5000;
    int goodsTypes = 50;
    int customers = 500;
    int providers = 50;
    int departments = 5;
    int storages = 4;
    int shipmentLines = 200000;
    int stockLines = 50000;
    int linesPerBill = 10;
    QDate yearStart = QDate(2025, 1, 1);
};

// Creates the schema and writes the year; prints what it wrote and how long it took.
void build(const Size &size = {});

}
