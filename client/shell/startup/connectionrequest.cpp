#include "client/shell/startup/connectionrequest.h"

#include "client/shell/appstate.h"
#include "common/brokerdatagram.h"
#include "common/gbk.h"
#include "common/localip.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;

namespace {

bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    *port = static_cast<quint16>(value);
    return true;
}

QHostAddress plain(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

// One of the addresses of this computer's interfaces (127.0.0.1 among them, but not the
// rest of 127/8, which any local program could send from unnoticed).
bool isThisComputer(const QHostAddress &address)
{
    const QHostAddress a = plain(address);
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.cbegin(), own.cend(), [&](const QHostAddress &o) { return plain(o).isEqual(a); });
}

// A reply counts only when it comes from the computer the request went to, so that
// another host on the network cannot hand this client a database of its choosing.
bool fromServer(const QHostAddress &sender, const QHostAddress &server)
{
    if (plain(sender).isEqual(plain(server)))
        return true;
    return isThisComputer(server) && isThisComputer(sender);
}

// The listener for reply records stays bound from the first request on. It is bound
// again only when it is not bound or the configured client port has changed.
QUdpSocket *replyListener(quint16 port)
{
    static QPointer<QUdpSocket> listener;
    if (!listener)
        listener = new QUdpSocket(QCoreApplication::instance());
    if (listener->state() == QAbstractSocket::BoundState && listener->localPort() == port)
        return listener;
    listener->abort();
    if (!listener->bind(QHostAddress::AnyIPv4, port))
        return nullptr;
    return listener;
}

void drain(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams())
        socket->receiveDatagram(0);
}

} // namespace

ConnectionRequest ConnectionRequest::fromLocalSettings()
{
    ConnectionRequest request;
    request.serverAddress = ReadServerAddress();
    request.serverPort = ReadLocalSetting(u"ServicePort"_s, u"Server"_s, u"5991"_s);
    request.clientPort = ReadLocalSetting(u"ServicePort"_s, u"Client"_s, u"5990"_s);
    return request;
}

QHostAddress ResolveServerAddress(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || name.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (address.setAddress(name))
        return address;
    const QList<QHostAddress> found = QHostInfo::fromName(name).addresses();
    for (const QHostAddress &a : found)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return found.isEmpty() ? QHostAddress() : found.first();
}

QString RequestConnectionString(const ConnectionRequest &request)
{
    quint16 serverPort = 0;
    quint16 clientPort = 0;
    if (!parsePort(request.serverPort, &serverPort))
        return {};
    const QHostAddress server = ResolveServerAddress(request.serverAddress);
    if (server.isNull())
        return {};

    // A client port held by another program costs only the reply record; the raw reply
    // still comes back to the sending socket.
    QUdpSocket *listener = parsePort(request.clientPort, &clientPort) ? replyListener(clientPort) : nullptr;
    if (listener)
        drain(listener); // a late record of an earlier request is not this request's answer

    QUdpSocket sender;
    const bool v4 = server.protocol() == QAbstractSocket::IPv4Protocol;
    if (!sender.bind(v4 ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::AnyIPv6), 0))
        return {};

    QString localAddress;
    LocalIPAddress(&localAddress);
    BrokerDatagram datagram;
    datagram.setAddress(localAddress);
    datagram.setText(u"GetConn"_s);
    if (sender.writeDatagram(datagram.encode(), server, serverPort) != BrokerDatagram::Size)
        return {};

    QString reply;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait up to 5% early
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);

    const auto takeRaw = [&] {
        while (reply.isEmpty() && sender.hasPendingDatagrams()) {
            const QNetworkDatagram d = sender.receiveDatagram(BrokerDatagram::Size);
            if (d.data().isEmpty() || !fromServer(d.senderAddress(), server) || d.senderPort() != serverPort)
                continue;
            reply = Gbk::decode(d.data());
        }
        if (!reply.isEmpty())
            loop.quit();
    };
    const auto takeRecord = [&] {
        while (reply.isEmpty() && listener->hasPendingDatagrams()) {
            const QNetworkDatagram d = listener->receiveDatagram(BrokerDatagram::Size);
            if (!fromServer(d.senderAddress(), server))
                continue;
            // With both ports set alike the request itself lands here; it is no answer.
            if (d.senderPort() == sender.localPort() && isThisComputer(d.senderAddress()))
                continue;
            reply = BrokerDatagram::decode(d.data()).textText();
        }
        if (!reply.isEmpty())
            loop.quit();
    };
    QObject::connect(&sender, &QUdpSocket::readyRead, &loop, takeRaw);
    if (listener)
        QObject::connect(listener, &QUdpSocket::readyRead, &loop, takeRecord);

    timeout.start(qMax(0, request.timeoutMs));
    takeRaw();
    if (listener && reply.isEmpty())
        takeRecord();
    if (reply.isEmpty())
        loop.exec();
    return reply;
}
