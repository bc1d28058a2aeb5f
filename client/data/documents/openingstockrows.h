#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// One opening-stock row (StockInit) as its editor shows it. A row that has been updated
// into stock (IsImport 1) is closed: saving or deleting it is refused.
namespace OpeningStockRows {

struct Row
{
    int initId = 0;            // 0: a new row
    QVariant goodsId;          // null: none chosen
    QVariant storageId;
    double amount = 0.0;
    double price = 0.0;
    QString remark;
    QDate initDate;            // the day the row was added
    int userId = 0;            // who added it
    bool isImport = false;
    // Shown with the row, from GoodsInfo.
    QString goodsName, goodCode, spec, model;
};

Row load(const QSqlDatabase &db, int initId);
// Inserts (IsImport 0, today's date, the given user) or updates the row; returns its id.
// A row without goods or storage is refused with the editor's message (Refusal).
int save(const QSqlDatabase &db, const Row &row);
void remove(const QSqlDatabase &db, int initId);
// "删除" over a selection, in one transaction: the rows not yet updated go, updated ones
// stay. Returns how many were deleted.
int removeSelection(const QSqlDatabase &db, const QList<int> &initIds);

}
