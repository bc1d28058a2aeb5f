#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// One column a window declares for its grid: the field it shows (matched without regard
// to case), its caption, and what its footer shows.
struct GridColumn
{
    enum class Footer { None, Sum, Count, Caption };
    // How an editable cell is edited: as text, a number (with its field's decimals), a
    // date, or a choice from a list that shows texts and stores keys. A check column shows
    // a ticked box for 1 and an empty one otherwise.
    enum class Editor { Text, Number, Date, Lookup, Check };

    QString field;
    QString caption;
    int width = 90;
    Footer footer = Footer::None;
    bool hidden = false;       // hidden at first; the user may show it from the header menu
    bool lockedHidden = false; // hidden for good: the user cannot bring it back
    // A caption the user's goods-field captions must not replace (a cost price shown under
    // a goods field name).
    bool keepCaption = false;
    // Editable grids (bill lines): whether the cell can be edited, and how.
    bool editable = false;
    Editor editor = Editor::Text;
    // For a lookup column: key → text. The cell shows the text of the key it holds.
    QList<QPair<QVariant, QString>> choices;
    // Numbers are formatted by field name; a column whose name says nothing (StockIn) can
    // borrow the format of a name that does ("Amount").
    QString formatLike;

    QString choiceText(const QVariant &key) const
    {
        for (const auto &[k, text] : choices)
            if (!key.isNull() && k == key)
                return text;
        return {};
    }
};

// Shorthands for the common cases of a column list.
inline GridColumn column(const QString &field, const QString &caption, int width = 90)
{
    return GridColumn{field, caption, width};
}
inline GridColumn sumColumn(const QString &field, const QString &caption, int width = 90)
{
    return GridColumn{field, caption, width, GridColumn::Footer::Sum};
}
// A read-only column of dates, shown as yyyy-MM-dd whatever time of day is stored.
inline GridColumn dateColumn(const QString &field, const QString &caption, int width = 90)
{
    GridColumn c{field, caption, width};
    c.editor = GridColumn::Editor::Date;
    return c;
}
// An editable column of a bill's line grid.
inline GridColumn editColumn(const QString &field, const QString &caption, int width = 90,
                             GridColumn::Editor editor = GridColumn::Editor::Number)
{
    GridColumn c{field, caption, width};
    c.editable = true;
    c.editor = editor;
    return c;
}
