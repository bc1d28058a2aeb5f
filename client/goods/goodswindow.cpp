/*
 * Runs the goods list with its category tree and the commands on both. m_listing decides which
 * condition buildQuery() adds: the current category, the quick keyword or the search form.
 * showCategory(), quickQuery() and applySearch() set that state and then call reload(), so a later
 * reload repeats the same listing. Commands that change data go through GoodsCatalogue or a
 * dialog, then refresh the list or tree and often select the affected row. A key of 0 stands for
 * no row or no category throughout.
 */
#include "client/goods/goodswindow.h"

#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/goods/fm_goodsinfo.h"
#include "client/goods/fm_goodssearch.h"
#include "client/goods/fm_goodsset.h"
#include "client/goods/tools/goodstools.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/tabletree.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/listwindow/treepanel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSqlQueryModel>

using namespace Qt::Literals::StringLiterals;

namespace {
// The left join keeps goods whose unit is missing, with an empty unit name. The condition is
// always true, so the statement already has a Where clause. The alias A is what the conditions in
// buildQuery() refer to.
const auto GoodsList = uR"(Select A.*, B.GoodsUnitName From GoodsInfo A
    Left Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID) Where 2>1)"_s;

GridColumn hiddenColumn(const QString &field)
{
    GridColumn c{field, field, 60};
    c.hidden = true;
    c.lockedHidden = true;
    return c;
}

QList<GridColumn> goodsColumns()
{
    GridColumn produced = column(u"ProduceDate"_s, u"生产日期"_s, 84);
    produced.editor = GridColumn::Editor::Date;
    GridColumn warn = column(u"IsWarn"_s, u"是否预警提醒"_s, 84);
    warn.editor = GridColumn::Editor::Check;
    QList<GridColumn> columns = {
        column(u"GoodsName"_s, u"商品名称"_s, 150), column(u"GoodCode"_s, u"商品编码"_s, 90),
        column(u"Spec"_s, u"商品规格"_s, 80), column(u"Model"_s, u"商品型号"_s, 80),
        column(u"GoodsUnitName"_s, u"单位"_s, 44), column(u"Color"_s, u"颜色"_s, 50),
        column(u"ProducingArea"_s, u"产地"_s, 70), produced,
        column(u"KeepQualityTerm"_s, u"保质期"_s, 56), column(u"LowerStorage"_s, u"最低库存"_s, 70),
        column(u"TopStorage"_s, u"最高库存"_s, 70), column(u"StockPrice"_s, u"参考进价"_s, 72),
        column(u"Brand"_s, u"商品品牌"_s, 70), column(u"UnitPrice"_s, u"单价"_s, 72),
        column(u"SalePrice"_s, u"预设售价"_s, 72), column(u"Manufacturer"_s, u"厂商"_s, 110),
        column(u"Remark"_s, u"备注"_s, 120)};
    for (const QString &field : {u"IsValid"_s, u"GoodsUnitID"_s, u"GoodsID"_s, u"SalePrice1"_s, u"SalePrice2"_s,
                                 u"SalePrice3"_s, u"SalePrice4"_s, u"SalePrice5"_s, u"AddDate"_s, u"GoodsTypeID"_s,
                                 u"ProviderID"_s})
        columns << hiddenColumn(field);
    columns << column(u"BarCode"_s, u"条形码"_s, 100) << warn;
    // Captions of the custom fields come from their names when the grid is set up.
    for (int i = 1; i <= 10; ++i)
        columns << column(u"CustomField%1"_s.arg(i), u"自定义字段%1"_s.arg(i), 80);
    return columns;
}

// Blanks around the value are ignored, so " 1 " is on, while an empty text, "0" or "true" is off.
bool settingOn(const QString &value)
{
    return value.trimmed() == u"1"_s;
}
}

