#pragma once

#include "server/core/clientallowlist.h"
#include "server/core/serversettings.h"
#include "server/core/servicestate.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <optional>

class QNetworkDatagram;
class QUdpSocket;

// Answers "GetConn" with the connection string built from the settings file, or "0"
// while the service is paused or stopped: once as the bare text back to the sending
// socket, once as a 357-byte record to the client's listening port. Every answered or
// refused request becomes one log line; the connection string itself is never logged.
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

Q_SIGNALS:
    void logLine(const QString &line);
    void stateChanged(ServiceState state);
    void listeningChanged(bool listening);

private:
    void readPendingDatagrams();
    void handleDatagram(const QNetworkDatagram &datagram);
    void appendLog(const QString &address, const QString &ending);
    const ClientAllowList &allowList();
    QUdpSocket *senderFor(const QHostAddress &destination);

    ServerSettings m_settings;
    ServiceState m_state = ServiceState::Started;
    std::optional<quint16> m_portOverride;
    QUdpSocket *m_listener = nullptr;
    QUdpSocket *m_sender4 = nullptr;
    QUdpSocket *m_sender6 = nullptr;

    QString m_allowText;
    ClientAllowList m_allow;
    QDeadlineTimer m_allowExpires;
};
