#pragma once

#include "client/shell/grid/gridcolumn.h"

#include <QDialog>
#include <QVariantList>

class DataGrid;
class QStandardItemModel;
class QTableView;
class QToolBar;

// The list dialog both the user and the role window are: a tool bar " 添加(&A) ",
// "删除(&D)", "修改(&E)", "退出(&X)", the shared data grid (its first column "序号" numbers
// the rows), a pop-up menu with the same three commands, and a double click that edits.
class AdminListDialog : public QDialog
{
    Q_OBJECT
public:
    ~AdminListDialog() override;

    DataGrid *grid() const { return m_grid; }
    QTableView *view() const;
    // The rows as loaded: one column per source field, the key first.
    QStandardItemModel *model() const { return m_model; }
    // The key of the current row, 0 when the list is empty.
    int currentKey() const;
    QVariant currentValue(const QString &field) const;
    void selectKey(int key);

    virtual void reload() = 0;
    virtual void addRecord() = 0;
    virtual void editRecord() = 0;
    virtual void deleteRecord() = 0;

protected:
    // `sourceFields` name the columns of each row handed to setRows, the key first.
    AdminListDialog(const QString &formName, const QString &caption, const QStringList &sourceFields,
                    const QList<GridColumn> &columns, QWidget *parent);
    void setRows(const QList<QVariantList> &rows);
    void showEvent(QShowEvent *event) override;

private:
    DataGrid *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QToolBar *m_toolBar = nullptr;
    QString m_keyField;
    bool m_setUp = false;
};
