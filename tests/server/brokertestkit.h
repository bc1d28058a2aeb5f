#pragma once

#include "common/brokerdatagram.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

// A plain UDP client as any program would write it: a socket that sends the request and
// receives the bare reply, and a second one that listens for the 357-byte reply record.
struct BrokerTestClient
{
    QUdpSocket requester;
    QUdpSocket listener;

    bool bind()
    {
        return requester.bind(QHostAddress::LocalHost, 0) && listener.bind(QHostAddress::LocalHost, 0);
    }

    static QByteArray request(const QString &command = QStringLiteral("GetConn"))
    {
        BrokerDatagram d;
        d.setAddress(QStringLiteral("127.0.0.1"));
        d.setText(command);
        return d.encode();
    }

    void send(quint16 port, const QByteArray &bytes)
    {
        requester.writeDatagram(bytes, QHostAddress::LocalHost, port);
    }

    // Waits at most `ms`, spinning the event loop so an in-process broker can answer.
    static std::optional<QNetworkDatagram> receive(QUdpSocket &socket, int ms = 3000)
    {
        QDeadlineTimer deadline(ms);
        while (!socket.hasPendingDatagrams() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            socket.waitForReadyRead(5);
        }
        if (!socket.hasPendingDatagrams())
            return std::nullopt;
        return socket.receiveDatagram();
    }
};

// Writes a settings file owner-only, as the broker itself would.
inline void writeSettingsFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(content);
}
