/*
 * Shows stock summed per goods and offers the details, the movement history and recalculation from
 * there. The right to see prices is read once on construction and then decides the columns, the
 * query, the printed layout and which commands exist. buildQuery turns the filter boxes into a
 * SummaryFilter and remembers it, so a later stock change can refresh just the touched goods under
 * the same search. The rebuild commands are added only for users StockRepair admits.
 */
#include "client/stock/goodsstockwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/auth/rights.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/stock/stocklists.h"
#include "client/data/stock/stockrepair.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/workprogress.h"
#include "client/stock/stockchangedialog.h"
#include "client/stock/stockdetaildialog.h"
#include "client/stock/stockfilters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A failed lookup counts as no right, so an error hides prices and does not keep the window from
// opening.
bool viewPrices(int right)
{
    try {
        return HasViewPriceRight(right);
    } catch (const DbError &) {
        return false; // unknown: the prices stay hidden
    }
}

// Built anew for each rebuild, so a window left open overnight passes the new day's date and not
// the one it was opened on.
LedgerContext clientContext()
{
    return {currentUser().CurrentUserID, QDate::currentDate()};
}
} // namespace

GoodsStockWindow::GoodsStockWindow(QWidget *parent)
    : ListWindow(u"Fm_GoodsStock"_s, u"库存汇总"_s, parent)
    , m_withPrices(viewPrices(StockLists::SummaryRight))
{
    m_storage = addPickListFilter(u"仓库名称"_s, u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
    m_name = addTextFilter(StockFilters::goodsCaption(u"GoodsName"_s, u"商品名称"_s));
    m_code = addTextFilter(StockFilters::goodsCaption(u"GoodCode"_s, u"商品编码"_s));
    setSearchText(u"查询(&F)"_s);
    m_showZero = StockFilters::showZeroToggle(this, u"ShowStyle"_s);
    addFilterWidget(m_showZero);
    // Switching zero stock on or off reloads at once, without a press of the search button.
    connect(m_showZero, &QToolButton::toggled, this, &ListWindow::reload);

    setColumns(StockFilters::gridColumns(StockLists::summaryColumns(m_withPrices)));
    setKeyField(u"GoodsID"_s);
    setDefaultOrder(u"A.GoodsID"_s);
    // One row per goods: the footer adds up the rows already read rather than grouping the
    // whole ledger a second time.
    grid()->setSummaryProvider({});
    setReportKind(5, 1, u"库存清单"_s);
    setExportFields({{u"GoodsName"_s, u"商品名称"_s}, {u"GoodsTypeName"_s, u"商品分类"_s}, {u"GoodCode"_s, u"商品编码"_s},
                     {u"Spec"_s, u"商品规格"_s}, {u"Model"_s, u"商品型号"_s}, {u"GoodsUnitName"_s, u"单位"_s},
                     {u"Amount"_s, u"数量"_s}, {u"Price"_s, u"平均进价"_s}, {u"TotalPrice"_s, u"总成本"_s}});
    setStandardCommands(m_withPrices, m_withPrices, true);
    // After a posting only the goods it touched are grouped again, under the last search's filters.
    reloadOnStockChange([this](const QList<int> &goodsIds) {
        // Works on a copy: storing goodsIds in m_lastFilter would leave later refreshes narrowed
        // to the goods of this posting.
        StockLists::SummaryFilter filter = m_lastFilter;
        filter.goodsIds = goodsIds;
        return StockLists::summaryQuery(filter);
    });

    const auto hasRow = [this] { return grid()->currentRow() >= 0; };
    // Without the price right these commands are never added and a double click has no handler;
    // showDetail and showMovements still test the right themselves, since both are public.
    if (m_withPrices) {
        addCommand({u"详细(&D)"_s, {}, [this] { showDetail(); }, hasRow});
        addCommand({u"出入库明细"_s, u"查看库存变化明细"_s, [this] { showMovements(); }, hasRow});
        addCommand({{}, u"打印"_s, [this] { printBuiltIn(); }});
        setRowActivated([this] { showDetail(); });
    }
    addCommand({{}, u"复制商品信息"_s, [this] { copyGoodsInfo(); }, hasRow});
    // Asked once while the menu is built, so a right granted later takes effect when the window is
    // opened again.
    if (StockRepair::mayRepair(currentUser().CurrentUserID)) {
        addMenuSeparator();
        addCommand({{}, u"重新计算该商品库存"_s, [this] { rebuildCurrentGoods(); }, hasRow});
        addCommand({{}, u"重新计算所有商品库存"_s, [this] { rebuildAllGoods(); }});
    }
}

int GoodsStockWindow::chosenStorage() const
{
    // Missing data converts to 0, and negative values are folded into 0 as well, so callers have
    // one value for all storages.
    const int id = m_storage->currentData().toInt();
    return id > 0 ? id : 0;
}

ListQuery GoodsStockWindow::buildQuery() const
{
    StockLists::SummaryFilter filter;
    filter.storageId = chosenStorage();
    filter.goodsName = m_name->text();
    filter.goodCode = m_code->text();
    filter.showZero = m_showZero->isChecked();
    filter.withPrices = m_withPrices;
    // Recorded here because this is where a search is built; the member is mutable since the
    // override is const. Text typed afterwards but not yet searched for therefore does not affect
    // a refresh after a posting.
    m_lastFilter = filter;
    return StockLists::summaryQuery(filter);
}

ReportLayout GoodsStockWindow::builtInLayout() const
{
    QList<TabularColumn> columns{
        {u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
        {u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
        {u"Spec"_s, u"规格"_s, 1, Aggregate::None},
        {u"Model"_s, u"型号"_s, 1, Aggregate::None},
        {u"GoodsUnitName"_s, u"单位"_s, 0.6, Aggregate::None},
        {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
    };
    // Cost price and total are inserted between the quantity and the sale prices, which are
    // printed with or without the right.
    if (m_withPrices)
        columns << TabularColumn{u"Price"_s, u"成本价"_s, 1, Aggregate::None}
                << TabularColumn{u"TotalPrice"_s, u"总价"_s, 1, Aggregate::Sum};
    columns << TabularColumn{u"SalePrice"_s, u"预售价"_s, 1, Aggregate::None}
            << TabularColumn{u"SaleTotalPrice"_s, u"预售总值"_s, 1, Aggregate::Sum};
    return tabularLayout(u"库存清单"_s, columns, true);
}

QString GoodsStockWindow::reportSubtitle() const
{
    return u"选择仓库:"_s + m_storage->currentText().trimmed();
}

void GoodsStockWindow::showDetail()
{
    if (!m_withPrices || grid()->currentRow() < 0)
        return;
    StockDetailDialog dialog(currentKey(), this);
    dialog.exec();
}

void GoodsStockWindow::showMovements()
{
    if (!m_withPrices || grid()->currentRow() < 0)
        return;
    // The chosen storage goes along, so the history covers the same storage as the selection; the
    // window itself is passed as well.
    StockChangeDialog dialog(this, chosenStorage(), currentKey(), currentValue(u"GoodsName"_s).toString());
    dialog.exec();
}

bool GoodsStockWindow::stepRow(int delta)
{
    QTableView *view = grid()->view();
    const int row = grid()->currentRow() + delta;
    // With ten rows and row 9 current, a step of 1 gives 10 and is refused. The separate test for
    // no current row is needed because -1 plus 1 is 0, which would pass as a valid row.
    if (grid()->currentRow() < 0 || row < 0 || row >= view->model()->rowCount())
        return false;
    // Keeps the current column, so stepping moves straight up or down.
    view->setCurrentIndex(view->model()->index(row, view->currentIndex().column()));
    return true;
}

void GoodsStockWindow::copyGoodsInfo()
{
    StockFilters::copyGoodsInfo(this);
}

void GoodsStockWindow::rebuildCurrentGoods()
{
    if (grid()->currentRow() < 0)
        return;
    // Taken before the action runs, because the list may be reloaded meanwhile; the goods is then
    // selected again by key, and only when the rebuild succeeded.
    const int goodsId = currentKey();
    if (runAction({}, [goodsId] { StockRepair::rebuildGoods(Database::connection(), clientContext(), goodsId); }))
        selectKey(goodsId);
}

void GoodsStockWindow::rebuildAllGoods()
{
    // Declared outside the action so that it outlives the callbacks, which hold it by reference
    // and advance it with the done and total counts.
    WorkProgress progress(this, u"正在重新计算所有商品库存,请稍候..."_s);
    // The list is not reloaded by hand; the ledger's notice after the commit reloads it once.
    DataAction::run(this, {}, [&progress] {
        StockRepair::rebuildAll(Database::connection(), clientContext(),
                                [&progress](int done, int total) { progress.step(done, total); });
    });
}