GoodsWindow::GoodsWindow(QWidget *parent)
    : ListWindow(u"Fm_GoodsManage"_s, u"商品管理"_s, parent)
{
    setColumns(goodsColumns());
    setKeyField(u"GoodsID"_s);
    setDefaultOrder(u"GoodsID"_s);
    setMultiSelection(true);
    setStandardCommands(false, true, false);
    // The export's fields in their described order, under the grid's captions.
    QList<QPair<QString, QString>> exported;
    for (const QString &field : {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s, u"Color"_s,
                                 u"ProducingArea"_s, u"LowerStorage"_s, u"TopStorage"_s, u"UnitPrice"_s, u"StockPrice"_s,
                                 u"SalePrice"_s, u"Brand"_s, u"Manufacturer"_s, u"BarCode"_s, u"Remark"_s})
        exported.append({field, QString()});
    setExportFields(exported);
    grid()->setFooterVisible(false);

    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A)"_s, u"添加"_s, [this] { addGoods(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteGoods(); }, hasRow});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editGoods(); }, hasRow});
    addMenuSeparator();
    // A merge takes exactly two goods, so the command is available only while two rows are
    // selected.
    addCommand({{}, u"商品合并"_s, [this] { mergeGoods(); }, [this] { return selectedKeys().size() == 2; }});
    addMenuSeparator();
    QAction *moveTo = addCommand({{}, u"将商品移动到"_s, {}, hasRow});
    m_moveMenu = new QMenu(this);
    moveTo->setMenu(m_moveMenu);
    // The menu is rebuilt each time it opens, so categories added, renamed or moved in the
    // meantime appear in it.
    connect(m_moveMenu, &QMenu::aboutToShow, this, &GoodsWindow::rebuildMoveMenu);
    addCommand({u"导入(&I)"_s, {}, [this] { importGoods(); }});
    addCommand({u"查找(&P)"_s, {}, [this] { searchDialog(); }});
    connect(addToolAction(u"设置(&S)"_s), &QAction::triggered, this, &GoodsWindow::settings);
    setRowActivated([this] { editGoods(); });

    m_keyword = addTextFilter(u"关键字"_s, 230);
    m_keyword->setPlaceholderText(u"名称、编码、规格、型号、拼音首字母"_s);
    // Removes existing links from this signal to the window. It must come before the connect
    // below, which it would otherwise undo as well.
    disconnect(m_keyword, &QLineEdit::returnPressed, this, nullptr);
    connect(m_keyword, &QLineEdit::returnPressed, this, &GoodsWindow::quickQuery);
    setSearchText(u"查询(&F)"_s);
    searchButton()->disconnect(this); // the button runs the quick query instead
    connect(searchButton(), &QPushButton::clicked, this, &GoodsWindow::quickQuery);

    m_categories = new TreePanel(u"商品分类"_s, this);
    m_categories->setSource(goodsCategorySource());
    // The same category actions are offered as panel buttons and as menu entries; true adds below
    // the current node and false beside it.
    m_categories->addButton(u"同级"_s, u"添加同级节点"_s, [this] { addCategory(false); });
    m_categories->addButton(u"子级"_s, u"添加子节点"_s, [this] { addCategory(true); });
    m_categories->addButton(u"删除"_s, u"删除当前节点"_s, [this] { deleteCategory(); });
    m_categories->addMenuEntry(u"添加子节点"_s, [this] { addCategory(true); });
    m_categories->addMenuEntry(u"添加同级节点"_s, [this] { addCategory(false); });
    m_categories->addMenuSeparator();
    m_categories->addMenuEntry(u"重命名"_s, [this] { m_categories->startRename(); })->setShortcut(Qt::Key_F2);
    m_categories->addMenuEntry(u"删除节点"_s, [this] { deleteCategory(); });
    m_categories->addMenuSeparator();
    m_categories->addMenuEntry(u"上移一级"_s, [this] { moveCategoryUp(); });
    m_categories->setRenameRule([](int id, const QString &name) {
        GoodsCatalogue::renameCategory(Database::connection(), id, name);
    });
    setSidePanel(m_categories, 200);
    connect(m_categories, &TreePanel::currentIdChanged, this, &GoodsWindow::showCategory);
    resize(1100, 620);

    try {
        // Runs before the tree and the list are loaded, so whatever it adds is already there when
        // they read the database. A failure is reported and the window still opens.
        GoodsCatalogue::ensureCatalogueDefaults(Database::connection());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    m_categories->reload(-1);
    reload();
}

