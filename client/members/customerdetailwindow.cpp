/*
 * Shows a customer's purchase lines on two tabs, counted and not counted for points, and moves
 * ticked lines from one to the other. Each tab has a grid over an in-memory model that fill()
 * rebuilds from the database. removeTicked() and addTicked() collect keys from the ticked rows,
 * run the change and then call reloadLists(), so the tabs again show what is stored. The key
 * columns exist only in the models, not in the grids.
 */
#include "client/members/customerdetailwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The in-memory list's columns; the grid shows the first nine.
const QStringList Fields{u"Checked"_s,   u"GoodsName"_s,  u"GoodCode"_s, u"Spec"_s,     u"ShipmentDate"_s, u"Amount"_s,
                         u"UnitPrice"_s, u"TotalPrice"_s, u"Score"_s,    u"DetailID"_s, u"HistoryID"_s};
// Positions in Fields counted from 0: DetailID is 9 and HistoryID 10. They must change together
// with Fields and with the order in which fill() appends values.
constexpr int DetailColumn = 9;
constexpr int HistoryColumn = 10;

QList<GridColumn> gridColumns()
{
    GridColumn ticked = column(u"Checked"_s, u"选中"_s, 40);
    return {ticked,
            column(u"GoodsName"_s, u"商品名称"_s, 160),
            column(u"GoodCode"_s, u"商品编码"_s, 100),
            column(u"Spec"_s, u"商品规格"_s, 100),
            dateColumn(u"ShipmentDate"_s, u"交易日期"_s, 90),
            sumColumn(u"Amount"_s, u"数量"_s, 70),
            column(u"UnitPrice"_s, u"单价"_s, 70),
            sumColumn(u"TotalPrice"_s, u"总价"_s, 90),
            sumColumn(u"Score"_s, u"可积分值"_s, 80)};
}

} // namespace

Fm_CustomerDetail::Fm_CustomerDetail(int customerId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_customerId(customerId)
{
    setObjectName(u"Fm_CustomerDetail"_s);
    setWindowTitle(u"客户采购详细"_s);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);

    // Builds one tab page: the grid on top and below it a button that calls the given member
    // function.
    const auto page = [this](DataGrid *grid, const QString &action, void (Fm_CustomerDetail::*run)()) {
        auto *widget = new QWidget(m_tabs);
        auto *box = new QVBoxLayout(widget);
        box->addWidget(grid, 1);
        auto *row = new QHBoxLayout;
        auto *button = new QPushButton(action, widget);
        // Push buttons in a dialog are auto-default, so without this the Enter key could press one
        // and change points unasked.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, run);
        row->addWidget(button);
        row->addStretch(1);
        box->addLayout(row);
        return widget;
    };
    // Both grids must exist before page() places them; makeGrid() also sets the model pointer
    // passed to it. The counted list has to be the first tab, because exportList() takes index 0
    // for it.
    m_counted = makeGrid(&m_countedRows);
    m_uncounted = makeGrid(&m_uncountedRows);
    m_tabs->addTab(page(m_counted, u"取消选中商品的积分"_s, &Fm_CustomerDetail::removeTicked), u"计入积分商品列表"_s);
    m_tabs->addTab(page(m_uncounted, u"添加选中商品的积分"_s, &Fm_CustomerDetail::addTicked), u"未计入积分商品列表"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *exportButton = new QPushButton(u" 导出(&E) "_s, this);
    exportButton->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &Fm_CustomerDetail::exportList);
    buttons->addWidget(exportButton);
    auto *exitButton = new QPushButton(u"退出(&X)"_s, this);
    exitButton->setAutoDefault(false);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);
    resize(900, 520);
    reloadLists();
}

DataGrid *Fm_CustomerDetail::makeGrid(QStandardItemModel **model)
{
    // The model gets the grid as its parent and is deleted with it; the window only keeps a
    // pointer.
    auto *grid = new DataGrid(this);
    *model = new QStandardItemModel(0, int(Fields.size()), grid);
    grid->setColumns(gridColumns());
    grid->setSourceModel(*model, Fields);
    SetupGrid(grid);
    return grid;
}

