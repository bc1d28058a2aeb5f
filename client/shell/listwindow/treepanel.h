#pragma once

#include "client/shell/grid/tabletree.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;

// Where a tree's nodes come from: a statement (values bound) and its key, parent and text
// columns, or, where the data module reads the table itself, its `read`; rows whose parent
// is `rootValue` are top-level nodes.
struct TreeSource
{
    QString statement;
    QString keyField;
    QString parentField;
    QString textField;
    QVariant rootValue = 0;
    QVariantMap values;
    std::function<QList<TableTree::Node>(const QSqlDatabase &db)> read; // throws DbError
};

// The goods categories (GoodsType) as the goods catalogue reads them, for the catalogue
// window and the goods pickers.
TreeSource goodsCategorySource();

// The side piece of a list window that groups its rows in a tree (goods categories,
// contact groups): a caption, a row of small buttons with hints, the tree and its pop-up
// menu, the commands declared once. A menu entry's shortcut (F2 for renaming) works while
// the tree has the focus. Renaming may happen in place: the window's rule stores the new
// text, and a failure shows the stored tree again.
class TreePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TreePanel(const QString &caption, QWidget *parent = nullptr);

    TableTree *tree() const { return m_tree; }
    QLabel *captionLabel() const { return m_caption; }

    // The key of the current node, 0 without one.
    int currentId() const;
    bool selectKey(const QVariant &key);

    void setSource(const TreeSource &source) { m_source = source; }
    // Reads the tree again, keeping the current node (else the first); a database error is
    // shown. The tree opens `expandDepth` levels deep (-1: all).
    void reload(int expandDepth = 0);

    // A small button in the row under the caption.
    QToolButton *addButton(const QString &text, const QString &hint, const std::function<void()> &run);
    // Entries of the pop-up menu, in the order declared; give one a shortcut through the
    // returned action.
    QAction *addMenuEntry(const QString &caption, const std::function<void()> &run);
    void addMenuSeparator();
    QList<QAction *> menuActions() const { return m_menuActions; }

    // In-place renaming: `store` saves the new text of the node (throws DbError or Refusal).
    void setRenameRule(std::function<void(int key, const QString &text)> store);
    void startRename();

Q_SIGNALS:
    void currentIdChanged(int id);

private:
    void showMenu(const QPoint &pos);

    QLabel *m_caption = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    TableTree *m_tree = nullptr;
    TreeSource m_source;
    QList<QAction *> m_menuActions;
    std::function<void(int, const QString &)> m_rename;
};
