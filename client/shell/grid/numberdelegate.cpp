/*
 * Chooses an editor widget from the column declaration and field class that GridModel holds for
 * the cell, then moves the value in and out through the edit role. createEditor() decides the
 * widget; setEditorData() and setModelData() recognise it by its Qt type, so a new kind of editor
 * needs a branch in both. Cells without a special editor fall through to QStyledItemDelegate.
 */
#include "client/shell/grid/numberdelegate.h"

#include "client/shell/grid/gridmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>

using namespace Qt::Literals::StringLiterals;

namespace {
// Gives null for the row number column and when the index does not belong directly to a GridModel,
// as with a proxy in between. The pointer goes into the model's list, so it must not be kept
// across a change of columns.
const GridColumn *columnOf(const QModelIndex &index)
{
    auto *model = qobject_cast<const GridModel *>(index.model());
    if (!model || index.column() < 1 || index.column() > model->columns().size())
        return nullptr;
    return &model->columns().at(index.column() - 1);
}

// Price and quantity fields get a number editor whatever the column declares. Other fields need
// Editor::Number and use their class's decimals, or 4 without a class. A result of -1 means no
// number editor.
int editDecimals(const QModelIndex &index)
{
    auto *model = qobject_cast<const GridModel *>(index.model());
    if (!model)
        return -1;
    const FieldClass c = model->fieldClass(index.column());
    if (c == FieldClass::Price || c == FieldClass::Quantity)
        return decimalsFor(c);
    const GridColumn *column = columnOf(index);
    if (column && column->editor == GridColumn::Editor::Number)
        return c == FieldClass::None ? 4 : decimalsFor(c);
    return -1;
}
} // namespace

QWidget *NumberDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn *column = columnOf(index);
    if (column && column->editor == GridColumn::Editor::Lookup) {
        auto *combo = new QComboBox(parent);
        // The key travels as item data, which lets setEditorData() find the entry and
        // setModelData() store the key instead of the text.
        for (const auto &[key, text] : column->choices)
            combo->addItem(text, key);
        return combo;
    }
    if (column && column->editor == GridColumn::Editor::Date) {
        auto *date = new QDateEdit(parent);
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
        return date;
    }
    const int decimals = editDecimals(index);
    if (decimals < 0)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *spin = new QDoubleSpinBox(parent);
    spin->setDecimals(decimals);
    // The default range of a QDoubleSpinBox ends at 99.99 and would clamp larger amounts.
    spin->setRange(-1e12, 1e12);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setFrame(false);
    return spin;
}

// A null number opens as 0 and a missing or unreadable date as today. A key that is not among the
// choices gives index -1, which leaves the drop-down with nothing selected.
void NumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        spin->setValue(value.toDouble());
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findData(value));
    else if (auto *date = qobject_cast<QDateEdit *>(editor))
        date->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void NumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        model->setData(index, spin->value(), Qt::EditRole);
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentData(), Qt::EditRole);
    else if (auto *date = qobject_cast<QDateEdit *>(editor))
        model->setData(index, date->date(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
