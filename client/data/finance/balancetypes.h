#pragma once

#include "client/data/finance/financecontext.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The income and expense categories (BalanceType) of the category window. Every change
// needs the right of 收支管理. The system categories keep their names and stay, since the
// automatic entries find them by name.
namespace Finance {

struct BalanceTypeRow
{
    int balanceTypeId = 0;
    QString name;
    int type = 1;             // 1 income, 2 expense
    int parentId = 0;
    int sortNum = 0;
    bool isStat = false;
    bool isSystem = false;
    QString remark;
};

// All categories in display order; rows without an order get their id as order first.
QList<BalanceTypeRow> balanceTypes(const QSqlDatabase &db);
// A new category "新增分类" of that kind under that parent, counted in the statistics,
// placed last; returns its id.
int addBalanceType(const QSqlDatabase &db, const Context &context, int type, int parentId);
// Saves name, statistics flag and remark; a system category keeps its name.
void saveBalanceType(const QSqlDatabase &db, const Context &context, const BalanceTypeRow &row);
// Swaps the display order of two categories (上移 / 下移).
void swapBalanceTypeOrder(const QSqlDatabase &db, const Context &context, int firstId, int secondId);
// Refused while an entry uses it, while it has sub-categories, and for a system category.
void deleteBalanceType(const QSqlDatabase &db, const Context &context, int balanceTypeId);

}
