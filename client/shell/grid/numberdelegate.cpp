#include "client/shell/grid/numberdelegate.h"

#include "client/shell/grid/gridmodel.h"

#include <QDoubleSpinBox>


namespace {
int editDecimals(const QModelIndex &index)
{
    auto *model = qobject_cast<const GridModel *>(index.model());
    if (!model)
        return -1;
    const FieldClass c = model->fieldClass(index.column());
    return c == FieldClass::Price || c == FieldClass::Quantity ? decimalsFor(c) : -1;
}
} // namespace

QWidget *NumberDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int decimals = editDecimals(index);
    if (decimals < 0)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *spin = new QDoubleSpinBox(parent);
    spin->setDecimals(decimals);
    spin->setRange(-1e12, 1e12);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setFrame(false);
    return spin;
}

void NumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        spin->setValue(index.data(Qt::EditRole).toDouble());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void NumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        model->setData(index, spin->value(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
