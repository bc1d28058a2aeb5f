#pragma once

#include "client/data/format/decimallengths.h"

#include <QSqlDatabase>

// The shared decimal lengths, as the options dialog stores them.
inline constexpr int MaxDecimalLength = 8;

// Stores the three lengths in the single DecimaLengthSet row (adds the row when the table
// is empty) and only then makes them the client's own: a failed write leaves the formats
// of this client as they were. A length outside 0 to MaxDecimalLength is refused.
void SaveDecimalLengths(const QSqlDatabase &db, const DecimalLengths &lengths);
