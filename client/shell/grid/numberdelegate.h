#pragma once

#include <QStyledItemDelegate>

// Edits the cells of an editable grid by their column's editor: numbers with the decimals
// of their field class, dates in a date box, lookups in a drop-down of the column's
// choices; other cells as text.
class NumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
