#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An amount of money held exactly, in ten-thousandths: what a money column stores. Sums and
// running balances are added up here, never in binary floating point, so a long journal
// cannot drift by a cent.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }

    // Decimal text ("1234.5", "-0.00005"); more than four decimals round an exact half away
    // from zero. Empty when the text is not a number.
    static std::optional<Money> parse(const QString &text);
    // A value read from a money column (text from PostgreSQL's numeric, a number from
    // SQLite) or typed by a user; null and unreadable values give nothing.
    static std::optional<Money> fromVariant(const QVariant &value);
    // The same, with null counting as 0 (a missing sum, an empty paid amount).
    static Money orZero(const QVariant &value) { return fromVariant(value).value_or(Money()); }
    static Money fromDouble(double value);

    qint64 units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    // "1234.5600": always four decimals.
    QString toString() const;
    double toDouble() const;
    // The value to bind into a money column of this back end: exact text for PostgreSQL's
    // numeric, a number for SQLite (which stores money as a real).
    QVariant toSql(const QSqlDatabase &db) const;

    Money operator+(Money other) const { return fromUnits(m_units + other.m_units); }
    Money operator-(Money other) const { return fromUnits(m_units - other.m_units); }
    Money operator-() const { return fromUnits(-m_units); }
    Money &operator+=(Money other) { m_units += other.m_units; return *this; }
    Money &operator-=(Money other) { m_units -= other.m_units; return *this; }
    auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};
