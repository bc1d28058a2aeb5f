/*
 * XORs each character with a key taken from its 1-based position: 0x32 first, then 0x39.
 */
#include "client/data/text/scramble.h"

QString ScramblePassword(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int position = int(i) + 1;
        const auto key = static_cast<char16_t>((0x2B + 7 * position) & 0xFF);
        out[i] = QChar(static_cast<char16_t>(out[i].unicode() ^ key));
    }
    return out;
}
