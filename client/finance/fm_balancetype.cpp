/*
 * Maintains the income and expense categories in a tree with two fixed roots. m_rows holds the
 * rows last read from the database and feeds both the tree and the page on the right: a root shows
 * the list of its kind, a category shows its edit form. Changes are written through Finance calls
 * run by DataAction; after a success reloadTree reads everything again, selects a node and lets
 * showNode refresh the page and the buttons. The commands act on the tree's current item, so
 * selection comes before any of them.
 */
#include "client/finance/fm_balancetype.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Tree nodes carry the category id; the roots carry -1 (收入) and -2 (支出).
constexpr int IdRole = Qt::UserRole;
// The roots are negative so that the sign alone tells them from categories; 0 is left to mean no
// node.
constexpr int IncomeRoot = -1;
constexpr int ExpenseRoot = -2;

QString kindText(int type)
{
    return type == 1 ? u"收入"_s : u"支出"_s;
}
}

// The tree stands on the left and a stack of two pages on the right, the list and the form. Parts
// used by showNode are members; the remaining layout widgets are owned by their Qt parents.
Fm_BalanceType::Fm_BalanceType(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_BalanceType"_s);
    setWindowTitle(u"收支分类"_s);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &Fm_BalanceType::showNode);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &Fm_BalanceType::showMenu);

    m_list = new QTableWidget(this);
    m_list->setColumnCount(6);
    m_list->setHorizontalHeaderLabels({u"序号"_s, u"分类类目名称"_s, u"类型"_s, u"是否计入统计"_s, u"是否系统分类"_s, u"说明"_s});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 8);

    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    m_name = new QLineEdit(panel);
    m_name->setMaxLength(60);
    // Carries a finished name over to the tree label before anything is saved. Roots and read-only
    // names are skipped; cancelEdit puts the stored name back.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (QTreeWidgetItem *item = m_tree->currentItem(); item && currentId() > 0 && !m_name->isReadOnly())
            item->setText(0, m_name->text().trimmed());
    });
    m_kind = new QLineEdit(panel);
    m_kind->setReadOnly(true);
    m_stat = new QCheckBox(u"是否计入统计"_s, panel);
    m_system = new QCheckBox(u"是否系统分类"_s, panel);
    // The system flag is for display only, and saveCategory does not copy it into the row it
    // saves.
    m_system->setEnabled(false);
    m_remark = new QLineEdit(panel);
    m_remark->setMaxLength(255);
    form->addRow(u"分类类目名称"_s, m_name);
    form->addRow(u"分类类型"_s, m_kind);
    form->addRow(QString(), m_stat);
    form->addRow(QString(), m_system);
    form->addRow(u"说明"_s, m_remark);
    auto *panelButtons = new QHBoxLayout;
    auto *save = new QPushButton(u"保存(&S)"_s, panel);
    auto *cancel = new QPushButton(u"取消(&C)"_s, panel);
    connect(save, &QPushButton::clicked, this, &Fm_BalanceType::saveCategory);
    connect(cancel, &QPushButton::clicked, this, &Fm_BalanceType::cancelEdit);
    panelButtons->addStretch(1);
    panelButtons->addWidget(save);
    panelButtons->addWidget(cancel);
    form->addRow(panelButtons);
    m_status = new QLabel(panel);
    form->addRow(m_status);

    m_pages = new QStackedWidget(this);
    // The order matters: the list is page 0 and the form page 1, and showNode fetches the form by
    // that index.
    m_pages->addWidget(m_list);
    m_pages->addWidget(panel);

    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 440});

    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(u"添加(&A)"_s, this);
    m_up = new QPushButton(u"上移"_s, this);
    m_down = new QPushButton(u"下移"_s, this);
    m_delete = new QPushButton(u"删除(&D)"_s, this);
    auto *close = new QPushButton(u"关闭"_s, this);
    connect(m_add, &QPushButton::clicked, this, &Fm_BalanceType::addCategory);
    connect(m_up, &QPushButton::clicked, this, [this] { moveCategory(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCategory(1); });
    connect(m_delete, &QPushButton::clicked, this, &Fm_BalanceType::deleteCategory);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton *b : {m_add, m_up, m_down, m_delete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(700, 440);
    // Loading comes last because it ends in showNode, which uses the pages, the status label and
    // the buttons.
    reloadTree(IncomeRoot);
}

// Relies on reloadTree creating the income root first and the expense root second. Any type other
// than 1 lands under expense.
QTreeWidgetItem *Fm_BalanceType::rootOf(int type) const
{
    return m_tree->topLevelItem(type == 1 ? 0 : 1);
}

// Gives the id of the current category, or 0 when a root or nothing is current: a root's -2 is
// raised to 0 by qMax. Callers can therefore test for 0 alone.
int Fm_BalanceType::currentId() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? qMax(0, item->data(0, IdRole).toInt()) : 0;
}

