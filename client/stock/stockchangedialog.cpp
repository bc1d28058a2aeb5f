/*
 * Shows the stock movements of one goods and lets the user walk to the neighbouring goods without
 * closing the dialog. The constructor sets the columns, binds the item model and then calls build,
 * which queries StockMovements, keeps the result in m_rows and copies it into m_model. Stepping
 * moves the current row of the summary window and builds again from that row. The storage stays
 * the one given at construction, and export reads the grid, not the database.
 */
#include "client/stock/stockchangedialog.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/stock/goodsstockwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Column order of m_model. build appends its cells in this order and the grid is told the field
// names from it, so a new field needs the same place in both.
const QStringList Fields{u"ChangeDate"_s, u"TypeName"_s, u"StorageName"_s, u"StockIn"_s, u"StockOut"_s,
                         u"RetainAmount"_s, u"CustomerName"_s, u"DeliverAddress"_s, u"PaperCode"_s, u"Remark"_s};
}

StockChangeDialog::StockChangeDialog(GoodsStockWindow *summary, int storageId, int goodsId, const QString &goodsName)
    : QDialog(summary)
    , m_summary(summary)
    , m_storageId(storageId)
    , m_status(new QLabel(this))
    , m_grid(new DataGrid(this))
    , m_model(new QStandardItemModel(0, int(Fields.size()), this))
{
    setObjectName(u"Fm_GoodsStockChange"_s);
    setWindowTitle(u"出入库明细"_s);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const QString &text, auto run) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
    };
    button(u"上一条(&P)"_s, [this] { step(-1); });
    button(u"下一条(&N)"_s, [this] { step(1); });
    button(u" 导出(&E) "_s, [this] { exportRows(); });
    button(u"退出(&X)"_s, [this] { reject(); });
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(m_status);
    layout->addWidget(m_grid, 1);

    GridColumn address{u"DeliverAddress"_s, u"送货地址"_s, 120};
    address.hidden = true;
    GridColumn date{u"ChangeDate"_s, u"日期"_s, 90, GridColumn::Footer::Count};
    date.editor = GridColumn::Editor::Date;
    GridColumn in = sumColumn(u"StockIn"_s, u"入库"_s, 70);
    in.formatLike = u"Amount"_s;
    GridColumn out = sumColumn(u"StockOut"_s, u"出库"_s, 70);
    out.formatLike = u"Amount"_s;
    m_grid->setColumns({date,
                        column(u"TypeName"_s, u"操作"_s, 90), column(u"StorageName"_s, u"操作仓库"_s, 90),
                        in, out,
                        column(u"RetainAmount"_s, u"剩余库存"_s, 80), column(u"CustomerName"_s, u"单位或部门名称"_s, 140),
                        address, column(u"PaperCode"_s, u"原始单号"_s, 100), column(u"Remark"_s, u"备注"_s, 150)});
    m_grid->setSourceModel(m_model, Fields);
    SetupGrid(m_grid);
    build(goodsId, goodsName);
    resize(860, 480);
}

QString StockChangeDialog::statusText() const
{
    return m_status->text();
}

void StockChangeDialog::build(int goodsId, const QString &goodsName)
{
    // Both copies are emptied first, so a failed query leaves an empty grid and not the movements
    // of the goods shown before.
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    try {
        m_status->setText(StockMovements::statusText(Database::connection(), m_storageId, goodsName));
        m_rows = StockMovements::load(Database::connection(), goodsId, m_storageId);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    for (const StockMovements::Movement &m : std::as_const(m_rows)) {
        QList<QStandardItem *> items;
        const auto item = [&items](const QVariant &value) {
            auto *cell = new QStandardItem;
            // Storing the QVariant itself keeps dates and numbers in their own type; an item built
            // from text would hold strings.
            cell->setData(value, Qt::DisplayRole);
            items << cell;
        };
        item(m.changeDate.date());
        item(m.typeName);
        item(m.storageName);
        // The side that does not apply gets an invalid QVariant and shows blank, not 0: changeType
        // 1 with stockIn 5 puts 5 under StockIn and nothing under StockOut.
        item(m.changeType == 1 ? QVariant(m.stockIn) : QVariant());
        item(m.changeType == 2 ? QVariant(m.stockOut) : QVariant());
        item(m.retainAmount);
        item(m.customerName);
        item(m.deliverAddress);
        item(m.paperCode);
        item(m.remark);
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
}

void StockChangeDialog::step(int delta)
{
    // stepRow moves the summary's current row, so key and name are read after it. If it reports no
    // move, the dialog keeps its present goods.
    if (!m_summary || !m_summary->stepRow(delta))
        return;
    build(m_summary->currentKey(), m_summary->currentValue(u"GoodsName"_s).toString());
}

void StockChangeDialog::exportRows()
{
    // RecId goes in front and shifts the grid's columns by one: StockIn, grid column 3, lands at 4
    // and StockOut at 5, whose captions are replaced below. The hidden DeliverAddress counts too,
    // at 8, which puts Remark at 10. Moving a column means changing these fixed positions.
    QStringList fields{u"RecId"_s};
    QStringList captions{u"序号"_s};
    for (const GridColumn &c : m_grid->columns()) {
        fields << c.field;
        captions << c.caption;
    }
    // 序号, 日期, 操作, 入库数量, 出库数量, 剩余库存, 备注
    captions[4] = u"入库数量"_s;
    captions[5] = u"出库数量"_s;
    ExportDataSetToExcel(this, m_grid->gridModel(), fields, captions, u"出入库明细"_s, {0, 1, 2, 4, 5, 6, 10});
}
