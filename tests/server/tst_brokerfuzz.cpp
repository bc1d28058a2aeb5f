/*
 * Sends 3000 random datagrams to a broker in the same process, then checks that it still listens
 * and still answers a well-formed request. The connection string comes back on the client's
 * requester socket, the record on its listener, whose port stands in the settings as Client.
 * Events have to run between the sends and again after them, and old replies have to be cleared,
 * or the last check could read one of those instead of its own answer.
 */
#include "brokertestkit.h"

#include "server/core/broker.h"

#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

// Whatever arrives on the port, the broker keeps serving.
class TestBrokerFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void randomDatagramsLeaveBrokerServing();
};

void TestBrokerFuzz::randomDatagramsLeaveBrokerServing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BrokerTestClient client;
    QVERIFY(client.bind());
    const QString ini = dir.filePath(u"PeldaServer.ini"_s);
    writeSettingsFile(ini, "[DBConfig]\nDriver=QSQLITE\nDBName=/srv/pelda.db\n[ServicePort]\nClient="
                               + QByteArray::number(client.listener.localPort())
                               + "\n[Security]\nAllowedClients=127.0.0.1\n");
    Broker broker{ServerSettings(ini)};
    // Port 0 lets the system choose, so the real number is known only after startListening.
    broker.setPortOverride(0);
    int logLines = 0;
    connect(&broker, &Broker::logLine, this, [&](const QString &) { ++logLines; });
    QVERIFY(broker.startListening());
    const quint16 port = broker.listeningPort();

    // A fixed seed gives the same datagrams on each run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    const int edgeSizes[] = {0, 1, 101, 102, 356, 357, 358, 65507};
    int validRequests = 0;
    for (int i = 0; i < 3000; ++i) {
        const int pick = random.bounded(10);
        const int size = pick < 4 ? edgeSizes[random.bounded(int(std::size(edgeSizes)))]
                                  : random.bounded(pick < 9 ? 400 : 4000);
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        // Some carry the command at its place with broken surroundings: length bytes over
        // the field, a cut record, garbage after it.
        if (pick == 3 && size >= 109) {
            // Length 7 at offset 101 and the letters at 102 to 108 need at least 109 bytes, so of
            // the edge sizes only 356, 357, 358 and 65507 get the command.
            bytes[101] = 7;
            bytes.replace(102, 7, "GetConn");
            ++validRequests;
        }
        client.send(port, bytes);
        if (i % 25 == 0)
            QCoreApplication::processEvents();
    }
    // Let the broker drain what the socket buffer kept, then throw the replies away.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (client.requester.hasPendingDatagrams())
        client.requester.receiveDatagram();
    while (client.listener.hasPendingDatagrams())
        client.listener.receiveDatagram();
    QVERIFY(broker.isListening());
    QVERIFY(logLines <= validRequests + 1);

    client.send(port, BrokerTestClient::request());
    const auto raw = BrokerTestClient::receive(client.requester);
    QVERIFY(raw);
    QCOMPARE(raw->data(), QByteArray("Driver=QSQLITE;Database=/srv/pelda.db"));
    const auto record = BrokerTestClient::receive(client.listener);
    QVERIFY(record);
    QCOMPARE(record->data().size(), 357);
}

QTEST_GUILESS_MAIN(TestBrokerFuzz)
#include "tst_brokerfuzz.moc"
