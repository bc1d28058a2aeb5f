#pragma once

#include <QHostAddress>
#include <QString>

// Where and how long to ask the connection broker. Normally read from the local settings.
struct ConnectionRequest
{
    QString serverAddress;        // [System] ServerIP: IPv4 text, "localhost", a host name, or empty for this computer
    QString serverPort = QStringLiteral("5991"); // [ServicePort] Server
    QString clientPort = QStringLiteral("5990"); // [ServicePort] Client, where the reply record arrives
    int timeoutMs = 5000;

    static ConnectionRequest fromLocalSettings();
};

// Resolves the broker's address the way the settings mean it: IPv4 text as it is,
// "localhost" in any case as 127.0.0.1, an empty text as this computer, anything else as a
// host name. A null address when it cannot be resolved.
QHostAddress ResolveServerAddress(const QString &text);

// One "GetConn" exchange with the broker: sends the 357-byte request once and waits, with the
// event loop running, up to the time-out for either the raw reply on the sending socket or
// the reply record on the client port. Returns the reply text ("0" while the broker's service
// is paused or stopped), or an empty text when nothing usable arrived. Replies from any
// computer but the broker's are ignored. When the client port is taken by another program,
// the raw reply alone is waited for.
QString RequestConnectionString(const ConnectionRequest &request = ConnectionRequest::fromLocalSettings());
