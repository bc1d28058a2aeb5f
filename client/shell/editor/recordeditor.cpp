/*
 * Lays out labelled inputs in a grid and keeps a list of them, m_fields, through which values are
 * read, written and locked. The functions that add a field create a widget and pass it to
 * placeField, which uses m_grid and the running cell counter m_cell; beginPage replaces both, so
 * later fields land on the new page. fieldValues and setFieldValues walk the same list and pick
 * the conversion by widget class, so a new kind of input needs a branch in both. setClosed locks
 * what has been added up to that call.
 */
#include "client/shell/editor/recordeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int FieldsPerRow = 2;
// The lowest date of an empty-allowed date box stands for "no date".
const QDate EmptyDate(1900, 1, 1);

// Each field takes three grid columns, so with two per row the stretch goes to columns 1 and 4.
QGridLayout *newFieldGrid()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Label, field, "…" per pair; the fields take the width.
    for (int pair = 0; pair < FieldsPerRow; ++pair)
        grid->setColumnStretch(pair * 3 + 1, 1);
    return grid;
}
}

RecordEditor::RecordEditor(const QString &formName, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(formName);
    setWindowTitle(caption);
    auto *outer = new QVBoxLayout(this);
    m_outer = outer;
    m_grid = newFieldGrid();
    outer->addLayout(m_grid);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    m_buttonRow = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right; addButtonRowWidget inserts
    // before it, at the left edge.
    m_buttonRow->addStretch(1);
    outer->addLayout(m_buttonRow);
}

// Places a field at the next free cell, moving to a new row when the span does not fit. With
// m_cell 1 and a span of 2, 1 + 2 exceeds 2, so m_cell becomes 2: row 1, column 0. The widget then
// covers 2 * 3 - 2 = 4 columns, 1 to 4, which leaves column 5 for a "…" button, and m_cell ends at
// 4.
QWidget *RecordEditor::placeField(const QString &label, QWidget *widget, const QString &field, bool display, int columnSpan)
{
    columnSpan = qBound(1, columnSpan, FieldsPerRow);
    if (m_cell % FieldsPerRow + columnSpan > FieldsPerRow)
        m_cell += FieldsPerRow - m_cell % FieldsPerRow;
    const int row = m_cell / FieldsPerRow;
    const int column = (m_cell % FieldsPerRow) * 3;
    auto *caption = new QLabel(label, this);
    m_grid->addWidget(caption, row, column, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(widget, row, column + 1, 1, columnSpan * 3 - 2);
    m_cell += columnSpan;
    m_fields.append({field, widget, display, caption});
    return widget;
}

QLineEdit *RecordEditor::addTextField(const QString &label, const QString &field, int columnSpan)
{
    auto *edit = new QLineEdit(this);
    placeField(label, edit, field, false, columnSpan);
    return edit;
}

QDoubleSpinBox *RecordEditor::addNumberField(const QString &label, const QString &field, FieldClass cls)
{
    auto *spin = new QDoubleSpinBox(this);
    spin->setDecimals(cls == FieldClass::None ? 2 : decimalsFor(cls));
    // Qt's default range is 0 to 99.99 and would clamp larger or negative values without a
    // message.
    spin->setRange(-1e12, 1e12);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight);
    placeField(label, spin, field, false);
    return spin;
}

QDateEdit *RecordEditor::addDateField(const QString &label, const QString &field, bool emptyAllowed)
{
    auto *date = new QDateEdit(QDate::currentDate(), this);
    date->setCalendarPopup(true);
    date->setDisplayFormat(u"yyyy-MM-dd"_s);
    if (emptyAllowed) {
        date->setMinimumDate(EmptyDate);
        // The special text is shown at the minimum date. It is a blank, not an empty string,
        // because Qt takes an empty string as no special text and would show 1900-01-01.
        date->setSpecialValueText(u" "_s);
        date->setDate(EmptyDate);
        // fieldValues and setFieldValues read this property to tell whether the minimum date means
        // no date.
        date->setProperty("emptyAllowed", true);
    }
    placeField(label, date, field, false);
    return date;
}

QSpinBox *RecordEditor::addIntegerField(const QString &label, const QString &field)
{
    auto *spin = new QSpinBox(this);
    spin->setRange(-1000000000, 1000000000);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight);
    placeField(label, spin, field, false);
    return spin;
}

