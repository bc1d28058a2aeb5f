#pragma once

#include <QString>
#include <QVariant>

// The CSV that pelda-admin prints for lists and reports: comma separated, lines ending in
// CRLF, a field quoted only when it holds a comma, a quote or a line break.
namespace CsvText {

QString field(const QString &text);
// A stored value as text: NULL empty, dates and times in the one stored form.
QString stored(const QVariant &value);

}
