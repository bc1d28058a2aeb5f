#pragma once

#include <QSqlDatabase>
#include <QTreeView>
#include <QVariant>

class QStandardItemModel;

// A tree over a table whose rows name their parent (categories, partner groups): each row
// becomes a node under the node of its parent key; rows whose parent is the root value, or
// names no existing row, are top-level nodes.
class TableTree : public QTreeView
{
    Q_OBJECT
public:
    // One row of the table: its key, the key of its parent and its text.
    struct Node
    {
        QVariant key, parent;
        QString text;
    };

    explicit TableTree(QWidget *parent = nullptr);

    // Runs the statement (values bound) and builds the tree. Throws DbError.
    void load(const QSqlDatabase &db, const QString &statement, const QString &keyField,
              const QString &parentField, const QString &textField, const QVariant &rootValue = 0,
              const QVariantMap &values = {});
    // Builds the tree from rows already read (a data module's own read of the table).
    void setNodes(const QList<Node> &nodes, const QVariant &rootValue = 0);
    void setHeading(const QString &heading);

    QVariant currentKey() const;
    bool selectKey(const QVariant &key);
    // The key and the keys of every node below it (a category with its sub-categories).
    QList<QVariant> keysBelow(const QVariant &key) const;

    // Opens the in-place editor on the current node; textEdited tells the new text when the
    // editing ends with a change (the node shows it already; reload to undo).
    void editCurrent();

Q_SIGNALS:
    void currentKeyChanged(const QVariant &key);
    void textEdited(const QVariant &key, const QString &text);

private:
    QStandardItemModel *m_model;
};
