#pragma once

#include "server/core/clientallowlist.h"
#include "server/core/refusalthrottle.h"
#include "server/core/serversettings.h"
#include "server/core/servicestate.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QNetworkDatagram;
class QTimer;
class QUdpSocket;

// Answers "GetConn" with the connection string built from the settings file, or "0"
// while the service is paused or stopped: once as the bare text back to the sending
// socket, once as a 357-byte record to the client's listening port. Every answered request
// becomes one log line, refused ones at most one line per address and minute; the
// connection string itself is never logged.
class Broker : public QObject
{
    Q_OBJECT
public:
    explicit Broker(const ServerSettings &settings, QObject *parent = nullptr);
    ~Broker() override;

    const ServerSettings &settings() const { return m_settings; }

    ServiceState state() const { return m_state; }
    void setState(ServiceState state);

    // A port given on the command line wins over [ServicePort] Server (0: any free port).
    void setPortOverride(std::optional<quint16> port) { m_portOverride = port; }

    // Binds the listener on all local addresses; false, with the listener inactive, when
    // the configured port is not a number or already taken.
    bool startListening(QString *error = nullptr);
    void stopListening();
    bool isListening() const;
    quint16 listeningPort() const;

    // Bytes the system may queue for the listener before it drops requests.
    static constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

Q_SIGNALS:
    void logLine(const QString &line);
    // Allow-list entries that were skipped, and a list written "any"; said when the
    // listener starts and whenever the list changes.
    void securityWarning(const QString &text);
    void stateChanged(ServiceState state);
    void listeningChanged(bool listening);

private:
    void readPendingDatagrams();
    void handleDatagram(const QNetworkDatagram &datagram);
    void appendLog(const QString &address, const QString &ending);
    void logRefusal(const QString &address);
    void logDueRefusals();
    // Brings what is derived from the settings up to date with the file.
    void refresh();
    QUdpSocket *senderFor(const QHostAddress &destination);

    ServerSettings m_settings;
    ServiceState m_state = ServiceState::Started;
    std::optional<quint16> m_portOverride;
    QUdpSocket *m_listener = nullptr;
    QUdpSocket *m_sender4 = nullptr;
    QUdpSocket *m_sender6 = nullptr;

    // Derived from the settings file as last read; rebuilt only when it changed.
    std::shared_ptr<const SettingsSnapshot> m_seen;
    QByteArray m_reply;     // GBK text answered while started
    QString m_replyEnding;  // the log line's ending for it
    std::optional<quint16> m_clientPort;

    QString m_allowText;
    bool m_allowParsed = false;
    ClientAllowList m_allow;
    QDeadlineTimer m_allowExpires;

    qint64 m_logSecond = -1;
    QString m_logPrefix;

    RefusalThrottle m_refusals;
    QElapsedTimer m_clock;
    QTimer *m_refusalTimer = nullptr;
};