int GoodsWindow::currentCategory() const
{
    return m_categories->currentId();
}

// Builds the statement for the current listing. Goods with IsValid other than 1 are left out in
// each mode; the quick and form searches ignore the category.
ListQuery GoodsWindow::buildQuery() const
{
    ListQuery query(GoodsList);
    query.where(u"A.IsValid=1"_s);
    switch (m_listing) {
    case Listing::Category: {
        const int id = currentCategory();
        // The list begins with the category itself, so a category without sub-categories takes the
        // simple comparison below.
        QList<int> ids{id};
        if (settingOn(ReadLocalSetting(u"System"_s, u"DisplaySubType"_s, u"0"_s)))
            ids += GoodsCatalogue::subTypeIds(Database::connection(), id);
        if (ids.size() == 1) {
            query.where(u"A.GoodsTypeID=:type"_s, u":type"_s, id);
        } else {
            QStringList marks;
            QVariantMap values;
            // One placeholder per id. For category 3 with sub-categories 7 and 9 this gives In
            // (:t0, :t1, :t2), bound to 3, 7 and 9.
            for (int i = 0; i < ids.size(); ++i) {
                marks << u":t"_s + QString::number(i);
                values.insert(marks.last(), ids.at(i));
            }
            query.where(u"A.GoodsTypeID In ("_s + marks.join(u", "_s) + u')', values);
        }
        break;
    }
    case Listing::Quick: {
        // An empty keyword adds no condition, so the query covers the valid goods of the whole
        // catalogue.
        if (m_quickKey.isEmpty())
            break;
        // Without regard to case, so pinyin initials and codes match alike on both back ends.
        const QString pattern = u'%' + m_quickKey + u'%';
        const QString like = u' ' + Dialect::likeIgnoringCase(Database::connection()) + u' ';
        const QStringList searched = {u"A.GoodsName"_s, u"A.GoodCode"_s, u"A.Spec"_s, u"A.Model"_s, u"A.PY"_s};
        QStringList parts;
        QVariantMap values;
        // One comparison per column, joined by Or, so a hit in one column is enough. The keyword
        // "ab" binds %ab% to :k0 through :k4, and the outer brackets keep the Or apart from the
        // IsValid condition.
        for (int i = 0; i < searched.size(); ++i) {
            const QString mark = u":k"_s + QString::number(i);
            parts << u"("_s + searched.at(i) + like + mark + u')';
            values.insert(mark, pattern);
        }
        query.where(u"("_s + parts.join(u" Or "_s) + u')', values);
        break;
    }
    case Listing::Search:
        // Each filled box adds a condition of its own. The index gives it a separate placeholder,
        // :s0, :s1 and so on, so the texts do not overwrite one another.
        for (int i = 0; i < m_search.size(); ++i)
            query.whereContains(u"A."_s + m_search.at(i).first, u":s"_s + QString::number(i), m_search.at(i).second);
        break;
    }
    return query;
}

QString GoodsWindow::exportTitle() const
{
    return u"商品信息"_s;
}

// Returns the list to the category view, also when a quick query or form search was showing.
void GoodsWindow::showCategory()
{
    m_listing = Listing::Category;
    reload();
}

void GoodsWindow::quickQuery()
{
    // The keyword is copied here, so typing in the box afterwards does not change what a reload
    // shows until the query is run again.
    m_quickKey = m_keyword->text().trimmed();
    m_listing = Listing::Quick;
    reload();
}

void GoodsWindow::searchDialog()
{
    Fm_GoodsSearch search(this);
    if (search.exec() == QDialog::Accepted)
        applySearch(search.conditions());
}

void GoodsWindow::applySearch(const QList<QPair<QString, QString>> &conditions)
{
    // An empty search form leaves the present listing as it is instead of showing the whole
    // catalogue.
    if (conditions.isEmpty())
        return;
    m_search = conditions;
    m_listing = Listing::Search;
    reload();
}

