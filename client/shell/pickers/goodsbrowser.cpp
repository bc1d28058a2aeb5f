/*
 * Shows goods in a grid, filled either by the category picked in a tree or by a keyword. Both ways
 * put a new query into the same model, so the later one replaces the earlier result, and both pass
 * on the list kind and the storage limit. A picker that embeds the widget hears of an activated
 * row through goodsActivated and reads the row's values with goodsAt or currentGoods. Database
 * errors are shown to the user here and do not reach the caller.
 */
#include "client/shell/pickers/goodsbrowser.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/query/picklist.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/listwindow/treepanel.h"
#include "client/shell/pickers/pickers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shown by quickAdd when there is no category yet that new goods could be put in.
const auto NoCategory = u"请先到商品管理处添加商品分类!"_s;

// The query yields storage ids; the choices collected here let the grid show names for them. The
// blank entry of the pick list is left out, as it stands for no storage.
GridColumn storageColumn()
{
    GridColumn c = column(u"StorageID"_s, u"所在库房"_s, 90);
    c.editor = GridColumn::Editor::Lookup;
    try {
        for (const PickEntry &e : FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s))
            if (e.key.toInt() != BlankPickKey)
                c.choices.append({e.key, e.text});
    } catch (const DbError &) {
        // The list then shows storage ids; the goods themselves still load.
    }
    return c;
}

// The columns at both ends are common to all kinds. A sale list has cost, storage and stock amount
// in the middle, while the other kinds have production date, shelf life, minimum stock and
// purchase price there.
QList<GridColumn> goodsColumns(GoodsPicking::ListKind kind)
{
    QList<GridColumn> columns = {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 90),
                                 column(u"Spec"_s, u"商品规格"_s, 80), column(u"Model"_s, u"商品型号"_s, 80),
                                 column(u"GoodsUnitName"_s, u"单位"_s, 44), column(u"Color"_s, u"颜色"_s, 50),
                                 column(u"ProducingArea"_s, u"产地"_s, 60)};
    if (kind == GoodsPicking::ListKind::Sale) {
        GridColumn cost = column(u"AvePrice"_s, u"平均进价"_s, 80);
        cost.keepCaption = true;
        columns << cost << storageColumn() << column(u"Amount"_s, u"库存数量"_s, 80);
    } else {
        columns << dateColumn(u"ProduceDate"_s, u"生产日期"_s, 90) << column(u"KeepQualityTerm"_s, u"保质期"_s, 60)
                << column(u"LowerStorage"_s, u"最低库存"_s, 70) << column(u"StockPrice"_s, u"参考进价"_s, 80);
    }
    columns << column(u"Brand"_s, u"商品品牌"_s, 70) << column(u"SalePrice"_s, u"预设售价"_s, 80)
            << column(u"Manufacturer"_s, u"厂商"_s, 90) << column(u"Remark"_s, u"备注"_s, 120);
    return columns;
}

} // namespace

GoodsBrowser::GoodsBrowser(GoodsPicking::ListKind kind, const QString &listCaption, const QString &formName,
                           QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(u"关键字"_s, left));
    m_keyword = new QLineEdit(left);
    keyRow->addWidget(m_keyword, 1);
    auto *find = new QPushButton(u"检索"_s, left);
    find->setAutoDefault(false);
    keyRow->addWidget(find);
    leftLayout->addLayout(keyRow);
    m_tree = new TreePanel(u"商品分类"_s, left);
    m_tree->setSource(goodsCategorySource());
    leftLayout->addWidget(m_tree, 1);

    auto *goodsBox = new QGroupBox(listCaption, this);
    auto *goodsLayout = new QVBoxLayout(goodsBox);
    m_model = new QSqlQueryModel(this);
    m_goods = new DataGrid(goodsBox);
    m_goods->setColumns(goodsColumns(kind));
    m_goods->setSourceModel(m_model);
    m_goods->setFooterVisible(false);
    // The layout name contains the form name, so pickers that pass different form names keep
    // separate column layouts.
    m_goods->setLayoutName(AppState::layoutFolder() + formName + u"DetailCfg.Ini"_s);
    m_goods->restoreLayout();
    goodsLayout->addWidget(m_goods);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(goodsBox);
    // Only the goods side has a stretch factor, so it takes the extra width when the window grows
    // and the tree keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({230, 700});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);

    connect(m_tree, &TreePanel::currentIdChanged, this, &GoodsBrowser::showCategory);
    connect(find, &QPushButton::clicked, this, [this] { search(m_keyword->text()); });
    // Enter in the keyword box does the same as the search button.
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { search(m_keyword->text()); });
    connect(m_goods, &DataGrid::rowActivated, this, &GoodsBrowser::goodsActivated);

    try {
        SetupGrid(m_goods);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    // Comes last, after the tree is connected to showCategory and the grid is set up, so that a
    // category made current by this load also fills the goods list.
    m_tree->reload(-1);
}

// The grid is a child widget and is deleted only in the base class destructor, so it can still
// save its layout here.
GoodsBrowser::~GoodsBrowser()
{
    m_goods->saveLayout();
}

// The button is made on the first call, and later calls return the same one. Pickers that never
// call this have no such button.
QPushButton *GoodsBrowser::enableQuickAdd()
{
    if (!m_quickAdd) {
        m_quickAdd = new QPushButton(u"添加新商品"_s, this);
        m_quickAdd->setAutoDefault(false);
        // The tree's parent is the left panel from the constructor, whose layout is a QVBoxLayout.
        // The cast relies on that, so a different layout there means changing this line too.
        static_cast<QVBoxLayout *>(m_tree->parentWidget()->layout())->addWidget(m_quickAdd);
        connect(m_quickAdd, &QPushButton::clicked, this, &GoodsBrowser::quickAdd);
    }
    return m_quickAdd;
}

// The storage is remembered for any kind, but only a sale list is read again, and not when the
// value is unchanged. The reload goes by the current category, so it also replaces the result of a
// keyword search.
void GoodsBrowser::setOnlyStorage(int storageId)
{
    if (storageId == m_onlyStorage)
        return;
    m_onlyStorage = storageId;
    if (m_kind == GoodsPicking::ListKind::Sale)
        reload();
}

void GoodsBrowser::quickAdd()
{
    try {
        if (!GoodsPicking::hasCategory(Database::connection())) {
            ShellMessages::inform(this, NoCategory);
            return;
        }
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return;
    }
    // A result above 0 means that goods were added; otherwise the list is left as it is. The
    // current category is passed along to the dialog.
    if (Pickers::QuickAddGoods(this, m_tree->currentId()) > 0)
        reload();
}

// The query is run before setQuery gets it, so when it throws, the model keeps the rows it had.
void GoodsBrowser::showCategory(int goodsTypeId)
{
    try {
        m_model->setQuery(GoodsPicking::goodsOfCategory(Database::connection(), m_kind, goodsTypeId, m_onlyStorage));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void GoodsBrowser::search(const QString &keyword)
{
    try {
        m_model->setQuery(GoodsPicking::goodsMatching(Database::connection(), m_kind, keyword, m_onlyStorage));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void GoodsBrowser::reload()
{
    showCategory(m_tree->currentId());
}

// `row` counts in the query model. The range check turns a row of -1, or one past the end, into an
// empty map, which callers can test for.
QVariantMap GoodsBrowser::goodsAt(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return GoodsPicking::rowOf(m_model->record(row));
}

QVariantMap GoodsBrowser::currentGoods() const
{
    return goodsAt(m_goods->currentRow());
}

int GoodsBrowser::rowCount() const
{
    return m_model->rowCount();
}
