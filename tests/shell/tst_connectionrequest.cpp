/*
 * Checks RequestConnectionString, which asks a broker over UDP and returns the reply text, or an
 * empty string when no usable reply comes in time. A reply can take two ways, as raw text back to
 * the asking socket or as a full record to the client port, and FakeBroker can switch off each of
 * them. Elapsed time tells a reply that ended the wait from a time-out. ResolveServerAddress,
 * which turns the configured server text into an address, is tested at the end.
 */
#include "client/shell/startup/connectionrequest.h"
#include "fakebroker.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The client side of the broker exchange against a broker written in the test.
class TestConnectionRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replyArrives_data();
    void replyArrives();
    void requestIsTheFullRecord();
    void takenClientPortFallsBackToTheRawReply_data();
    void takenClientPortFallsBackToTheRawReply();
    void repliesFromAnotherAddressAreIgnored();
    void ownRequestIsNoReply();
    void unusableSettingsGiveNoReply_data();
    void unusableSettingsGiveNoReply();
    void serverAddressTexts_data();
    void serverAddressTexts();

private:
    // Ports are passed as text, the form in which the settings hold them. For the record to
    // arrive, the broker's clientPort must be set to the same number as clientPort here.
    ConnectionRequest requestTo(const FakeBroker &broker, quint16 clientPort, int timeoutMs = 3000) const
    {
        ConnectionRequest r;
        r.serverAddress = u"127.0.0.1"_s;
        r.serverPort = QString::number(broker.port());
        r.clientPort = QString::number(clientPort);
        r.timeoutMs = timeoutMs;
        return r;
    }
};

void TestConnectionRequest::replyArrives_data()
{
    QTest::addColumn<bool>("raw");
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("text");
    // Chinese characters, a blank and quotes have to survive both the raw reply and the record.
    const QString string = u"Driver=QSQLITE;Database=\"/srv/岚澈 库.db\""_s;
    QTest::newRow("raw and record") << true << true << string;
    QTest::newRow("record only (raw reply lost)") << false << true << string;
    QTest::newRow("raw only") << true << false << string;
    // "0" is handed back like any other text; its meaning is left to the caller.
    QTest::newRow("paused") << true << true << u"0"_s;
    QTest::newRow("paused, record only") << false << true << u"0"_s;
}

void TestConnectionRequest::replyArrives()
{
    QFETCH(bool, raw);
    QFETCH(bool, record);
    QFETCH(QString, text);
    FakeBroker broker;
    broker.replyText = text;
    broker.sendRaw = raw;
    broker.sendRecord = record;
    broker.clientPort = freeUdpPort();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RequestConnectionString(requestTo(broker, broker.clientPort)), text);
    // The time-out is 3000 ms, so staying below 2000 ms cannot be the result of waiting it out.
    QVERIFY2(clock.elapsed() < 2000, "the reply ends the wait at once");
    QCOMPARE(broker.requests.size(), 1); // one request, no retry
}

void TestConnectionRequest::requestIsTheFullRecord()
{
    FakeBroker broker; // answers only complete 357-byte records
    broker.replyText = u"x"_s;
    broker.clientPort = freeUdpPort();
    QCOMPARE(RequestConnectionString(requestTo(broker, broker.clientPort)), u"x"_s);
    QCOMPARE(broker.requests.size(), 1);
    QCOMPARE(broker.requests.first().textText(), u"GetConn"_s);
}

void TestConnectionRequest::takenClientPortFallsBackToTheRawReply_data()
{
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("raw reply still comes") << true << u"Driver=QSQLITE;Database=a.db"_s;
    QTest::newRow("record only: nothing, after the time-out") << false << QString();
}

void TestConnectionRequest::takenClientPortFallsBackToTheRawReply()
{
    QFETCH(bool, raw);
    QFETCH(QString, expected);
    // Keeps the client from listening for the record. The raw reply is not affected, because it
    // goes to the port the request was sent from.
    QUdpSocket holder; // another program on the client port
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0));
    FakeBroker broker;
    broker.replyText = u"Driver=QSQLITE;Database=a.db"_s;
    broker.sendRaw = raw;
    broker.clientPort = holder.localPort();
    QElapsedTimer clock;
    clock.start();
    // A time-out of 400 ms, since the row without a raw reply has to wait all of it.
    QCOMPARE(RequestConnectionString(requestTo(broker, holder.localPort(), 400)), expected);
    QVERIFY(clock.elapsed() < 3000);
}

