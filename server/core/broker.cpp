#include "server/core/broker.h"

#include "common/brokerdatagram.h"
#include "common/dateformats.h"
#include "common/gbk.h"
#include "server/core/servertexts.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {
const QByteArray GetConn = QByteArrayLiteral("GetConn");
// Datagrams handled per wake-up; the rest wait for the next pass of the event loop so
// that a flood never freezes the window.
constexpr int MaxDatagramsPerPass = 1000;
// The default list follows the interfaces; they are looked up again after this long.
constexpr int DefaultListLifetimeMs = 10000;
}

Broker::Broker(const ServerSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

Broker::~Broker() = default;

void Broker::setState(ServiceState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

bool Broker::startListening(QString *error)
{
    stopListening();
    std::optional<quint16> port = m_portOverride;
    if (!port) {
        port = parsePort(m_settings.serverPortText());
        if (!port) {
            if (error)
                *error = u"端口号无效"_s;
            return false;
        }
    }
    auto *socket = new QUdpSocket(this);
    // Not shared: a second program on the same port must fail here, not steal requests.
    if (!socket->bind(QHostAddress::Any, *port, QAbstractSocket::DontShareAddress)) {
        if (error)
            *error = socket->errorString();
        delete socket;
        return false;
    }
    connect(socket, &QUdpSocket::readyRead, this, &Broker::readPendingDatagrams);
    m_listener = socket;
    Q_EMIT listeningChanged(true);
    return true;
}

void Broker::stopListening()
{
    if (!m_listener)
        return;
    m_listener->close();
    m_listener->deleteLater();
    m_listener = nullptr;
    Q_EMIT listeningChanged(false);
}

bool Broker::isListening() const
{
    return m_listener != nullptr;
}

quint16 Broker::listeningPort() const
{
    return m_listener ? m_listener->localPort() : 0;
}

void Broker::readPendingDatagrams()
{
    QUdpSocket *socket = m_listener;
    for (int i = 0; socket && i < MaxDatagramsPerPass && socket->hasPendingDatagrams(); ++i) {
        // Only the record's bytes matter; anything longer is cut by the read.
        const QNetworkDatagram datagram = socket->receiveDatagram(BrokerDatagram::Size);
        if (!datagram.isValid())
            break;
        // One bad datagram must never stop the listener.
        try {
            handleDatagram(datagram);
        } catch (const std::exception &e) {
            qWarning("PeldaServer: request from %s not handled: %s",
                     qPrintable(datagram.senderAddress().toString()), e.what());
        } catch (...) {
            qWarning("PeldaServer: request from %s not handled",
                     qPrintable(datagram.senderAddress().toString()));
        }
        socket = m_listener;
    }
}

void Broker::handleDatagram(const QNetworkDatagram &datagram)
{
    const BrokerDatagram request = BrokerDatagram::decode(datagram.data());
    if (request.text != GetConn)
        return;

    const QHostAddress source = plainAddress(datagram.senderAddress());
    const QString sourceText = source.toString();
    if (!allowList().allows(source)) {
        appendLog(sourceText, ServerTexts::RequestRefused);
        return;
    }

    QString replyText = u"0"_s;
    QString ending = ServerTexts::RequestPassed;
    if (m_state == ServiceState::Started) {
        const QString connection = m_settings.buildConnectionString();
        // A cut or garbled string could only fail on the client; "0" says so at once.
        switch (checkReplyFit(connection)) {
        case ReplyFit::Fits:
            replyText = connection;
            break;
        case ReplyFit::TooLong:
            ending = ServerTexts::RequestTooLong;
            break;
        case ReplyFit::NotGbk:
            ending = ServerTexts::RequestNotGbk;
            break;
        }
    }

    BrokerDatagram reply;
    reply.setAddress(sourceText);
    reply.text = Gbk::encode(replyText);

    const QByteArray raw = reply.rawText();
    if (!m_listener
        || m_listener->writeDatagram(raw, datagram.senderAddress(), datagram.senderPort()) != raw.size())
        return;

    const std::optional<quint16> clientPort = parsePort(m_settings.clientPortText());
    QUdpSocket *sender = senderFor(source);
    if (!clientPort || !sender
        || sender->writeDatagram(reply.encode(), source, *clientPort) != BrokerDatagram::Size)
        return;

    appendLog(sourceText, ending);
}

void Broker::appendLog(const QString &address, const QString &ending)
{
    Q_EMIT logLine(formatLogDateTime(QDateTime::currentDateTime()) + u'\t' + address + ending);
}

const ClientAllowList &Broker::allowList()
{
    const QString text = m_settings.allowedClientsText();
    if (text != m_allowText || (text.isEmpty() && m_allowExpires.hasExpired())) {
        if (text.isEmpty()) {
            m_allow = ClientAllowList::localDefault();
            m_allowExpires.setRemainingTime(DefaultListLifetimeMs);
        } else {
            QStringList invalid;
            m_allow = ClientAllowList::parse(text, &invalid);
            if (!invalid.isEmpty())
                qWarning("PeldaServer: [Security] AllowedClients ignores %s",
                         qPrintable(invalid.join(u", "_s)));
        }
        m_allowText = text;
    }
    return m_allow;
}

QUdpSocket *Broker::senderFor(const QHostAddress &destination)
{
    const bool v6 = destination.protocol() == QAbstractSocket::IPv6Protocol;
    QUdpSocket *&sender = v6 ? m_sender6 : m_sender4;
    if (!sender) {
        sender = new QUdpSocket(this);
        if (!sender->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
            delete sender;
            sender = nullptr;
        }
    }
    return sender;
}
