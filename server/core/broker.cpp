#include "server/core/broker.h"

#include "common/brokerdatagram.h"
#include "common/dateformats.h"
#include "common/gbk.h"
#include "server/core/servertexts.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QTimer>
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
// How often counted refusals are looked at; their lines come at most this late.
constexpr int RefusalCheckMs = 1000;
}

Broker::Broker(const ServerSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_refusalTimer(new QTimer(this))
{
    m_clock.start();
    m_refusalTimer->setInterval(RefusalCheckMs);
    connect(m_refusalTimer, &QTimer::timeout, this, &Broker::logDueRefusals);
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
    // A burst of requests waits in the queue instead of being dropped; the system may
    // grant less than asked.
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
    connect(socket, &QUdpSocket::readyRead, this, &Broker::readPendingDatagrams);
    m_listener = socket;
    Q_EMIT listeningChanged(true);
    // The list is read now, so its warnings come at start and not at the first request.
    m_allowParsed = false;
    refresh();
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

    refresh();
    const QHostAddress source = plainAddress(datagram.senderAddress());
    const QString sourceText = source.toString();
    if (!m_allow.allows(source)) {
        logRefusal(sourceText);
        return;
    }

    const bool started = m_state == ServiceState::Started;
    BrokerDatagram reply;
    reply.address = sourceText.toLatin1(); // an address is plain ASCII, the same in GBK
    reply.text = started ? m_reply : QByteArrayLiteral("0");

    const QByteArray raw = reply.rawText();
    if (!m_listener
        || m_listener->writeDatagram(raw, datagram.senderAddress(), datagram.senderPort()) != raw.size())
        return;

    QUdpSocket *sender = senderFor(source);
    if (!m_clientPort || !sender
        || sender->writeDatagram(reply.encode(), source, *m_clientPort) != BrokerDatagram::Size)
        return;

    appendLog(sourceText, started ? m_replyEnding : ServerTexts::RequestPassed);
}

void Broker::appendLog(const QString &address, const QString &ending)
{
    // The time is written to the second: format it once per second, not once per request.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != m_logSecond) {
        m_logSecond = second;
        m_logPrefix = formatLogDateTime(QDateTime::fromSecsSinceEpoch(second)) + u'\t';
    }
    Q_EMIT logLine(m_logPrefix + address + ending);
}

void Broker::logRefusal(const QString &address)
{
    const int count = m_refusals.refuse(address, m_clock.elapsed());
    if (count > 0)
        appendLog(address, count == 1 ? ServerTexts::RequestRefused : ServerTexts::RequestRefusedTimes.arg(count));
    if (!m_refusalTimer->isActive())
        m_refusalTimer->start();
}

void Broker::logDueRefusals()
{
    const QList<QPair<QString, int>> lines = m_refusals.due(m_clock.elapsed());
    for (const auto &[address, count] : lines)
        appendLog(address, count == 1 ? ServerTexts::RequestRefused : ServerTexts::RequestRefusedTimes.arg(count));
    if (m_refusals.isEmpty())
        m_refusalTimer->stop();
}

void Broker::refresh()
{
    std::shared_ptr<const SettingsSnapshot> values = m_settings.snapshot();
    // The default list follows the interfaces and is looked up again now and then.
    const bool defaultExpired = m_allowParsed && m_allowText.isEmpty() && m_allowExpires.hasExpired();
    if (values == m_seen && m_allowParsed && !defaultExpired)
        return;
    if (values != m_seen) {
        m_seen = values;
        // A cut or garbled string could only fail on the client; "0" says so at once.
        const QString connection = BuildConnectionString(ServerSettings::readDbConfig(*values));
        m_reply = QByteArrayLiteral("0");
        switch (checkReplyFit(connection)) {
        case ReplyFit::Fits:
            m_reply = Gbk::encode(connection);
            m_replyEnding = ServerTexts::RequestPassed;
            break;
        case ReplyFit::TooLong:
            m_replyEnding = ServerTexts::RequestTooLong;
            break;
        case ReplyFit::NotGbk:
            m_replyEnding = ServerTexts::RequestNotGbk;
            break;
        }
        m_clientPort = parsePort(ServerSettings::clientPortText(*values));
    }

    const QString text = ServerSettings::allowedClientsText(*values);
    if (m_allowParsed && text == m_allowText && !defaultExpired)
        return;
    const bool changed = !m_allowParsed || text != m_allowText;
    m_allowParsed = true;
    m_allowText = text;
    if (text.isEmpty()) {
        m_allow = ClientAllowList::localDefault();
        m_allowExpires.setRemainingTime(DefaultListLifetimeMs);
        return;
    }
    QStringList warnings;
    m_allow = ClientAllowList::parse(text, &warnings);
    if (!changed)
        return;
    if (m_allow.allowsAny())
        warnings.prepend(ServerTexts::AllowAnyWarning);
    for (const QString &warning : std::as_const(warnings))
        Q_EMIT securityWarning(u"[Security] AllowedClients: "_s + warning);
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