void TestConnectionRequest::repliesFromAnotherAddressAreIgnored()
{
    // The broker the settings name stays silent; another sender answers in its place.
    FakeBroker silent;
    // It still receives the request but sends nothing, so a result could only come from the other
    // sender.
    silent.sendRaw = silent.sendRecord = false;
    FakeBroker impostor(QHostAddress(u"127.0.0.2"_s));
    impostor.replyText = u"Driver=QPSQL;Host=evil;Database=x"_s;
    impostor.recordFrom = QHostAddress(u"127.0.0.2"_s);
    const quint16 clientPort = freeUdpPort();
    impostor.clientPort = clientPort;

    // The impostor's record lands on the client port while the request waits.
    QTimer::singleShot(100, &impostor, [&] {
        BrokerDatagram d;
        d.setText(impostor.replyText);
        QUdpSocket s;
        // The record is well formed and goes to the right port; only its sender address differs
        // from the configured 127.0.0.1.
        s.bind(QHostAddress(u"127.0.0.2"_s), 0);
        s.writeDatagram(d.encode(), QHostAddress::LocalHost, clientPort);
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RequestConnectionString(requestTo(silent, clientPort, 600)), QString());
    // The record at 100 ms must not end the wait. The limit is a little under 600 ms to allow for
    // timer precision.
    QVERIFY(clock.elapsed() >= 550);
}

void TestConnectionRequest::ownRequestIsNoReply()
{
    // Server and client port set alike, no broker: the request reaches our own listener.
    const quint16 port = freeUdpPort();
    ConnectionRequest r;
    r.serverAddress = u"127.0.0.1"_s;
    // The request comes back from the expected address and is a complete record, so neither its
    // sender nor its size gives it away; the client has to recognise its own "GetConn".
    r.serverPort = r.clientPort = QString::number(port);
    r.timeoutMs = 300;
    QCOMPARE(RequestConnectionString(r), QString());
}

void TestConnectionRequest::unusableSettingsGiveNoReply_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("serverPort");
    QTest::newRow("port not a number") << u"127.0.0.1"_s << u"abc"_s;
    QTest::newRow("port zero") << u"127.0.0.1"_s << u"0"_s;
    // Above 65535. Cut to 16 bits it would become 4464 and look usable, so the range must be
    // checked before the conversion.
    QTest::newRow("port too large") << u"127.0.0.1"_s << u"70000"_s;
    // Names under .invalid are reserved and never resolve; the port is a valid one, so only the
    // name can fail.
    QTest::newRow("name that does not resolve") << u"no-such-host.invalid"_s << u"5991"_s;
}

void TestConnectionRequest::unusableSettingsGiveNoReply()
{
    QFETCH(QString, server);
    QFETCH(QString, serverPort);
    ConnectionRequest r;
    r.serverAddress = server;
    r.serverPort = serverPort;
    r.clientPort = QString::number(freeUdpPort());
    r.timeoutMs = 200;
    QCOMPARE(RequestConnectionString(r), QString());
}

void TestConnectionRequest::serverAddressTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("IPv4 as it is") << u"192.168.1.5"_s << u"192.168.1.5"_s;
    QTest::newRow("blanks around") << u" 10.0.0.7 "_s << u"10.0.0.7"_s;
    // This row and the next differ only in case, which must not matter.
    QTest::newRow("LOCALHOST") << u"LOCALHOST"_s << u"127.0.0.1"_s;
    QTest::newRow("LocalHost") << u"LocalHost"_s << u"127.0.0.1"_s;
    QTest::newRow("empty is this computer") << QString() << u"127.0.0.1"_s;
}

void TestConnectionRequest::serverAddressTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QCOMPARE(ResolveServerAddress(text).toString(), address);
}

QTEST_GUILESS_MAIN(TestConnectionRequest)
#include "tst_connectionrequest.moc"
