#pragma once

#include <QString>

#include <cmath>
#include <cstdint>

// Exact decimal arithmetic for the ledger. Quantities and prices are read as the decimals
// they were typed as (six places at most), summed and multiplied without loss in 128-bit
// integers, and a money value is rounded once, when it is stored.
namespace Ledger::Exact {

using Int = __int128;
inline constexpr int Places = 6;
inline constexpr Int Unit = 1000000;          // 1 in six-place units

inline Int power10(int n)
{
    Int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

enum class Half { AwayFromZero, ToEven };

// The integer nearest num/den; an exact half goes away from zero or to the even neighbour.
inline Int roundQuotient(Int num, Int den, Half half)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Int q = num / den;
    Int r = num % den;
    if (r < 0)
        r = -r;
    const Int twice = 2 * r;
    if (twice > den || (twice == den && (half == Half::AwayFromZero || q % 2 != 0)))
        q += num < 0 ? -1 : 1;
    return q;
}

// A stored number in six-place units. The double holds the binary value nearest to what
// was typed; below 10^8 scaling and rounding gives that decimal back exactly, above it the
// shortest text that reads back to the same double does.
inline Int fromDouble(double value)
{
    if (std::abs(value) < 1e8)
        return Int(std::llround(value * 1e6));
    const QString text = QString::number(value, 'f', Places + 2);
    const qsizetype dot = text.indexOf(u'.');
    const bool negative = text.startsWith(u'-');
    Int digits = 0;
    int fraction = 0;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        if (i == dot)
            continue;
        digits = digits * 10 + (text[i].unicode() - u'0');
        if (dot >= 0 && i > dot)
            ++fraction;
    }
    const Int units = fraction > Places ? roundQuotient(digits, power10(fraction - Places), Half::AwayFromZero)
                                        : digits * power10(Places - fraction);
    return negative ? -units : units;
}

// units / 10^places as the nearest double.
inline double toDouble(Int units, int places = Places)
{
    constexpr Int Exact53 = Int(1) << 53;
    if (units > -Exact53 && units < Exact53 && places <= 22)
        return double(static_cast<long long>(units)) / std::pow(10.0, places);
    return (long double)units / (long double)power10(places);
}

// value / quantity, where value is in twelve-place units (a quantity times a price) and
// quantity in six-place units, rounded to `places` decimals.
inline double ratio(Int value, Int quantity, int places, Half half)
{
    if (quantity == 0)
        return 0.0;
    const double d = toDouble(roundQuotient(value * power10(places), quantity * Unit, half), places);
    return d == 0.0 ? 0.0 : d;   // no negative zero
}

// A money value as stored: four decimals, an exact half away from zero.
inline double money(double value)
{
    const double d = toDouble(roundQuotient(fromDouble(value), power10(Places - 4), Half::AwayFromZero), 4);
    return d == 0.0 ? 0.0 : d;
}

}
