/*
 * Fills an in-memory line model with the batches a subclass's query() finds, lets the user tick
 * rows and, on accept, turns the ticked ones into lines of the target model. The constructor
 * builds only the frame, because the subclass has yet to add its filters; finish() then completes
 * the filter row and the grid and runs the first search. Ticks live in the model's IsSel field,
 * not in the view, so the click handlers, setTicked() and pickedLines() work on the same state.
 */
#include "client/stockmoves/batchpicker.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The fields with a grid column, in the order of batchColumns(); the constructor appends those
// that are carried along without one.
const QStringList BatchFields{u"IsSel"_s, u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s,
                              u"StockTypeName"_s, u"StorageName"_s, u"Amount"_s, u"RetainAmount"_s, u"Price"_s,
                              u"ProduceDate"_s, u"PeriodOfValidity"_s, u"AddDate"_s};

QList<GridColumn> batchColumns()
{
    GridColumn tick = column(u"IsSel"_s, u"选择"_s, 40);
    tick.editor = GridColumn::Editor::Check;
    return {tick,
            column(u"GoodsName"_s, u"商品名称"_s, 130), column(u"GoodCode"_s, u"商品编码"_s, 90),
            column(u"Spec"_s, u"商品规格"_s, 80), column(u"Model"_s, u"商品型号"_s, 80),
            column(u"GoodsUnitName"_s, u"单位"_s, 50), column(u"StockTypeName"_s, u"入库方式"_s, 80),
            column(u"StorageName"_s, u"所在仓库"_s, 90), column(u"Amount"_s, u"入库数量"_s, 80),
            column(u"RetainAmount"_s, u"剩余数量"_s, 80), column(u"Price"_s, u"进价"_s, 80),
            dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90), dateColumn(u"PeriodOfValidity"_s, u"有效期止"_s, 90),
            dateColumn(u"AddDate"_s, u"入库日期"_s, 90)};
}
} // namespace

BatchPicker::BatchPicker(const BillKind &kind, const QString &formName, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    // The rows live in memory only: a model that is never given a bill stores nothing.
    QStringList fields = BatchFields;
    // Not shown, but pickedLines() copies every field of the model, so these reach lineFromBatch()
    // too.
    fields << u"DetailID"_s << u"GoodsID"_s << u"StorageID"_s << u"StockBillID"_s << u"SalePrice"_s;
    m_rows = new BillLineModel(kind, fields, this);
    m_rows->startNew();

    auto *layout = new QVBoxLayout(this);
    m_filters = new QHBoxLayout;
    layout->addLayout(m_filters);
    m_grid = new DataGrid(this);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_search = new QPushButton(u"查询(&F)"_s, this);
    connect(m_search, &QPushButton::clicked, this, &BatchPicker::search);
    connect(ok, &QPushButton::clicked, this, &BatchPicker::accept);
    connect(close, &QPushButton::clicked, this, &BatchPicker::reject);
    resize(1000, 520);
}

// Cannot move into the base constructor: the search at its end calls the pure virtual query(),
// which reaches the subclass only once the base is built, and which reads the filter boxes.
void BatchPicker::finish()
{
    // Added here, not in the constructor, so that the button stands to the right of the subclass's
    // filters.
    m_filters->addWidget(m_search);
    m_filters->addStretch(1);
    m_grid->setColumns(batchColumns());
    m_grid->setSourceModel(m_rows, m_rows->fields());
    // The object name is the subclass's form name, so each picker keeps a column layout of its
    // own.
    m_grid->setLayoutName(AppState::layoutFolder() + objectName() + u"MainCfg.Ini"_s);
    m_grid->restoreLayout();
    m_grid->setFooterVisible(false);
    // With in-place editing off, a tick changes through the two handlers below and is not toggled
    // a second time by a cell editor.
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    try {
        SetupGrid(m_grid);
    } catch (const DbError &) {
        // Captions stay as declared when the settings cannot be read.
    }
    connect(m_grid->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 1) // "选择", after "序号"
            setTicked(index.row(), m_rows->value(index.row(), u"IsSel"_s).toInt() != 1);
    });
    // The tick column is left out because the first click of the double click has already toggled
    // it: 0 became 1, and a second toggle here would set it back to 0.
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != 1)
            setTicked(index.row(), m_rows->value(index.row(), u"IsSel"_s).toInt() != 1);
    });
    search();
}

void BatchPicker::search()
{
    QList<QVariantMap> rows;
    try {
        const ListQuery q = query();
        QSqlQuery batches = runForward(Database::connection(), q.statement(u"A.DetailID"_s), q.values());
        while (batches.next()) {
            QVariantMap row;
            const QSqlRecord record = batches.record();
            for (int i = 0; i < record.count(); ++i) {
                // PostgreSQL folds names to lower case: keep the spelling of the fields.
                QString name = record.fieldName(i);
                // A column that arrives as goodsname is thus stored under GoodsName; one that
                // matches no field keeps the name it came with.
                for (const QString &f : m_rows->fields())
                    if (f.compare(name, Qt::CaseInsensitive) == 0)
                        name = f;
                row.insert(name, batches.value(i));
            }
            // Every batch starts unticked, so a new search drops the earlier ticks.
            row.insert(u"IsSel"_s, 0);
            rows << row;
        }
        // Reached only after the whole result has been read: a failing query leaves the previous
        // rows and their ticks in place.
        m_rows->startNew();
        m_rows->appendLines(Database::connection(), rows);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void BatchPicker::setTicked(int row, bool ticked)
{
    // A row outside the model, such as -1 for no row, is ignored.
    if (row < 0 || row >= m_rows->rowCount())
        return;
    m_rows->setValue(Database::connection(), row, u"IsSel"_s, ticked ? 1 : 0);
}

int BatchPicker::rowCount() const
{
    return m_rows->rowCount();
}

QList<QVariantMap> BatchPicker::pickedLines() const
{
    QList<QVariantMap> lines;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (m_rows->value(row, u"IsSel"_s).toInt() != 1)
            continue;
        QVariantMap batch;
        for (const QString &field : m_rows->fields())
            batch.insert(field, m_rows->value(row, field));
        lines << lineFromBatch(batch);
    }
    return lines;
}

// With no target or nothing ticked the dialog simply closes as accepted. When the lines cannot be
// appended it stays open with the ticks intact, so the user can try again or close it.
void BatchPicker::accept()
{
    const QList<QVariantMap> lines = pickedLines();
    if (m_target && !lines.isEmpty()
        && !DataAction::succeeded(DataAction::run(this, {}, [&] { m_target->appendLines(Database::connection(), lines); })))
        return;
    QDialog::accept();
}
