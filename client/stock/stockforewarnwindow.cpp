/*
 * Lists the goods whose stock is out of its limits and hands them to the purchase plan. The base
 * class runs the query from buildQuery and fills the grid; the constructor only declares columns,
 * colours, key and commands. For the plan, warnRows copies the loaded rows into plain values, and
 * the modal StockPlanDialog works on that copy.
 */
#include "client/stock/stockforewarnwindow.h"

#include "client/shell/grid/datagrid.h"
#include "client/stock/stockplandialog.h"

#include <QSqlQueryModel>

using namespace Qt::Literals::StringLiterals;

StockForeWarnWindow::StockForeWarnWindow(QWidget *parent)
    : ListWindow(u"Fm_StockForeWarn"_s, u"库存预警"_s, parent)
{
    setColumns({column(u"GoodsName"_s, u"商品名称"_s, 150), column(u"GoodCode"_s, u"商品编码"_s, 90),
                column(u"Spec"_s, u"商品规格"_s, 90), column(u"Model"_s, u"商品型号"_s, 90),
                column(u"GoodsUnitName"_s, u"单位"_s, 50), column(u"Amount"_s, u"库存数量"_s, 80),
                column(u"LowerStorage"_s, u"最低库存"_s, 80), column(u"TopStorage"_s, u"最高库存"_s, 80)});
    grid()->setFooterVisible(false);
    grid()->setRowColorRule(RowColors::stockWarning(u"Amount"_s, u"LowerStorage"_s, u"TopStorage"_s));
    // GoodsID has no grid column, so the statement of foreWarnQuery has to deliver it for the key
    // to be found.
    setKeyField(u"GoodsID"_s);
    // The alias W has to exist in that statement; renaming it there breaks this order.
    setDefaultOrder(u"W.GoodsID"_s);
    setStandardCommands(true, false, false);
    addCommand({u"刷新(&R)"_s, {}, [this] { reload(); }});
    addCommand({u"生成采购计划(&G)"_s, u"生成采购计划(&G)"_s, [this] { openPlan(); }});
    addCommand({{}, u"打印(&P)"_s, [this] { print(); }});
}

ListQuery StockForeWarnWindow::buildQuery() const
{
    return StockWarning::foreWarnQuery();
}

ReportLayout StockForeWarnWindow::builtInLayout() const
{
    return tabularLayout(u"库存预警"_s, {{u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
                                         {u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
                                         {u"GoodCode"_s, u"商品编码"_s, 1, Aggregate::None},
                                         {u"Spec"_s, u"商品规格"_s, 1, Aggregate::None},
                                         {u"GoodsUnitName"_s, u"单位"_s, 0.6, Aggregate::None},
                                         {u"Amount"_s, u"库存数量"_s, 0.8, Aggregate::None},
                                         {u"LowerStorage"_s, u"最低库存"_s, 0.8, Aggregate::None},
                                         {u"TopStorage"_s, u"最高库存"_s, 0.8, Aggregate::None},
                                         {u"Model"_s, u"商品型号"_s, 1, Aggregate::None}});
}

QList<StockWarning::WarnRow> StockForeWarnWindow::warnRows() const
{
    // QSqlQueryModel may load its result in blocks of 256 rows, and rowCount counts just the
    // loaded ones. Without this loop a list of 600 rows could pass only its first 256 to the plan.
    QSqlQueryModel *rows = model();
    while (rows->canFetchMore())
        rows->fetchMore();
    QList<StockWarning::WarnRow> list;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const auto value = [&](const QString &field) { return grid()->gridModel()->value(r, field); };
        // The values follow the member order of WarnRow. An empty Amount becomes 0, while both
        // limits stay QVariant, so a limit that is not set remains distinguishable from 0.
        list.append({value(u"GoodsName"_s).toString(), value(u"GoodCode"_s).toString(), value(u"Spec"_s).toString(),
                     value(u"Model"_s).toString(), value(u"GoodsUnitName"_s).toString(), value(u"Amount"_s).toDouble(),
                     value(u"LowerStorage"_s), value(u"TopStorage"_s)});
    }
    return list;
}

void StockForeWarnWindow::openPlan()
{
    const QList<StockWarning::WarnRow> rows = warnRows();
    if (rows.isEmpty())
        return;
    // exec blocks until the plan is closed, so it can live on the stack. No reload follows, since
    // the plan prints and exports but changes no stock.
    StockPlanDialog plan(rows, this);
    plan.exec();
}
