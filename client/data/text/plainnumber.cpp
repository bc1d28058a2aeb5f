/*
 * Checks a text character by character, so a sign, an exponent, a thousands separator or a blank
 * anywhere makes it fail.
 */
#include "client/data/text/plainnumber.h"

bool IsPlainNumber(const QString &text)
{
    // An empty text would pass all the tests below.
    if (text.trimmed().isEmpty())
        return false;
    int dots = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    if (dots > 1 || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')))
        return false;
    if (dots == 1) {
        const QString before = text.left(text.indexOf(QLatin1Char('.')));
        if (before.count(QLatin1Char('0')) > 1)
            return false;
    }
    return true;
}