void Fm_CustomerDetail::fill(QStandardItemModel *model, const QList<Points::PurchaseLine> &lines)
{
    // Removes the rows but keeps model and columns, so the grid stays connected. Ticks are lost,
    // as each new box starts unticked.
    model->removeRows(0, model->rowCount());
    for (const Points::PurchaseLine &line : lines) {
        auto *box = new QStandardItem;
        box->setCheckable(true);
        // Stops text editing only; the box can still be ticked.
        box->setEditable(false);
        box->setCheckState(Qt::Unchecked);
        QList<QStandardItem *> row{box};
        // The order must match Fields after the box: goodsName lands in column 1, score in 8,
        // detailId in 9 and historyId in 10.
        for (const QVariant &value : {QVariant(line.goodsName), QVariant(line.goodCode), QVariant(line.spec),
                                      QVariant(line.shipmentDate), QVariant(line.amount), QVariant(line.unitPrice),
                                      QVariant(line.totalPrice), QVariant(line.score), QVariant(line.detailId),
                                      QVariant(line.historyId)}) {
            auto *item = new QStandardItem;
            // Storing the QVariant and not its text keeps amounts as numbers and dates as dates.
            item->setData(value, Qt::EditRole);
            item->setEditable(false);
            row << item;
        }
        model->appendRow(row);
    }
}

void Fm_CustomerDetail::reloadLists()
{
    try {
        // Each query finishes before fill() clears anything, so a list whose query throws keeps
        // its old rows. If the second one fails, the first list is already renewed.
        fill(m_countedRows, Points::countedPurchases(Database::connection(), m_customerId));
        fill(m_uncountedRows, Points::uncountedPurchases(Database::connection(), m_customerId));
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // Runs after a failure too, so the totals match whatever rows the lists now hold.
    m_counted->refreshFooter();
    m_uncounted->refreshFooter();
}

void Fm_CustomerDetail::setTicked(DataGrid *grid, int row, bool ticked)
{
    // `row` counts in the source model, not in the order the grid shows. A row out of range yields
    // no item and is ignored.
    auto *model = qobject_cast<QStandardItemModel *>(grid->gridModel()->sourceModel());
    if (QStandardItem *box = model ? model->item(row, 0) : nullptr)
        box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QList<int> Fm_CustomerDetail::tickedKeys(const QStandardItemModel *model, int keyColumn)
{
    QList<int> keys;
    // Relies on fill() having put an item in each column. With DetailID 41, 42 and 43 and the
    // first and last rows ticked, the result is 41, 43.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row, 0)->checkState() == Qt::Checked)
            keys << model->item(row, keyColumn)->data(Qt::EditRole).toInt();
    return keys;
}

void Fm_CustomerDetail::removeTicked()
{
    // Points are taken away by HistoryID, whereas addTicked() names the sale lines by DetailID.
    const QList<int> ids = tickedKeys(m_countedRows, HistoryColumn);
    if (ids.isEmpty())
        return;
    const int customer = m_customerId;
    DataAction::run(this, {}, [customer, ids] { Points::removeScores(Database::connection(), customer, ids); });
    // Reloads whether or not the action succeeded, which also clears the ticks.
    reloadLists();
}

void Fm_CustomerDetail::addTicked()
{
    const QList<int> lines = tickedKeys(m_uncountedRows, DetailColumn);
    if (lines.isEmpty())
        return;
    const int customer = m_customerId;
    DataAction::run(this, {}, [customer, lines] {
        // Passes the current user's id and today's date along, not the date of the sale.
        Points::addPurchaseScores(Database::connection(), {currentUser().CurrentUserID, QDate::currentDate()}, customer, lines);
    });
    reloadLists();
}

void Fm_CustomerDetail::exportList()
{
    // Only the tab on show is exported, with the rows of its grid model.
    const DataGrid *grid = m_tabs->currentIndex() == 0 ? m_counted : m_uncounted;
    // Grid column 0 is the row number; the box and the points stay out of the workbook.
    const QStringList fieldNames{u"RecId"_s,     u"Checked"_s, u"GoodsName"_s,  u"GoodCode"_s,
                                 u"Spec"_s,      u"ShipmentDate"_s, u"Amount"_s, u"UnitPrice"_s,
                                 u"TotalPrice"_s, u"Score"_s};
    const QStringList captions{u"序号"_s, u"选中"_s, u"商品名称"_s, u"商品编码"_s, u"商品规格"_s,
                               u"交易"_s, u"数量"_s, u"单价"_s,     u"总价"_s,     u"可积分值"_s};
    // The numbers pick entries from both lists by position, so these must stay aligned: 5 is
    // ShipmentDate with the caption "交易", while 1 and 9, Checked and Score, are left out.
    ExportDataSetToExcel(this, grid->gridModel(), fieldNames, captions, u"客户采购详细"_s, {0, 2, 3, 4, 5, 6, 7, 8});
}
