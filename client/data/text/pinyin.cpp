/*
 * Derives pinyin initials by encoding the text as GBK and walking its bytes. A pair of high bytes
 * becomes a zone and position number, which is looked up in a table of ranges; other bytes are
 * copied.
 */
#include "client/data/text/pinyin.h"

#include "common/gbk.h"

#include <array>

namespace {

struct LetterRange { int first; int last; char letter; };

// GB2312 zone/position numbers of the first-level characters, which are sorted by pinyin.
constexpr std::array<LetterRange, 23> Ranges{{
    {1601, 1636, 'A'}, {1637, 1832, 'B'}, {1833, 2077, 'C'}, {2078, 2273, 'D'}, {2274, 2301, 'E'},
    {2302, 2432, 'F'}, {2433, 2593, 'G'}, {2594, 2786, 'H'}, {2787, 3105, 'J'}, {3106, 3211, 'K'},
    {3212, 3471, 'L'}, {3472, 3634, 'M'}, {3635, 3722, 'N'}, {3723, 3729, 'O'}, {3730, 3857, 'P'},
    {3858, 4026, 'Q'}, {4027, 4085, 'R'}, {4086, 4389, 'S'}, {4390, 4557, 'T'}, {4558, 4683, 'W'},
    {4684, 4924, 'X'}, {4925, 5248, 'Y'}, {5249, 5589, 'Z'},
}};

char letterOf(int code)
{
    for (const LetterRange &r : Ranges)
        if (code >= r.first && code <= r.last)
            return r.letter;
    return 0;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    QString replaced = text;
    replaced.replace(QChar(0x95EB), QLatin1Char('Y')); // 闫 sits in the second level
    const QByteArray bytes = Gbk::encode(replaced);
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        // A last byte without a partner gets 0 as its second, fails the pair test and is copied
        // alone.
        const auto second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (first >= 0xA0 && second >= 0xA0) {
            // 张 is D5 C5 in GBK, so zone 53 and position 37 give 5337, within the range of Z. A
            // pair outside the table adds nothing to the result.
            const int code = (first - 0xA0) * 100 + (second - 0xA0);
            if (const char letter = letterOf(code))
                out.append(letter);
            i += 2;
        } else {
            out.append(static_cast<char>(first));
            ++i;
        }
    }
    return Gbk::decode(out);
}
