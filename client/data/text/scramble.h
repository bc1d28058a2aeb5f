#pragma once

#include <QString>

// The reversible scramble older databases stored passwords with. Applying it twice gives
// the text back. Kept only to recognise such passwords once; new ones are hashed.
QString ScramblePassword(const QString &text);
