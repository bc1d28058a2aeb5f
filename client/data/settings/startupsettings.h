#pragma once

#include <QSqlDatabase>

// Settings every client reads once per connection.

// Fills decimalLengths() from the single DecimaLengthSet row; no row or an empty value
// reads as 0.
void LoadDecimalLengths(const QSqlDatabase &db);
// Fills goodFieldCaptions() from the GoodFieldCustom row and customFieldCaptions() from
// the CustomField row, keyed by lower-case field name ("goodsname", "customfield1"). A
// caption left empty (null) keeps the grid's own caption.
void LoadGoodFieldCustom(const QSqlDatabase &db);
