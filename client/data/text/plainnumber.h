#pragma once

#include <QString>

// Whether an imported cell text is a plain decimal number: digits and at most one ".",
// not at either end; blanks count as invalid; the part before the "." may hold at most
// one "0" character.
bool IsPlainNumber(const QString &text);
