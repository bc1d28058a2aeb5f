#pragma once

#include <QList>
#include <QString>

// One column a window declares for its grid: the field it shows (matched without regard
// to case), its caption, and what its footer shows.
struct GridColumn
{
    enum class Footer { None, Sum, Count, Caption };

    QString field;
    QString caption;
    int width = 90;
    Footer footer = Footer::None;
    bool hidden = false;       // hidden at first; the user may show it from the header menu
    bool lockedHidden = false; // hidden for good: the user cannot bring it back
    // A caption the user's goods-field captions must not replace (a cost price shown under
    // a goods field name).
    bool keepCaption = false;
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
