/*
 * Gathers what the database holds about one goods into a tabbed dialog, read once while the
 * constructor runs. The first page is a form of labels filled from a single row; the four after it
 * are grids, each fed by its own statement with the goods id bound to :GoodsID. addListPage
 * appends the grid to m_grids and the tab to m_pages together, and pageGrid relies on the two
 * staying in step. Later changes in the database do not reach an open dialog.
 */
#include "client/stock/stockdetaildialog.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/stock/stocklists.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

StockDetailDialog::StockDetailDialog(int goodsId, QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
{
    setObjectName(u"Fm_StockDetail"_s);
    setWindowTitle(u"库存详细"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    try {
        // One try covers the five pages: a DbError ends the building at the page that raised it,
        // the later ones are not attempted, and the dialog still opens with those finished before.
        addInfoPage(goodsId);
        // The order of these four calls fixes the page numbers pageGrid takes, so a page inserted
        // in between renumbers those behind it.
        addListPage(u"初始库存"_s, StockLists::OpeningStockStatement, goodsId,
                    {dateColumn(u"InitDate"_s, u"初始日期"_s, 100), column(u"GoodsUnitName"_s, u"单位"_s, 50),
                     sumColumn(u"Amount"_s, u"数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
                     sumColumn(u"Cost"_s, u"总价"_s, 90), column(u"UserName"_s, u"经办人"_s, 80),
                     column(u"StorageName"_s, u"所在仓库"_s, 100)});
        addListPage(u"进货明细"_s, StockLists::StockInStatement, goodsId,
                    {column(u"CustomerName"_s, u"供货商"_s, 150), dateColumn(u"StockDate"_s, u"进货日期"_s, 100),
                     sumColumn(u"Amount"_s, u"数量"_s, 80), column(u"UnitPrice"_s, u"单价"_s, 80),
                     sumColumn(u"TotalPrice"_s, u"总价"_s, 90), column(u"Remark"_s, u"备注"_s, 150)});
        addListPage(u"出货明细"_s, StockLists::StockOutStatement, goodsId,
                    {column(u"CustomerName"_s, u"客户名称"_s, 150), dateColumn(u"ShipmentDate"_s, u"出货日期"_s, 100),
                     sumColumn(u"Amount"_s, u"数量"_s, 80), column(u"UnitPrice"_s, u"单价"_s, 80),
                     sumColumn(u"TotalPrice"_s, u"总价"_s, 90), column(u"Remark"_s, u"备注"_s, 150)});
        addListPage(u"盘点明细"_s, StockLists::StockCheckStatement, goodsId,
                    {column(u"Manager"_s, u"经办人"_s, 80), dateColumn(u"CheckDate"_s, u"盘点日期"_s, 100),
                     sumColumn(u"Amount"_s, u"库存数量"_s, 80), sumColumn(u"CheckAmount"_s, u"盘点数量"_s, 80),
                     column(u"Remark"_s, u"备注"_s, 150), column(u"UserName"_s, u"制单人"_s, 80)});
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    m_pages->setCurrentIndex(0);
    resize(720, 460);
}

DataGrid *StockDetailDialog::pageGrid(int page) const
{
    // Page 0 is the form and has no grid, so a page's grid sits one place lower in m_grids: page 4
    // gives index 3. Page 0, negative numbers and pages that were not built give null.
    return page >= 1 && page <= m_grids.size() ? m_grids.at(page - 1) : nullptr;
}

void StockDetailDialog::addInfoPage(int goodsId)
{
    auto *page = new QWidget(m_pages);
    auto *form = new QFormLayout(page);
    QSqlQuery q = runForward(Database::connection(), StockLists::GoodsInfoStatement, {{u":GoodsID"_s, goodsId}});
    const bool found = q.next();
    const auto add = [&](const QString &caption, const QString &field) {
        // When no goods row was found the captions still appear, with empty labels; the query is
        // read only after next succeeded.
        auto *value = new QLabel(found ? q.value(field).toString() : QString(), page);
        // The field name doubles as the object name, so a single label can be looked up with
        // findChild.
        value->setObjectName(field);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, value);
    };
    add(u"商品名称"_s, u"GoodsName"_s);
    add(u"商品编码"_s, u"GoodCode"_s);
    add(u"商品品牌"_s, u"Brand"_s);
    add(u"商品规格"_s, u"Spec"_s);
    add(u"商品型号"_s, u"Model"_s);
    add(u"商品产地"_s, u"ProducingArea"_s);
    add(u"生产厂家"_s, u"Manufacturer"_s);
    add(u"基本单位"_s, u"GoodsUnitName"_s);
    add(u"预设售价"_s, u"SalePrice"_s);
    add(u"备注"_s, u"Remark"_s);
    add(u"成本价"_s, u"StockPrice"_s);
    // The quantity comes from its own query and not from the goods row, so it is filled in even
    // when that row is missing.
    auto *amount = new QLabel(QString::number(StockLists::goodsStockAmount(Database::connection(), goodsId)), page);
    amount->setObjectName(u"StockAmount"_s);
    form->addRow(u"库存数量"_s, amount);
    m_pages->addTab(page, u"商品基本信息"_s);
}

void StockDetailDialog::addListPage(const QString &title, const QString &statement, int goodsId,
                                    const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid(m_pages);
    // The grid owns its model, so both go together when the dialog is destroyed.
    auto *model = new QSqlQueryModel(grid);
    grid->setColumns(columns);
    // QSqlQueryModel has to move freely in its result and refuses forward-only queries, hence
    // runBound here where the form page uses runForward.
    model->setQuery(runBound(Database::connection(), statement, {{u":GoodsID"_s, goodsId}}));
    grid->setSourceModel(model);
    SetupGrid(grid);
    grid->refreshFooter();
    m_grids << grid;
    m_pages->addTab(grid, title);
}
