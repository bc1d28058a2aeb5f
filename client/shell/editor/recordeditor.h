#pragma once

#include "client/data/format/fieldformat.h"
#include "client/data/query/picklist.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// A modal editor of one record or one bill header: fields declared like a list window's
// filters, each bound to a column, two to a row; a button row at the bottom. A closed
// (posted) record shows read-only: every field and button is disabled except those kept
// open (print, close).
class RecordEditor : public QDialog
{
    Q_OBJECT
public:
    RecordEditor(const QString &formName, const QString &caption, QWidget *parent = nullptr);

    QVariantMap fieldValues() const;
    void setFieldValues(const QVariantMap &values);
    QWidget *fieldWidget(const QString &field) const;
    bool isClosed() const { return m_closed; }
    // The tabs of an editor with pages (null without).
    QTabWidget *pages() const { return m_pages; }

protected:
    // Fields. `field` is the column the value is read from and written to; a display
    // field with an empty name only shows what the editor puts into it.
    QLineEdit *addTextField(const QString &label, const QString &field, int columnSpan = 1);
    QDoubleSpinBox *addNumberField(const QString &label, const QString &field, FieldClass cls = FieldClass::Quantity);
    // An empty-allowed date shows blank for a null value and hands back a null date.
    QDateEdit *addDateField(const QString &label, const QString &field, bool emptyAllowed = false);
    // Whole numbers (days, counts).
    QSpinBox *addIntegerField(const QString &label, const QString &field);
    QComboBox *addLookupField(const QString &label, const QString &field, const QList<PickEntry> &entries);
    QLineEdit *addDisplayField(const QString &label, const QString &field = {});
    // An amount of money typed as decimal text; empty stays empty (its value is the text).
    QLineEdit *addMoneyField(const QString &label, const QString &field);
    // A list of texts the user may also type over; its value is the text.
    QComboBox *addTextChoiceField(const QString &label, const QString &field, const QStringList &choices);
    // A check box in a field cell, its text beside the box; the column holds 1 or 0.
    QCheckBox *addCheckField(const QString &text, const QString &field);
    // Starts a page: the fields declared next go onto a tab of that caption. An editor
    // without pages keeps its fields in one block.
    QWidget *beginPage(const QString &caption);
    // A multi-line text (a remark) across the whole row.
    QPlainTextEdit *addMemoField(const QString &label, const QString &field, int lines = 3);
    // A "…" button beside a field (a picker).
    QToolButton *addFieldButton(QWidget *field, const QString &hint);
    // A button of the bottom row; a kept-open one stays enabled on a closed record.
    QPushButton *addButton(const QString &text, bool keptOpen = false);
    // A widget at the left end of the button row (a check box that changes what a button does).
    void addButtonRowWidget(QWidget *widget);
    // Where a subclass puts a line grid, between the fields and the buttons.
    QVBoxLayout *body() const { return m_body; }

    void setClosed(bool closed);

private:
    struct Field
    {
        QString name;
        QWidget *widget;
        bool display;
        QWidget *label;
    };
    QWidget *placeField(const QString &label, QWidget *widget, const QString &field, bool display, int columnSpan = 1);

    QList<Field> m_fields;
    QList<QWidget *> m_extraInputs;     // field buttons
    QList<QPushButton *> m_buttons;
    QList<QPushButton *> m_keptOpen;
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_outer = nullptr;
    QTabWidget *m_pages = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    int m_cell = 0;
    bool m_closed = false;
};
