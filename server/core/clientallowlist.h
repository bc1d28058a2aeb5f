#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The clients the broker answers: addresses and CIDR ranges ("192.168.1.0/24"), separated
// by commas. IPv4 clients that reach a dual-stack socket arrive as ::ffff:a.b.c.d and are
// matched in their IPv4 form.
class ClientAllowList
{
public:
    // Parses `text`; entries that are not addresses or ranges are skipped and listed in
    // `invalid`, so a typing error can never widen the list.
    static ClientAllowList parse(const QString &text, QStringList *invalid = nullptr);
    // Loopback plus the networks of this computer's own interfaces.
    static ClientAllowList localDefault();

    bool allows(const QHostAddress &address) const;
    bool isEmpty() const { return m_subnets.isEmpty(); }

private:
    QList<QPair<QHostAddress, int>> m_subnets;
};

// ::ffff:a.b.c.d becomes a.b.c.d; anything else is returned as it is.
QHostAddress plainAddress(const QHostAddress &address);