void GoodsWindow::settings()
{
    Fm_GoodsSet dialog(this);
    // The dialog's sub-category option affects the category listing alone, so the other listings
    // need no reload.
    if (dialog.exec() == QDialog::Accepted && m_listing == Listing::Category)
        reload();
}

// Opens the editor for one goods, or for a new one when goodsId is 0; the current category is used
// only for a new record. The neighbour callback refers to this window, which holds because exec()
// returns before the local editor is destroyed.
void GoodsWindow::openEditor(int goodsId)
{
    Fm_GoodsInfo editor(goodsId, currentCategory(), this);
    editor.setNeighbours([this](int id, int step) { return neighbour(id, step); });
    editor.exec();
    if (editor.savedGoods().isEmpty())
        return;
    reload();
    // After the reload, the goods shown last is selected. If the editor was closed on a new
    // record, its id is 0 and the last entry of the saved list is used: with 41 and 42 added and
    // the next form left blank, that is 42.
    selectKey(editor.goodsId() != 0 ? editor.goodsId() : editor.savedGoods().constLast());
}

void GoodsWindow::addGoods()
{
    if (currentCategory() == 0) {
        ShellMessages::inform(this, u"请先选择商品类别!"_s);
        return;
    }
    openEditor(0);
}

void GoodsWindow::editGoods()
{
    if (currentKey() == 0)
        return;
    // A current row is not enough: with several rows selected it would be unclear which one is
    // meant.
    if (selectedKeys().size() > 1) {
        ShellMessages::warn(this, u"请选择单条记录进行修改!"_s);
        return;
    }
    openEditor(currentKey());
}

// Finds the goods before or after the given one in the order of the list and selects it there, so
// the window's selection follows the editor.
int GoodsWindow::neighbour(int goodsId, int step)
{
    QSqlQueryModel *rows = model();
    // The SQL model loads rows in batches. Without this loop rowCount() could stop at the loaded
    // part, and goods further down would not be found.
    while (rows->canFetchMore())
        rows->fetchMore();
    int at = -1;
    for (int r = 0; r < rows->rowCount() && at < 0; ++r)
        if (grid()->gridModel()->value(r, u"GoodsID"_s).toInt() == goodsId)
            at = r;
    // A goods the list does not hold (new) sits after the last row.
    const int target = (at < 0 ? rows->rowCount() : at) + step;
    // Stepping off either end gives 0. With five rows, a new goods counts as row 5: step -1 leads
    // to row 4, the last, while +1 gives 6 and so 0.
    if (target < 0 || target >= rows->rowCount())
        return 0;
    selectKey(grid()->gridModel()->value(target, u"GoodsID"_s).toInt());
    return grid()->gridModel()->value(target, u"GoodsID"_s).toInt();
}

void GoodsWindow::deleteGoods()
{
    const QList<int> ids = selectedKeys();
    if (ids.isEmpty())
        return;
    // Filled inside the action and shown after it. It stays empty when the action does not run, so
    // no result appears then.
    QString message;
    runAction(u"您确认要删除所选记录吗?"_s, [&] {
        message = GoodsCatalogue::deleteGoods(Database::connection(), ids).message;
    });
    if (!message.isEmpty())
        ShellMessages::inform(this, message);
}

void GoodsWindow::mergeGoods()
{
    const QList<int> ids = selectedKeys();
    if (ids.size() != 2)
        return;
    // The return value is the id of the goods that remains; 0 means there is nothing to refresh.
    const int kept = openGoodsMerge(this, ids.at(0), ids.at(1));
    if (kept == 0)
        return;
    reload();
    selectKey(kept);
}

void GoodsWindow::importGoods()
{
    if (currentCategory() == 0) {
        ShellMessages::inform(this, u"请先选择商品类别!"_s);
        return;
    }
    // The category is passed to the import, so after a result above 0 the list switches to that
    // category even if a search was showing.
    if (openGoodsImport(this, currentCategory()) > 0)
        showCategory();
}

