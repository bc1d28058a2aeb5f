#pragma once

#include "client/data/finance/balancetypes.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "收支分类" (Fm_BalanceType): the income and expense categories as a tree under the roots
// "收入" and "支出". A root shows its categories as a list; a category shows its edit
// panel. System categories keep their names.
class Fm_BalanceType : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_BalanceType(QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *nameBox() const { return m_name; }
    // The category selected (0 on a root or nothing).
    int currentId() const;
    // Selects the node of a category, or a root (-1 income, -2 expense).
    void selectNode(int id);

    void addCategory();      // beside the selected category, or under the selected root
    void saveCategory();     // "保存(&S)"
    void cancelEdit();       // "取消(&C)"
    void moveCategory(int step);  // -1 上移, +1 下移
    void deleteCategory();

private:
    void reloadTree(int select);
    void showNode();
    void showMenu(const QPoint &pos);
    QTreeWidgetItem *rootOf(int type) const;
    void setStatus(const QString &text);

    QList<Finance::BalanceTypeRow> m_rows;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_pages = nullptr;
    QTableWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_kind = nullptr;
    QCheckBox *m_stat = nullptr;
    QCheckBox *m_system = nullptr;
    QLineEdit *m_remark = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_delete = nullptr;
};