// Rebuilds the tree from the database and selects the node with the given id, which may be a
// root's negative one. If reading fails, m_rows keeps its former content and the tree is built
// from that.
void Fm_BalanceType::reloadTree(int select)
{
    try {
        m_rows = Finance::balanceTypes(Database::connection());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // Clearing the tree and setting a current item would emit currentItemChanged and run showNode
    // on a half-built tree. The block lasts to the end of the method, so selectNode calls showNode
    // itself.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    for (int root : {IncomeRoot, ExpenseRoot}) {
        auto *item = new QTreeWidgetItem(m_tree, {kindText(root == IncomeRoot ? 1 : 2)});
        item->setData(0, IdRole, root);
    }
    // Only rows without a parent become nodes, so the tree is two levels deep. Rows with a parent
    // are still listed on the root's page, where showNode goes by type alone.
    for (const Finance::BalanceTypeRow &row : std::as_const(m_rows)) {
        if (row.parentId != 0)
            continue;
        auto *item = new QTreeWidgetItem(rootOf(row.type), {row.name});
        item->setData(0, IdRole, row.balanceTypeId);
    }
    m_tree->expandAll();
    selectNode(select);
}

// Starts from the income root, so an id that is not in the tree, such as one just deleted, still
// leaves a valid selection.
void Fm_BalanceType::selectNode(int id)
{
    QTreeWidgetItem *found = m_tree->topLevelItem(0);
    for (int r = 0; r < m_tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem *root = m_tree->topLevelItem(r);
        if (root->data(0, IdRole).toInt() == id)
            found = root;
        for (int c = 0; c < root->childCount(); ++c)
            if (root->child(c)->data(0, IdRole).toInt() == id)
                found = root->child(c);
    }
    m_tree->setCurrentItem(found);
    showNode();
}

// Brings the right page and the buttons in line with the current node. It fills the form from
// m_rows, so calling it again discards unsaved input, which cancelEdit makes use of.
void Fm_BalanceType::showNode()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const int id = item ? item->data(0, IdRole).toInt() : 0;
    // Any earlier message is cleared here, so a method that wants to show one must set it after
    // calling showNode or reloadTree.
    m_status->clear();
    if (id < 0) {
        const int type = id == IncomeRoot ? 1 : 2;
        m_list->setRowCount(0);
        for (const Finance::BalanceTypeRow &row : std::as_const(m_rows)) {
            if (row.type != type)
                continue;
            // The row count before inserting is both the new index and the base of the number
            // shown: the first match goes to row 0 and is numbered 1.
            const int r = m_list->rowCount();
            m_list->insertRow(r);
            const QStringList cells{QString::number(r + 1), row.name, kindText(row.type), row.isStat ? u"是"_s : u"否"_s,
                                    row.isSystem ? u"是"_s : u"否"_s, row.remark};
            for (int c = 0; c < cells.size(); ++c)
                m_list->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        }
        m_pages->setCurrentWidget(m_list);
    } else if (id > 0) {
        for (const Finance::BalanceTypeRow &row : std::as_const(m_rows))
            if (row.balanceTypeId == id) {
                m_name->setText(row.name);
                // The name of a system category cannot be typed over, while its statistics flag
                // and remark stay editable.
                m_name->setReadOnly(row.isSystem);
                m_kind->setText(kindText(row.type));
                m_stat->setChecked(row.isStat);
                m_system->setChecked(row.isSystem);
                m_remark->setText(row.remark);
            }
        m_pages->setCurrentWidget(m_pages->widget(1));
    }
    // The item is dereferenced only when the id is positive, so having no current item simply
    // disables all four buttons.
    const bool category = id > 0;
    m_add->setEnabled(category);
    m_up->setEnabled(category);
    m_down->setEnabled(category);
    m_delete->setEnabled(category && item->childCount() == 0);
}

void Fm_BalanceType::setStatus(const QString &text)
{
    m_status->setText(text);
}