void GoodsWindow::rebuildMoveMenu()
{
    // Cleared before the query, so a database error leaves an empty menu rather than outdated
    // categories.
    m_moveMenu->clear();
    QList<GoodsCatalogue::Category> all;
    try {
        all = GoodsCatalogue::loadCategories(Database::connection());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
        return;
    }
    QSet<int> placed;
    // Children under their parent; a category with children opens a sub-menu and cannot be
    // chosen itself. A loop of parents is followed once only.
    std::function<void(QMenu *, int)> fill = [&](QMenu *menu, int parentId) {
        for (const GoodsCatalogue::Category &category : std::as_const(all)) {
            if (category.parentGoodsTypeId != parentId || placed.contains(category.goodsTypeId))
                continue;
            placed.insert(category.goodsTypeId);
            // Children already placed do not count. A category whose children have all been placed
            // elsewhere becomes an entry that can be chosen, not an empty sub-menu.
            const bool hasChildren = std::any_of(all.cbegin(), all.cend(), [&](const GoodsCatalogue::Category &c) {
                return c.parentGoodsTypeId == category.goodsTypeId && !placed.contains(c.goodsTypeId);
            });
            if (hasChildren) {
                QMenu *sub = menu->addMenu(category.goodsTypeName);
                sub->menuAction()->setData(category.goodsTypeId);
                fill(sub, category.goodsTypeId);
            } else {
                QAction *leaf = menu->addAction(category.goodsTypeName);
                leaf->setData(category.goodsTypeId);
                // The id and name are copied because category refers into the local list, which is
                // gone by the time the entry is clicked.
                const int id = category.goodsTypeId;
                const QString caption = category.goodsTypeName;
                connect(leaf, &QAction::triggered, this, [this, id, caption] { moveSelectedTo(id, caption); });
            }
        }
    };
    // Starts at parent 0, the top level. With 1 under 0 and 2 under 1, category 1 becomes a
    // sub-menu holding 2. A category whose parents do not lead back to 0 is not reached.
    fill(m_moveMenu, 0);
}

void GoodsWindow::moveSelectedTo(int goodsTypeId, const QString &caption)
{
    // The selection is read when the entry is clicked, not when the menu was built.
    const QList<int> ids = selectedKeys();
    if (ids.isEmpty())
        return;
    if (runAction({}, [&] { GoodsCatalogue::moveGoodsToCategory(Database::connection(), ids, goodsTypeId); }))
        ShellMessages::inform(this, u"选中商品已移动到类别"_s + caption + u"下"_s);
}

// Adds a category below the current one or beside it. With category 5 under 2 selected, child
// gives parent 5 and sibling gives parent 2. With nothing selected, both add at the top level.
void GoodsWindow::addCategory(bool child)
{
    const int current = currentCategory();
    try {
        int parent = 0;
        if (current != 0) {
            if (child) {
                parent = current;
            } else {
                for (const GoodsCatalogue::Category &c : GoodsCatalogue::loadCategories(Database::connection()))
                    if (c.goodsTypeId == current)
                        parent = c.parentGoodsTypeId;
            }
        }
        const int id = GoodsCatalogue::addCategory(Database::connection(), parent);
        m_categories->reload(-1);
        // The tree has to be reloaded first, since the new node does not exist in it before that.
        m_categories->selectKey(id);
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

void GoodsWindow::deleteCategory()
{
    const int id = currentCategory();
    if (id == 0)
        return;
    // The id is captured by value, so the deletion concerns the category that was current when the
    // command was given.
    if (DataAction::succeeded(DataAction::run(this, u"您确定要删除当前类别吗?"_s, [id] {
            GoodsCatalogue::deleteCategory(Database::connection(), id);
        }))) {
        m_categories->reload(-1);
        // Called explicitly because the list may still be showing a search; it now shows the
        // category the tree has settled on.
        showCategory();
    }
}

void GoodsWindow::moveCategoryUp()
{
    const int id = currentCategory();
    if (id == 0)
        return;
    if (DataAction::succeeded(DataAction::run(this, {}, [id] { GoodsCatalogue::moveCategoryUp(Database::connection(), id); }))) {
        m_categories->reload(-1);
        // The reload rebuilds the tree, so the moved category is selected again by its id at its
        // new place.
        m_categories->selectKey(id);
    }
}
