/*
 * Shows a captioned tree with a button row and a pop-up menu, filled from a TreeSource. The owner
 * sets the source first and then calls reload(), which reads the nodes and puts the selection
 * back. A change of the current node leaves the panel as currentIdChanged with the key as an int,
 * 0 meaning none. Edits made in place go to the callback given to setRenameRule(), and a failed
 * store reloads the tree.
 */
#include "client/shell/listwindow/treepanel.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/shell/grid/tabletree.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TreeSource goodsCategorySource()
{
    TreeSource source;
    // With `read` set, reload() ignores the statement and the column names, so they stay empty
    // here. The root value keeps its default 0, which makes categories with parent 0 top-level.
    source.read = [](const QSqlDatabase &db) {
        QList<TableTree::Node> nodes;
        for (const GoodsCatalogue::Category &c : GoodsCatalogue::loadCategories(db))
            nodes.append({c.goodsTypeId, c.parentGoodsTypeId, c.goodsTypeName});
        return nodes;
    };
    return source;
}

TreePanel::TreePanel(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(6, 2, 2, 2);
    m_caption = new QLabel(caption, this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    head->addWidget(m_caption, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(1);
    head->addLayout(m_buttons);
    layout->addLayout(head);
    m_tree = new TableTree(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &TreePanel::showMenu);
    connect(m_tree, &TableTree::currentKeyChanged, this, [this] { Q_EMIT currentIdChanged(currentId()); });
}

int TreePanel::currentId() const
{
    const QVariant key = m_tree->currentKey();
    return key.isValid() ? key.toInt() : 0;
}

bool TreePanel::selectKey(const QVariant &key)
{
    return m_tree->selectKey(key);
}

// Emits at most once. If node 7 was current and is gone after the reading, the first node, say 3,
// becomes current and currentIdChanged(3) goes out; if 7 is found again, nothing is emitted.
void TreePanel::reload(int expandDepth)
{
    const int current = currentId();
    // One signal for the node finally current, not one per step of the rebuild.
    QSignalBlocker quiet(m_tree);
    try {
        if (m_source.read)
            m_tree->setNodes(m_source.read(Database::connection()), m_source.rootValue);
        else
            m_tree->load(Database::connection(), m_source.statement, m_source.keyField, m_source.parentField,
                         m_source.textField, m_source.rootValue, m_source.values);
    } catch (const DbError &failure) {
        // After a failure the steps below still run, on whatever nodes the tree holds.
        ShellMessages::dbError(this, failure);
    }
    if (expandDepth < 0)
        m_tree->expandAll();
    else
        m_tree->expandToDepth(expandDepth);
    // In an empty tree index(0, 0) is invalid, which leaves no current node and an id of 0.
    if (current == 0 || !m_tree->selectKey(current))
        m_tree->setCurrentIndex(m_tree->model()->index(0, 0));
    quiet.unblock();
    if (currentId() != current)
        Q_EMIT currentIdChanged(currentId());
}

QToolButton *TreePanel::addButton(const QString &text, const QString &hint, const std::function<void()> &run)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, run);
    m_buttons->addWidget(button);
    return button;
}

QAction *TreePanel::addMenuEntry(const QString &caption, const std::function<void()> &run)
{
    auto *action = new QAction(caption, this);
    connect(action, &QAction::triggered, this, run);
    // A shortcut given to the entry works while the tree has the focus.
    action->setShortcutContext(Qt::WidgetShortcut);
    m_tree->addAction(action);
    m_menuActions << action;
    return action;
}

void TreePanel::addMenuSeparator()
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_menuActions << separator;
}

// Call this once per panel: each call adds a connection, so a second one would store an edit
// twice.
void TreePanel::setRenameRule(std::function<void(int, const QString &)> store)
{
    m_rename = std::move(store);
    // Queued: the view is still inside its editor's commit, and a refusal rebuilds the tree.
    connect(m_tree, &TableTree::textEdited, this, [this](const QVariant &key, const QString &text) {
        try {
            m_rename(key.toInt(), text);
        } catch (const Refusal &refusal) {
            ShellMessages::inform(this, refusal.message());
            reload();
        } catch (const DbError &failure) {
            ShellMessages::dbError(this, failure);
            reload();
        }
    }, Qt::QueuedConnection);
}

// Without a rename rule there is nowhere to store the text, so no editor opens.
void TreePanel::startRename()
{
    if (m_rename)
        m_tree->editCurrent();
}

void TreePanel::showMenu(const QPoint &pos)
{
    if (m_menuActions.isEmpty())
        return;
    // exec() blocks until the menu closes, so a local menu is enough; the actions belong to the
    // panel and outlive it.
    QMenu menu(this);
    menu.addActions(m_menuActions);
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}
