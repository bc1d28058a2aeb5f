#include "server/core/clientallowlist.h"

#include <QNetworkInterface>

using namespace Qt::Literals::StringLiterals;

QHostAddress plainAddress(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const quint32 v4 = address.toIPv4Address(&mapped);
        if (mapped)
            return QHostAddress(v4);
    }
    return address;
}

ClientAllowList ClientAllowList::parse(const QString &text, QStringList *invalid)
{
    ClientAllowList list;
    const QStringList entries = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> subnet;
        if (entry.contains(u'/')) {
            subnet = QHostAddress::parseSubnet(entry);
        } else {
            QHostAddress single;
            if (single.setAddress(entry))
                subnet = {single, single.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        if (subnet.first.isNull() || subnet.second < 0) {
            if (invalid)
                invalid->append(entry);
            continue;
        }
        subnet.first = plainAddress(subnet.first);
        if (subnet.first.protocol() == QAbstractSocket::IPv4Protocol && subnet.second > 32)
            subnet.second -= 96; // ::ffff:a.b.c.d/120 written as a mapped range
        list.m_subnets.append(subnet);
    }
    return list;
}

ClientAllowList ClientAllowList::localDefault()
{
    ClientAllowList list;
    list.m_subnets.append({QHostAddress(u"127.0.0.0"_s), 8});
    list.m_subnets.append({QHostAddress::LocalHostIPv6, 128});
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        if (!(nic.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isNull() || ip.isLoopback() || entry.prefixLength() < 0)
                continue;
            list.m_subnets.append({ip, entry.prefixLength()});
        }
    }
    return list;
}

bool ClientAllowList::allows(const QHostAddress &address) const
{
    const QHostAddress plain = plainAddress(address);
    for (const auto &subnet : m_subnets)
        if (plain.isInSubnet(subnet.first, subnet.second))
            return true;
    return false;
}
