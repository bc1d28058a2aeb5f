/*
 * Lists stock by batch, one row per DetailID, with the quantity received and what is left of it.
 * Opening the window first reads the price right and has empty batches deleted, then builds the
 * filters and columns from that right. Each search goes through buildQuery, which copies the
 * filter boxes into a BatchFilter. Prices appear in the grid, the query and the built-in print
 * only with the right.
 */
#include "client/stock/stockbatchwindow.h"

#include "client/data/auth/rights.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/stock/stocklists.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stock/stockfilters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

StockBatchWindow::StockBatchWindow(QWidget *parent)
    : ListWindow(u"Fm_GoodsStockDetail"_s, u"库存明细"_s, parent)
{
    // The order matters on failure: if reading the right throws, the deletion is skipped, whereas
    // a failed deletion leaves the right already read. Either way the message is shown and the
    // window is still built.
    try {
        m_withPrices = HasViewPriceRight(StockLists::BatchRight);
        StockLists::deleteEmptyBatches(Database::connection());
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    m_storage = addPickListFilter(u"仓库名称"_s, u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
    m_name = addTextFilter(StockFilters::goodsCaption(u"GoodsName"_s, u"商品名称"_s));
    m_code = addTextFilter(StockFilters::goodsCaption(u"GoodCode"_s, u"商品编码"_s), 100);
    m_spec = addTextFilter(StockFilters::goodsCaption(u"Spec"_s, u"商品规格"_s), 90);
    setSearchText(u"查询(&F)"_s);
    m_showZero = StockFilters::showZeroToggle(this, u"GoodsStockShowStyle"_s);
    addFilterWidget(m_showZero);
    // The toggle reloads the list directly, so its state and the shown rows stay in step.
    connect(m_showZero, &QToolButton::toggled, this, &ListWindow::reload);

    setColumns(StockFilters::gridColumns(StockLists::batchColumns(m_withPrices)));
    // The key is the batch and not the goods, because one goods can have several batches and
    // GoodsID would not tell their rows apart.
    setKeyField(u"DetailID"_s);
    setDefaultOrder(u"A.DetailID"_s);
    setExportFields({{u"GoodsName"_s, u"商品名称"_s}, {u"GoodsTypeName"_s, u"商品分类"_s}, {u"GoodCode"_s, u"商品编码"_s},
                     {u"Spec"_s, u"商品规格"_s}, {u"GoodsUnitName"_s, u"单位"_s}, {u"NewStockTypeName"_s, u"入库方式"_s},
                     {u"Amount"_s, u"数量"_s}, {u"RetainAmount"_s, u"剩余数量"_s}, {u"AddDate"_s, u"入库时间"_s},
                     {u"Price"_s, u"进价"_s}, {u"SalePrice"_s, u"预设售价"_s}});
    // The first two flags follow the price right, as in the stock summary.
    setStandardCommands(m_withPrices, m_withPrices, false);
    // Called without a query of its own, unlike the summary window, which narrows the refresh to
    // the goods touched.
    reloadOnStockChange();
    addCommand({{}, u"复制商品信息"_s, [this] { copyGoodsInfo(); }, [this] { return grid()->currentRow() >= 0; }});
}

ListQuery StockBatchWindow::buildQuery() const
{
    StockLists::BatchFilter filter;
    const int storage = m_storage->currentData().toInt();
    // Missing or negative data becomes 0, which stands for no particular storage.
    filter.storageId = storage > 0 ? storage : 0;
    filter.goodsName = m_name->text();
    filter.goodCode = m_code->text();
    filter.spec = m_spec->text();
    filter.showZero = m_showZero->isChecked();
    // Passed to the query too, so the right governs what is selected and not merely which columns
    // are drawn.
    filter.withPrices = m_withPrices;
    return StockLists::batchQuery(filter);
}

ReportLayout StockBatchWindow::builtInLayout() const
{
    QList<TabularColumn> columns{
        {u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
        {u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
        {u"GoodCode"_s, u"商品编码"_s, 1, Aggregate::None},
        {u"Spec"_s, u"规格"_s, 1, Aggregate::None},
        {u"GoodsUnitName"_s, u"单位"_s, 0.6, Aggregate::None},
        {u"NewStockTypeName"_s, u"入库方式"_s, 1, Aggregate::None},
        {u"StorageName"_s, u"所在库房"_s, 1, Aggregate::None},
    };
    // Added at this point so that the purchase price is printed just before the quantities;
    // without the right the following columns move up.
    if (m_withPrices)
        columns << TabularColumn{u"Price"_s, u"进价"_s, 0.8, Aggregate::None};
    // Received and remaining quantities are both totalled. A batch of 10 with 4 left adds 10 to
    // the first sum and 4 to the second.
    columns << TabularColumn{u"Amount"_s, u"入库数量"_s, 0.8, Aggregate::Sum}
            << TabularColumn{u"RetainAmount"_s, u"剩余数量"_s, 0.8, Aggregate::Sum}
            << TabularColumn{u"ProduceDate"_s, u"生产日期"_s, 1, Aggregate::None}
            << TabularColumn{u"AddDate"_s, u"入库日期"_s, 1, Aggregate::None}
            << TabularColumn{u"PeriodOfValidity"_s, u"有效期止"_s, 1, Aggregate::None};
    return tabularLayout(u"库存明细"_s, columns, true);
}

void StockBatchWindow::copyGoodsInfo()
{
    // Uses the helper shared with the summary window, so both copy goods information in the same
    // way.
    StockFilters::copyGoodsInfo(this);
}
