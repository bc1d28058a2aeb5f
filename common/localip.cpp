/*
 * Tries three sources in turn and stops at the first hit: non-loopback IPv4 addresses of the host
 * name, then those of the interfaces, then whatever IPv4 the host name has.
 */
#include "common/localip.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

bool LocalIPAddress(QString *address)
{
    const QString host = QHostInfo::localHostName().left(64);
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            *address = a.toString();
            return true;
        }
    }
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            *address = a.toString();
            return true;
        }
    }
    // Just loopback addresses can still match here, for instance when the hosts file maps the name
    // to 127.0.1.1.
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            *address = a.toString();
            return true;
        }
    }
    return false;
}
