#include "client/data/finance/money.h"

#include "client/data/db/dialect.h"

#include <QLocale>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

std::optional<Money> Money::parse(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    // Numbers written with an exponent (a double printed by a driver) go through the
    // shortest text of that double, which has none for money-sized values.
    if (s.contains(u'e', Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        const std::optional<Money> m = parse(QString::number(d, 'f', 6));
        if (!m)
            return std::nullopt;
        return negative ? -*m : *m;
    }
    const qsizetype point = s.indexOf(u'.');
    const QString whole = point < 0 ? s : s.left(point);
    const QString fraction = point < 0 ? QString() : s.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > 14)
        return std::nullopt; // beyond what numeric(19,4) holds
    qint64 units = 0;
    for (QChar c : whole) {
        if (!c.isDigit())
            return std::nullopt;
        units = units * 10 + c.digitValue();
    }
    for (int i = 0; i < 4; ++i) {
        units *= 10;
        if (i < fraction.size()) {
            if (!fraction[i].isDigit())
                return std::nullopt;
            units += fraction[i].digitValue();
        }
    }
    bool roundUp = false;
    for (qsizetype i = 4; i < fraction.size(); ++i) {
        if (!fraction[i].isDigit())
            return std::nullopt;
        if (i == 4)
            roundUp = fraction[i].digitValue() >= 5; // half away from zero: the sign comes after
    }
    if (roundUp)
        ++units;
    return fromUnits(negative ? -units : units);
}

std::optional<Money> Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return fromDouble(d);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromUnits(value.toLongLong() * 10000);
    default:
        return parse(value.toString());
    }
}

Money Money::fromDouble(double value)
{
    // A stored money value has four decimals at most: scaled, it sits a hair from a whole
    // number, which is the value meant.
    const double scaled = value * 10000.0;
    const double whole = std::round(scaled);
    if (std::abs(value) < 1e11 && std::abs(scaled - whole) < 1e-4)
        return fromUnits(qint64(whole));
    // Otherwise the shortest text that reads back as this double is the decimal meant,
    // rounded there (an exact half away from zero).
    return parse(QString::number(value, 'g', QLocale::FloatingPointShortest)).value_or(Money());
}

QString Money::toString() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    return u"%1%2.%3"_s.arg(m_units < 0 ? u"-"_s : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QChar(u'0'));
}

double Money::toDouble() const
{
    // Both are exact doubles, so the quotient is the double nearest the decimal.
    return double(m_units) / 10000.0;
}

QVariant Money::toSql(const QSqlDatabase &db) const
{
    if (Dialect::isPostgres(db))
        return toString();
    return toDouble();
}