QCheckBox *RecordEditor::addCheckField(const QString &text, const QString &field)
{
    auto *box = new QCheckBox(text, this);
    // The caption stays empty because the box carries its own text; the field still takes a full
    // cell.
    placeField({}, box, field, false);
    return box;
}

QWidget *RecordEditor::beginPage(const QString &caption)
{
    if (!m_pages) {
        m_pages = new QTabWidget(this);
        // The block of fields before the first page stays above the pages; without any, the
        // empty block goes.
        m_outer->insertWidget(m_outer->indexOf(m_grid) + 1, m_pages, 1);
    }
    auto *page = new QWidget(m_pages);
    auto *pageLayout = new QVBoxLayout(page);
    // From here on new fields go into this page's grid. addFieldButton looks its field up in the
    // current grid, so a field's button must be added before the next page begins.
    m_grid = newFieldGrid();
    pageLayout->addLayout(m_grid);
    pageLayout->addStretch(1);
    m_pages->addTab(page, caption);
    m_cell = 0;
    return page;
}

QComboBox *RecordEditor::addLookupField(const QString &label, const QString &field, const QList<PickEntry> &entries)
{
    auto *combo = new QComboBox(this);
    for (const PickEntry &entry : entries)
        combo->addItem(entry.text, entry.key);
    placeField(label, combo, field, false);
    return combo;
}

// The display flag keeps the field out of fieldValues and setClosed, yet setFieldValues still
// fills it when it has a name. The window colour as background marks it as not editable.
QLineEdit *RecordEditor::addDisplayField(const QString &label, const QString &field)
{
    auto *edit = new QLineEdit(this);
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    edit->setPalette(p);
    placeField(label, edit, field, true);
    return edit;
}

// The amount stays text, so it is not rounded through a double, and fieldValues returns it as a
// string. The pattern allows 14 digits and 4 decimals: -12.3456 can be typed, 1.23456 cannot. An
// empty field is allowed.
QLineEdit *RecordEditor::addMoneyField(const QString &label, const QString &field)
{
    auto *edit = new QLineEdit(this);
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?\\d{0,14}(\\.\\d{0,4})?"_s), edit));
    placeField(label, edit, field, false);
    return edit;
}

QComboBox *RecordEditor::addTextChoiceField(const QString &label, const QString &field, const QStringList &choices)
{
    auto *combo = new QComboBox(this);
    combo->setEditable(true);
    combo->addItems(choices);
    // Adding items to an empty box selects the first one; this clears it, so that no choice is
    // stored unless one is made.
    combo->setCurrentIndex(-1);
    placeField(label, combo, field, false);
    return combo;
}

QPlainTextEdit *RecordEditor::addMemoField(const QString &label, const QString &field, int lines)
{
    auto *memo = new QPlainTextEdit(this);
    // Tab moves to the next field instead of being typed into the memo.
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    placeField(label, memo, field, false, FieldsPerRow);
    return memo;
}

QToolButton *RecordEditor::addFieldButton(QWidget *field, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setText(u"…"_s);
    button->setToolTip(hint);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The button goes into the column right after the field: a field at column 1 spanning 1 gets
    // it in column 2, one spanning 4 in column 5.
    m_grid->getItemPosition(m_grid->indexOf(field), &row, &column, &rowSpan, &columnSpan);
    m_grid->addWidget(button, row, column + columnSpan);
    // The button is not in m_fields, so setClosed disables it through this list.
    m_extraInputs << button;
    return button;
}

QPushButton *RecordEditor::addButton(const QString &text, bool keptOpen)
{
    auto *button = new QPushButton(text, this);
    m_buttonRow->addWidget(button);
    m_buttons << button;
    if (keptOpen)
        m_keptOpen << button;
    // Enter in a field then does not press this button by way of the dialog's auto-default
    // handling.
    button->setAutoDefault(false);
    return button;
}

void RecordEditor::addButtonRowWidget(QWidget *widget)
{
    m_buttonRow->insertWidget(0, widget);
}