// Adds a category next to the current one, with the same type and parent, or directly below a root
// with parent 0. No name is passed; the user enters it in the form that opens once the new node is
// selected.
void Fm_BalanceType::addCategory()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    const int id = item->data(0, IdRole).toInt();
    int type = 1;
    int parent = 0;
    if (id < 0) {
        type = id == IncomeRoot ? 1 : 2;
    } else {
        for (const Finance::BalanceTypeRow &row : std::as_const(m_rows))
            if (row.balanceTypeId == id) {
                type = row.type;
                parent = row.parentId;
            }
    }
    // The new id is handed out of the lambda by reference, so that the reload can select the added
    // category.
    int added = 0;
    if (DataAction::succeeded(DataAction::run(this, {}, [&] {
            added = Finance::addBalanceType(Database::connection(), Finance::Context::ofCurrentUser(), type, parent);
        })))
        reloadTree(added);
}

// Fills only the id and what the form lets the user change; the remaining members of the row keep
// their defaults.
void Fm_BalanceType::saveCategory()
{
    const int id = currentId();
    if (id == 0)
        return;
    Finance::BalanceTypeRow row;
    row.balanceTypeId = id;
    row.name = m_name->text();
    row.isStat = m_stat->isChecked();
    row.remark = m_remark->text();
    if (DataAction::succeeded(DataAction::run(this, {}, [&] {
            Finance::saveBalanceType(Database::connection(), Finance::Context::ofCurrentUser(), row);
        }))) {
        // The status is set after the reload, since the reload ends in showNode, which would wipe
        // it.
        reloadTree(id);
        setStatus(u"已保存..."_s);
    }
}

void Fm_BalanceType::cancelEdit()
{
    const int id = currentId();
    if (id == 0)
        return;
    // The form is restored from m_rows without a database read. The tree label needs its own step
    // because showNode does not touch it.
    showNode();
    for (const Finance::BalanceTypeRow &row : std::as_const(m_rows))
        if (row.balanceTypeId == id)
            m_tree->currentItem()->setText(0, row.name);
    setStatus(u"已取消..."_s);
}

// Swaps the current category with its neighbour, with step -1 for up and 1 for down. With three
// siblings, index 2 and step -1 gives 1 and swaps those two; index 0 and step -1 gives -1 and does
// nothing.
void Fm_BalanceType::moveCategory(int step)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const int id = currentId();
    // The id is tested first: it is 0 when there is no item, so item->parent() is never called on
    // null.
    if (id == 0 || !item->parent())
        return;
    QTreeWidgetItem *parent = item->parent();
    const int at = parent->indexOfChild(item) + step;
    if (at < 0 || at >= parent->childCount())
        return;
    const int other = parent->child(at)->data(0, IdRole).toInt();
    if (DataAction::succeeded(DataAction::run(this, {}, [&] {
            Finance::swapBalanceTypeOrder(Database::connection(), Finance::Context::ofCurrentUser(), id, other);
        })))
        reloadTree(id);
}

void Fm_BalanceType::deleteCategory()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const int id = currentId();
    if (id == 0)
        return;
    // The parent's id is read beforehand because the reload destroys the tree items; after the
    // deletion the selection moves to that parent.
    const int parentNode = item->parent() ? item->parent()->data(0, IdRole).toInt() : IncomeRoot;
    const auto outcome = DataAction::run(this, u"您确认要删除当前分类吗?"_s, [&] {
        Finance::deleteBalanceType(Database::connection(), Finance::Context::ofCurrentUser(), id);
    });
    if (DataAction::succeeded(outcome))
        reloadTree(parentNode);
}

void Fm_BalanceType::showMenu(const QPoint &pos)
{
    // Right-clicking selects the node under the mouse first.
    QTreeWidgetItem *item = m_tree->itemAt(pos);
    // The menu's actions work on the current item, so without this they would hit the node
    // selected before. The signal also runs showNode, so the page follows the click.
    if (item)
        m_tree->setCurrentItem(item);
    // A click on empty space gives 0 and leads to the category menu with all entries disabled. The
    // id test before childCount() also guards against the null item.
    const int id = item ? item->data(0, IdRole).toInt() : 0;
    QMenu menu(this);
    if (id < 0) {
        menu.addAction(u"添加子类"_s, this, &Fm_BalanceType::addCategory);
    } else {
        menu.addAction(u"添加分类"_s, this, &Fm_BalanceType::addCategory)->setEnabled(id > 0);
        menu.addAction(u"节点上移"_s, this, [this] { moveCategory(-1); })->setEnabled(id > 0);
        menu.addAction(u"节点下移"_s, this, [this] { moveCategory(1); })->setEnabled(id > 0);
    }
    menu.addAction(u"删除"_s, this, &Fm_BalanceType::deleteCategory)->setEnabled(id > 0 && item->childCount() == 0);
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}
