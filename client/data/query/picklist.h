#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The entries of a drop-down list over a table: a first entry "   " (three blanks) keyed
// -99, then one entry per row, the text column as text and the key column as key. The
// window adds them to its box without clearing it first.
struct PickEntry
{
    QVariant key;
    QString text;
};

inline constexpr int BlankPickKey = -99;

// Table and column names are the window's own constants; anything but a plain name is
// refused (DbError) rather than put into the statement. Rows come in key order, so both
// back ends list them alike.
QList<PickEntry> FillPickList(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                              const QString &textColumn);
