#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The clients the broker answers: addresses and CIDR ranges ("192.168.1.0/24"), separated
// by commas. IPv4 clients that reach a dual-stack socket arrive as ::ffff:a.b.c.d and are
// matched in their IPv4 form.
//
// Every answer carries the database password, so the list is read strictly: an IPv4
// address is a complete dotted quad without leading zeros, an IPv6 address is written with
// colons, and a range names its address. Ranges wider than /8 (IPv4) or /16 (IPv6) are
// refused; answering everyone takes the word "any", written on purpose.
class ClientAllowList
{
public:
    static constexpr int NarrowestIPv4Minimum = 8;
    static constexpr int NarrowestIPv6Minimum = 16;

    // Parses `text`; entries that are not accepted are skipped and described in `warnings`,
    // so a typing error can never widen the list.
    static ClientAllowList parse(const QString &text, QStringList *warnings = nullptr);
    // Loopback plus the networks of this computer's own interfaces.
    static ClientAllowList localDefault();

    bool allows(const QHostAddress &address) const;
    bool isEmpty() const { return m_subnets.isEmpty() && !m_any; }
    // Written as "any": every address is answered.
    bool allowsAny() const { return m_any; }

private:
    QList<QPair<QHostAddress, int>> m_subnets;
    bool m_any = false;
};

// One address as the list accepts it; a null address for any other form (octal, hex,
// integer and short IPv4 forms, leading zeros, zone ids, host names).
QHostAddress parseStrictAddress(const QString &text);

// ::ffff:a.b.c.d becomes a.b.c.d; anything else is returned as it is.
QHostAddress plainAddress(const QHostAddress &address);