// Returns the values under their declared names; display fields and fields without a name are left
// out. Single-line text is trimmed, memo text is returned as typed.
QVariantMap RecordEditor::fieldValues() const
{
    QVariantMap values;
    for (const Field &f : m_fields) {
        if (f.display || f.name.isEmpty())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(f.widget)) {
            values.insert(f.name, edit->text().trimmed());
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(f.widget)) {
            values.insert(f.name, memo->toPlainText());
        } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(f.widget)) {
            values.insert(f.name, spin->value());
        } else if (auto *whole = qobject_cast<QSpinBox *>(f.widget)) {
            values.insert(f.name, whole->value());
        } else if (auto *check = qobject_cast<QCheckBox *>(f.widget)) {
            values.insert(f.name, check->isChecked() ? 1 : 0);
        } else if (auto *date = qobject_cast<QDateEdit *>(f.widget)) {
            // A date at the minimum comes back as a null date, so in such a field 1900-01-01
            // itself cannot be stored.
            const bool empty = date->property("emptyAllowed").toBool() && date->date() == date->minimumDate();
            values.insert(f.name, empty ? QVariant(QMetaType::fromType<QDate>()) : QVariant(date->date()));
        } else if (auto *combo = qobject_cast<QComboBox *>(f.widget); combo && combo->isEditable()) {
            // Editable boxes are tested before the plain ones, since both are QComboBox: here the
            // typed text is the value, below the key of the entry.
            values.insert(f.name, combo->currentText().trimmed());
        } else if (auto *combo = qobject_cast<QComboBox *>(f.widget)) {
            const QVariant key = combo->currentData();
            // The blank first entry of a pick list means "none".
            values.insert(f.name, key.isNull() || key.toInt() == BlankPickKey ? QVariant(QMetaType::fromType<int>()) : key);
        }
    }
    return values;
}

// Fills only the fields named in the map; the others keep what they show, so a partial map is
// fine.
void RecordEditor::setFieldValues(const QVariantMap &values)
{
    for (const Field &f : m_fields) {
        if (f.name.isEmpty())
            continue;
        QVariant value;
        bool found = false;
        // The map compares keys case-sensitively, so it is searched by hand: a column "storageid"
        // still fills the field "StorageID".
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(f.name, Qt::CaseInsensitive) == 0) {
                value = it.value();
                found = true;
                break;
            }
        if (!found)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(f.widget)) {
            edit->setText(value.toString());
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(f.widget)) {
            memo->setPlainText(value.toString());
        } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(f.widget)) {
            spin->setValue(value.toDouble());
        } else if (auto *whole = qobject_cast<QSpinBox *>(f.widget)) {
            whole->setValue(value.toInt());
        } else if (auto *check = qobject_cast<QCheckBox *>(f.widget)) {
            check->setChecked(value.toInt() != 0);
        } else if (auto *date = qobject_cast<QDateEdit *>(f.widget)) {
            // Without a valid date an empty-allowed field goes to its minimum, shown blank; any
            // other date field keeps its current date.
            if (value.toDate().isValid())
                date->setDate(value.toDate());
            else if (date->property("emptyAllowed").toBool())
                date->setDate(date->minimumDate());
        } else if (auto *combo = qobject_cast<QComboBox *>(f.widget); combo && combo->isEditable()) {
            combo->setEditText(value.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(f.widget)) {
            int at = value.isNull() ? -1 : combo->findData(value);
            // A key may arrive in another type than the one stored in the box, so it is tried once
            // more as an integer.
            if (at < 0 && !value.isNull())
                at = combo->findData(value.toInt());
            // A null or unknown key selects the blank entry; if the list has none, findData gives
            // -1 and nothing is selected.
            combo->setCurrentIndex(at < 0 ? combo->findData(BlankPickKey) : at);
        }
    }
}

QWidget *RecordEditor::fieldWidget(const QString &field) const
{
    for (const Field &f : m_fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f.widget;
    return nullptr;
}

// Works in both directions, and must run after the fields and buttons are added: later ones start
// enabled even if the editor is closed.
void RecordEditor::setClosed(bool closed)
{
    m_closed = closed;
    for (const Field &f : std::as_const(m_fields)) {
        if (!f.display)
            f.widget->setEnabled(!closed);
    }
    for (QWidget *w : std::as_const(m_extraInputs))
        w->setEnabled(!closed);
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(!closed || m_keptOpen.contains(b));
}
