/*
 * Builds a tree of standard items from flat rows and reports selection and text edits by row key
 * instead of by index. load() reads the rows and hands them to setNodes(), which creates the items
 * first and links them afterwards. Each item carries its key, its loaded text and the key of the
 * parent it was attached to in user roles; searches and signals rely on these.
 */
#include "client/shell/grid/tabletree.h"

#include "client/data/db/sqlrun.h"

#include <QHeaderView>
#include <QStandardItemModel>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
// The text as loaded, so that only a real change of the text counts as an edit.
constexpr int OldTextRole = Qt::UserRole + 3;

// Searches depth first and returns the first item with the key, or null. The parent itself is not
// tested, so the invisible root can be passed in.
QStandardItem *findItem(QStandardItem *parent, const QVariant &key)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *child = parent->child(i);
        if (child->data(KeyRole) == key)
            return child;
        if (QStandardItem *found = findItem(child, key))
            return found;
    }
    return nullptr;
}

void collect(const QStandardItem *item, QList<QVariant> &keys)
{
    keys << item->data(KeyRole);
    for (int i = 0; i < item->rowCount(); ++i)
        collect(item->child(i), keys);
}
} // namespace

TableTree::TableTree(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setUniformRowHeights(true);
    header()->hide();
    // The selection model exists only after setModel(), and another setModel() would replace it
    // and lose this connection. With no current node the key sent is invalid.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentKeyChanged(current.data(KeyRole)); });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // itemChanged fires for any role, so the texts are compared. Storing the new text fires it
        // again, but the texts are equal by then and the nested call does nothing.
        if (item->text() != item->data(OldTextRole).toString()) {
            item->setData(item->text(), OldTextRole);
            Q_EMIT textEdited(item->data(KeyRole), item->text());
        }
    });
}

void TableTree::editCurrent()
{
    if (!currentIndex().isValid())
        return;
    edit(currentIndex());
}

void TableTree::setHeading(const QString &heading)
{
    m_model->setHorizontalHeaderLabels({heading});
    header()->setVisible(!heading.isEmpty());
}

void TableTree::load(const QSqlDatabase &db, const QString &statement, const QString &keyField,
                     const QString &parentField, const QString &textField, const QVariant &rootValue,
                     const QVariantMap &values)
{
    // The rows are read completely before the tree is touched, so a statement that throws leaves
    // the old nodes standing.
    QList<Node> rows;
    QSqlQuery q = runForward(db, statement, values);
    while (q.next())
        rows.append({q.value(keyField), q.value(parentField), q.value(textField).toString()});
    setNodes(rows, rootValue);
}

void TableTree::setNodes(const QList<Node> &nodes, const QVariant &rootValue)
{
    // clear() removes the header item too, so the heading is kept aside and put back.
    const QString heading = m_model->horizontalHeaderItem(0) ? m_model->horizontalHeaderItem(0)->text() : QString();
    m_model->clear();
    if (!heading.isEmpty())
        m_model->setHorizontalHeaderLabels({heading});
    QHash<QString, QStandardItem *> byKey;
    for (const Node &r : nodes) {
        auto *item = new QStandardItem(r.text);
        // The roles are filled while the item is still outside the model, so itemChanged does not
        // fire during a load.
        item->setData(r.key, KeyRole);
        item->setData(r.text, OldTextRole);
        byKey.insert(r.key.toString(), item);
    }
    // Parents first is not guaranteed by the rows: attach in a second pass, and
    // guard against a row that (through a loop of parents) would hang below itself.
    for (const Node &r : nodes) {
        QStandardItem *item = byKey.value(r.key.toString());
        // Keys are compared as text, so a number 3 and the text "3" are the same key.
        QStandardItem *parent = r.parent.toString() == rootValue.toString() ? nullptr : byKey.value(r.parent.toString());
        // Climbs the links made so far. If A names B as parent and B names A, A is attached below
        // B first; for B the climb goes from A to B itself, so B becomes a top-level node. A row
        // naming itself is caught at the first step.
        for (QStandardItem *p = parent; p; p = byKey.value(p->data(Qt::UserRole + 2).toString())) {
            if (p == item) {
                parent = nullptr;
                break;
            }
        }
        // Stores the parent actually used, not the one the row named. A refused link is thus
        // absent from later climbs, which keeps them finite.
        item->setData(parent ? r.parent : QVariant(), Qt::UserRole + 2);
        (parent ? parent : m_model->invisibleRootItem())->appendRow(item);
    }
    expandToDepth(0);
}

QVariant TableTree::currentKey() const
{
    return currentIndex().data(KeyRole);
}

// When the key is not found, the current node stays as it was and the result is false.
bool TableTree::selectKey(const QVariant &key)
{
    if (QStandardItem *item = findItem(m_model->invisibleRootItem(), key)) {
        setCurrentIndex(item->index());
        return true;
    }
    return false;
}

// Parents come before their children, starting with the key itself; an unknown key gives an empty
// list.
QList<QVariant> TableTree::keysBelow(const QVariant &key) const
{
    QList<QVariant> keys;
    if (QStandardItem *item = findItem(m_model->invisibleRootItem(), key))
        collect(item, keys);
    return keys;
}
