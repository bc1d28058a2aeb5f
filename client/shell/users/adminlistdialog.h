#pragma once

#include <QDialog>

class QStandardItemModel;
class QTableView;
class QToolBar;

// The list dialog both the user and the role window are: a tool bar " 添加(&A) ",
// "删除(&D)", "修改(&E)", "退出(&X)", a grid whose first column "序号" numbers the rows,
// a pop-up menu with the same three commands, and a double click that edits.
class AdminListDialog : public QDialog
{
    Q_OBJECT
public:
    QTableView *view() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }
    // The key of the current row (column 0's user data), 0 when the list is empty.
    int currentKey() const;
    void selectKey(int key);

    virtual void reload() = 0;
    virtual void addRecord() = 0;
    virtual void editRecord() = 0;
    virtual void deleteRecord() = 0;

protected:
    AdminListDialog(const QString &caption, const QStringList &columns, QWidget *parent);
    // Fills the grid: one list of texts per row, without the row number; `key` per row.
    void setRows(const QList<QStringList> &rows, const QList<int> &keys);

private:
    QTableView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    QToolBar *m_toolBar = nullptr;
};
