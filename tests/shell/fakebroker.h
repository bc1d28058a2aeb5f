#pragma once

#include "common/brokerdatagram.h"
#include "common/gbk.h"

#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

// A stand-in for the connection broker, written from the datagram layout alone: it answers
// "GetConn" with the raw reply, the reply record or both, optionally from another address.
class FakeBroker : public QObject
{
    Q_OBJECT
public:
    QString replyText;
    bool sendRaw = true;
    bool sendRecord = true;
    quint16 clientPort = 0;
    QHostAddress recordFrom = QHostAddress(QHostAddress::LocalHost);
    QList<BrokerDatagram> requests;

    explicit FakeBroker(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        m_socket.bind(address, 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, &FakeBroker::answer);
    }
    quint16 port() const { return m_socket.localPort(); }

private:
    void answer()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram request = m_socket.receiveDatagram();
            const BrokerDatagram d = BrokerDatagram::decode(request.data());
            if (request.data().size() != BrokerDatagram::Size || d.textText() != QStringLiteral("GetConn"))
                continue;
            requests.append(d);
            BrokerDatagram reply;
            reply.setAddress(request.senderAddress().toString());
            reply.setText(replyText);
            if (sendRaw)
                m_socket.writeDatagram(reply.rawText(), request.senderAddress(), request.senderPort());
            if (sendRecord) {
                QUdpSocket sender;
                sender.bind(recordFrom, 0);
                sender.writeDatagram(reply.encode(), request.senderAddress(), clientPort);
            }
        }
    }

    QUdpSocket m_socket;
};

// A port that was free a moment ago.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}
