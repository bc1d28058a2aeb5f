/*
 * Drives a live broker over loopback UDP and checks its answers, its log and how it follows the
 * settings file. The broker runs in the test's own process, so it can answer only while the event
 * loop turns, which the waits in receive() and QTRY_COMPARE see to. An accepted request is
 * answered twice, with the bare text to the asking socket and with a record to the listener, and
 * adds a line to m_log. Most tests steer the running broker by rewriting keys in its file between
 * requests; the throttle and the request log are also tested on their own.
 */
#include "brokertestkit.h"

#include "common/connectionstring.h"
#include "common/gbk.h"
#include "server/core/broker.h"
#include "server/core/requestlog.h"
#include "server/core/servertexts.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Qt Test calls init() and cleanup() around each test and each data row, so a test may spoil the
// settings or close a socket without harm to the next.
class TestBroker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startedAnswersConnectionString();
    void pausedAndStoppedAnswerZero_data();
    void pausedAndStoppedAnswerZero();
    void otherCommandsGetNothing_data();
    void otherCommandsGetNothing();
    void clientPortIsReadAtEveryRequest();
    void refusedClientsGetNothing_data();
    void refusedClientsGetNothing();
    void refusedFloodLogsOneLine();
    void refusalsCountedPerAddressAndMinute();
    void listWarningsComeAtStart();
    void settingsReadAgainOnlyWhenChanged();
    void settingsBesideReadOnlyProgramMoveToUserFolder();
    void requestLogKeepsNewestLines();
    void overlongStringAnswersZero_data();
    void overlongStringAnswersZero();
    void anyPasswordSurvivesTheTrip_data();
    void anyPasswordSurvivesTheTrip();
    void absentClientListenerDoesNotStopService();
    void requesterGoneBeforeReply();
    void twoRequestsTwoLinesTwoPairs();
    void listenerRefusesTakenOrBadPort_data();
    void listenerRefusesTakenOrBadPort();

private:
    // Returns the value it wrote, so that a caller can use it in the same expression.
    QString setting(const QString &section, const QString &key, const QString &value);
    void startBroker();
    // Returns the bytes that did arrive, so a failed comparison shows them. A passing call takes
    // the full `ms`, because silence is known only when the time is up.
    QByteArray expectNothing(QUdpSocket &socket, int ms = 300);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
    std::unique_ptr<BrokerTestClient> m_client;
    std::unique_ptr<Broker> m_broker;
    // Filled only by the broker made in startBroker(); tests that build a second Broker do not
    // collect its lines here.
    QStringList m_log;
};

void TestBroker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ini = m_dir->filePath(u"PeldaServer.ini"_s);
    m_client = std::make_unique<BrokerTestClient>();
    // The sockets are bound before the settings are written, because the Client key needs the port
    // the system gave the listener.
    QVERIFY(m_client->bind());
    writeSettingsFile(m_ini,
                      "[DBConfig]\nDriver=QPSQL\nDBServer=db.local\nPort=5433\nDBName=Depot\n"
                      "UserName=pelda\nPassWord=s3cret\n[ServicePort]\nClient="
                          + QByteArray::number(m_client->listener.localPort())
                          + "\n[Security]\nAllowedClients=127.0.0.0/8\n");
    // The same TestBroker object serves all tests and rows, so lines left from the previous one
    // would upset the counts.
    m_log.clear();
    startBroker();
}

void TestBroker::cleanup()
{
    // The broker goes first, while the sockets it talks to and the folder with its settings file
    // still exist.
    m_broker.reset();
    m_client.reset();
    m_dir.reset();
}

void TestBroker::startBroker()
{
    m_broker = std::make_unique<Broker>(ServerSettings(m_ini));
    // Port 0 lets the system pick a free one, so runs do not collide; tests ask listeningPort()
    // for the result. It has to be set before startListening(), which binds the port.
    m_broker->setPortOverride(0);
    connect(m_broker.get(), &Broker::logLine, this, [this](const QString &line) { m_log << line; });
    QVERIFY(m_broker->startListening());
}

QString TestBroker::setting(const QString &section, const QString &key, const QString &value)
{
    // Writes through a separate ServerSettings on the same path, so the running broker has to
    // notice the change in the file itself.
    ServerSettings(m_ini).file().write(section, key, value);
    return value;
}

QByteArray TestBroker::expectNothing(QUdpSocket &socket, int ms)
{
    const auto got = BrokerTestClient::receive(socket, ms);
    return got ? got->data() : QByteArray();
}

void TestBroker::startedAnswersConnectionString()
{
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());

    const auto raw = BrokerTestClient::receive(m_client->requester);
    QVERIFY(raw);
    const QByteArray expected
        = "Driver=QPSQL;Host=db.local;Port=5433;Database=Depot;User ID=pelda;Password=s3cret";
    QCOMPARE(raw->data(), expected);
    // The bare reply has to leave from the service port, since a client with a connected socket
    // accepts datagrams from that port only.
    QCOMPARE(raw->senderPort(), m_broker->listeningPort());

    const auto record = BrokerTestClient::receive(m_client->listener);
    QVERIFY(record);
    QCOMPARE(record->data().size(), 357);
    const BrokerDatagram reply = BrokerDatagram::decode(record->data());
    QCOMPARE(reply.address, QByteArray("127.0.0.1"));
    QCOMPARE(reply.text, expected);

    // The log line may come after both replies, so this waits for it instead of reading the list
    // at once.
    QTRY_COMPARE(m_log.size(), 1);
    QVERIFY2(m_log[0].endsWith(u"\t127.0.0.1请求连接，已通过"_s), qPrintable(m_log[0]));
    // A time in the form yyyy-MM-dd HH:mm:ss takes 19 characters.
    QVERIFY(QDateTime::fromString(m_log[0].left(19), u"yyyy-MM-dd HH:mm:ss"_s).isValid());
    QVERIFY(!m_log[0].contains(u"s3cret"_s));
}

void TestBroker::pausedAndStoppedAnswerZero_data()
{
    QTest::addColumn<int>("state");
    // The state travels as a plain int and is cast back in the test.
    QTest::newRow("paused") << int(ServiceState::Paused);
    QTest::newRow("stopped") << int(ServiceState::Stopped);
}

void TestBroker::pausedAndStoppedAnswerZero()
{
    QFETCH(int, state);
    m_broker->setState(ServiceState(state));
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());

    const auto raw = BrokerTestClient::receive(m_client->requester);
    QVERIFY(raw);
    QCOMPARE(raw->data(), QByteArray("0"));
    const auto record = BrokerTestClient::receive(m_client->listener);
    QVERIFY(record);
    QCOMPARE(record->data().size(), 357);
    QCOMPARE(BrokerDatagram::decode(record->data()).text, QByteArray("0"));
    QTRY_COMPARE(m_log.size(), 1);
    // The line says passed although the answer was "0": it tells that the address was admitted,
    // not that the service was running.
    QVERIFY(m_log[0].endsWith(ServerTexts::RequestPassed));

    // Starting again needs no restart of the listener.
    m_broker->setState(ServiceState::Started);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    const auto again = BrokerTestClient::receive(m_client->requester);
    QVERIFY(again);
    QVERIFY(again->data().startsWith("Driver=QPSQL;"));
}

void TestBroker::otherCommandsGetNothing_data()
{
    // Only the exact command inside a proper record counts. Case, a trailing blank or a missing
    // letter is enough to make the broker stay silent, without even a log line.
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("lower case") << BrokerTestClient::request(u"getconn"_s);
    QTest::newRow("upper case") << BrokerTestClient::request(u"GETCONN"_s);
    QTest::newRow("trailing blank") << BrokerTestClient::request(u"GetConn "_s);
    QTest::newRow("prefix only") << BrokerTestClient::request(u"GetCon"_s);
    QTest::newRow("empty command") << BrokerTestClient::request(QString());
    // The right word, but sent without the record that BrokerDatagram::encode() puts around it.
    QTest::newRow("bare word") << QByteArray("GetConn");
    QTest::newRow("empty datagram") << QByteArray();
}

void TestBroker::otherCommandsGetNothing()
{
    QFETCH(QByteArray, datagram);
    m_client->send(m_broker->listeningPort(), datagram);
    QCOMPARE(expectNothing(m_client->requester), QByteArray());
    // A short wait is enough here, because the broker already had 300 ms to handle the request
    // during the line above.
    QCOMPARE(expectNothing(m_client->listener, 50), QByteArray());
    QVERIFY(m_log.isEmpty());
}

void TestBroker::clientPortIsReadAtEveryRequest()
{
    QUdpSocket second;
    QVERIFY(second.bind(QHostAddress::LocalHost, 0));

    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    // Taking this record off the listener matters twice: it shows that the first request was
    // handled before the port changes, and it leaves the queue empty for the silence check at the
    // end.
    QVERIFY(BrokerTestClient::receive(m_client->listener));

    setting(u"ServicePort"_s, u"Client"_s, QString::number(second.localPort()));
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    const auto record = BrokerTestClient::receive(second);
    QVERIFY(record);
    QCOMPARE(record->data().size(), 357);
    QCOMPARE(expectNothing(m_client->listener, 100), QByteArray());
}

void TestBroker::refusedClientsGetNothing_data()
{
    QTest::addColumn<QString>("allowed");
    QTest::newRow("other network") << u"10.0.0.0/8, 192.168.1.7"_s;
    // An IPv4 prefix has at most 32 bits, so /33 is no valid entry. A list with nothing usable in
    // it must admit nobody rather than everybody.
    QTest::newRow("only bad entries") << u"everyone, 127.0.0.1/33"_s;
    QTest::newRow("neighbour address") << u"127.0.0.2"_s;
}

void TestBroker::refusedClientsGetNothing()
{
    QFETCH(QString, allowed);
    setting(u"Security"_s, u"AllowedClients"_s, allowed);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    QCOMPARE(expectNothing(m_client->requester), QByteArray());
    QCOMPARE(expectNothing(m_client->listener, 50), QByteArray());
    // No QTRY is needed, as the two waits above have already run the event loop for 350 ms.
    QCOMPARE(m_log.size(), 1);
    QVERIFY2(m_log[0].endsWith(u"\t127.0.0.1请求连接，已拒绝"_s), qPrintable(m_log[0]));

    // A refused request is not even answered with "0", so nothing of the settings leaks.
    setting(u"Security"_s, u"AllowedClients"_s, u"10.0.0.0/8,127.0.0.1"_s);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    QVERIFY(BrokerTestClient::receive(m_client->requester));
}

void TestBroker::refusedFloodLogsOneLine()
{
    setting(u"Security"_s, u"AllowedClients"_s, u"10.0.0.0/8"_s);
    for (int i = 0; i < 20; ++i)
        m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    QCOMPARE(expectNothing(m_client->requester, 500), QByteArray());
    // Holds only for a list of exactly one line. value(0) gives an empty string when the list is
    // empty, so that case fails the comparison instead of reading past the end.
    QCOMPARE(m_log, QStringList{m_log.value(0)});
    QVERIFY2(m_log[0].endsWith(u"\t127.0.0.1"_s + ServerTexts::RequestRefused), qPrintable(m_log[0]));
}

void TestBroker::refusalsCountedPerAddressAndMinute()
{
    using Lines = QList<QPair<QString, int>>;
    // The times are plain milliseconds passed in by the caller, so the test needs no waiting.
    // refuse() returns how many refusals a line logged now should cover, with 0 meaning no line
    // yet; due() returns the addresses whose minute ended with refusals still unlogged.
    RefusalThrottle throttle;
    QCOMPARE(throttle.refuse(u"10.0.0.1"_s, 0), 1);
    QCOMPARE(throttle.refuse(u"10.0.0.1"_s, 1000), 0);
    QCOMPARE(throttle.refuse(u"10.0.0.2"_s, 1000), 1); // each address has its own minute
    QCOMPARE(throttle.refuse(u"10.0.0.1"_s, 59999), 0);
    // The first refusal opened the minute at 0, so at 59999 it still runs; 60000 is the first
    // moment that counts as over.
    QCOMPARE(throttle.due(59999), Lines());
    // The minute is over: one line for the two counted, and a new minute starts with it.
    QCOMPARE(throttle.due(60000), (Lines{{u"10.0.0.1"_s, 2}}));
    // Falls in the minute that began at 60000, so it is only counted. It becomes the second of the
    // two reported at 120000.
    QCOMPARE(throttle.refuse(u"10.0.0.1"_s, 60500), 0);
    QCOMPARE(throttle.due(61000), Lines()); // 10.0.0.2 stayed quiet and is forgotten
    QCOMPARE(throttle.refuse(u"10.0.0.2"_s, 61000), 1);
    // A refusal after the minute logs itself and the ones still counted.
    QCOMPARE(throttle.refuse(u"10.0.0.1"_s, 120000), 2);
    // Both minutes are over by now, the later one having begun at 120000, and neither holds an
    // unlogged refusal. The addresses are dropped without a line, which keeps the throttle from
    // growing with every address ever seen.
    QCOMPARE(throttle.due(200000), Lines());
    QVERIFY(throttle.isEmpty());
}

void TestBroker::listWarningsComeAtStart()
{
    setting(u"Security"_s, u"AllowedClients"_s, u"0/0, any, 127.0.0.010"_s);
    // A second broker on the same file, running beside the one from init(); the port override
    // keeps the two apart.
    Broker broker{ServerSettings(m_ini)};
    broker.setPortOverride(0);
    // The spy has to be in place before startListening(), because the warnings are emitted during
    // that call.
    QSignalSpy warnings(&broker, &Broker::securityWarning);
    QVERIFY(broker.startListening());
    QCOMPARE(warnings.size(), 3);
    // The warning about "any" comes first although the entry stands second in the list; the other
    // two follow in list order.
    QVERIFY(warnings[0][0].toString().contains(ServerTexts::AllowAnyWarning));
    QVERIFY(warnings[1][0].toString().contains(u"0/0"_s));
    QVERIFY(warnings[2][0].toString().contains(u"127.0.0.010"_s));
    // Said once, not at every request.
    m_client->send(broker.listeningPort(), BrokerTestClient::request());
    QVERIFY(BrokerTestClient::receive(m_client->requester));
    QCOMPARE(warnings.size(), 3);
}

void TestBroker::settingsReadAgainOnlyWhenChanged()
{
    // A file in service was written long ago; one just written is read at every look.
    const auto age = [this] {
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    };
    // Without this the file would count as just written and be read again at each look, so the
    // pointer comparisons below could fail.
    age();
    ServerSettings settings(m_ini);
    // Holding this pointer keeps the old snapshot alive, so a later one cannot land at the same
    // address and pass for it.
    const auto first = settings.snapshot();
    // The same address means that the same object came back and the file was not parsed again.
    QCOMPARE(settings.snapshot().get(), first.get());
    QCOMPARE(ServerSettings(settings).snapshot().get(), first.get()); // copies share what was read

    // An edit in place that keeps the size, and even the old time, is still seen.
    QFile file(m_ini);
    // Opened without truncating, so the bytes are overwritten in the same file. "Depot" and
    // "Store" both have five letters, which keeps the size.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    text.replace("DBName=Depot", "DBName=Store");
    QVERIFY(file.seek(0));
    file.write(text);
    file.close();
    // Set back again, so that the change is not noticed merely because the file looks freshly
    // written.
    age();
    QCOMPARE(settings.readDbConfig().name, u"Store"_s);
    QVERIFY(settings.snapshot().get() != first.get());

    // A save replaces the file; the broker answers from it at the next request.
    settings.writeClientPort(QString::number(m_client->listener.localPort()));
    setting(u"DBConfig"_s, u"DBName"_s, u"Depot2"_s);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    const auto raw = BrokerTestClient::receive(m_client->requester);
    QVERIFY(raw);
    QVERIFY2(raw->data().contains("Database=Depot2;"), raw->data().constData());
}

void TestBroker::settingsBesideReadOnlyProgramMoveToUserFolder()
{
    // Sends the standard locations to test folders, so that the user's real configuration is not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir writable;
    QCOMPARE(ServerSettings::defaultPath(writable.path()), writable.filePath(u"PeldaServer.ini"_s));

    // An installed program's folder: read-only, or not even there to write into for root.
    QTemporaryDir installed;
    QVERIFY(QFile::setPermissions(installed.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString folder = installed.path();
    // Permission bits do not hold back the superuser, so a probe file tells whether the folder
    // really is read-only. If the probe opens, a folder under /proc takes its place, where even
    // root cannot create files.
    if (QTemporaryFile(folder + u"/probe-XXXXXX"_s).open())
        folder = u"/proc/self"_s; // the superuser writes anywhere else
    const QString path = ServerSettings::defaultPath(folder);
    QCOMPARE(QFileInfo(path).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    QCOMPARE(QFileInfo(path).fileName(), u"PeldaServer.ini"_s);
    // The folder has to exist once defaultPath() returns, or the first save into it would fail.
    QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    // Gives back the write permission, so that the temporary folder can be cleared away at the end
    // of the scope.
    QFile::setPermissions(installed.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestBroker::requestLogKeepsNewestLines()
{
    RequestLog log;
    QSignalSpy appended(&log, &RequestLog::appended);
    for (int i = 0; i < RequestLog::MaxLines + 5; ++i)
        log.append(QString::number(i));
    QCOMPARE(log.lines().size(), RequestLog::MaxLines);
    // The numbers 0 to MaxLines + 4 were appended, five too many, so 0 to 4 have dropped out and
    // "5" is now the oldest.
    QCOMPARE(log.lines().first(), u"5"_s);
    QCOMPARE(log.lines().last(), QString::number(RequestLog::MaxLines + 4));
    // The signal comes for each line, also when an old one had to make room.
    QCOMPARE(appended.size(), RequestLog::MaxLines + 5);
}

void TestBroker::overlongStringAnswersZero_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    // 75 bytes of fixed text and other values: a password of 180 bytes fits, 181 do not.
    QTest::newRow("256 bytes") << QString(181, u'x') << ServerTexts::RequestTooLong;
    // 91 characters of two bytes each make 75 + 182 = 257 bytes. Counted as characters the string
    // would be only 166 long and would seem to fit.
    QTest::newRow("Chinese counts two") << QString(91, u'密') << ServerTexts::RequestTooLong;
    // Short enough, but the emoji has no GBK code, so the string cannot be sent as it is and the
    // log gives a different reason.
    QTest::newRow("not in GBK") << u"pass😀"_s << ServerTexts::RequestNotGbk;
}

void TestBroker::overlongStringAnswersZero()
{
    QFETCH(QString, password);
    QFETCH(QString, reason);
    // The boundary itself: exactly 255 bytes still travels.
    setting(u"DBConfig"_s, u"PassWord"_s, QString(180, u'x'));
    // 75 + 180 = 255. This also guards the sum itself: if the fixed text or the values from init()
    // change, the row lengths above have to change with them.
    QCOMPARE(ServerSettings(m_ini).buildConnectionString().size(), 255);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    const auto full = BrokerTestClient::receive(m_client->requester);
    QVERIFY(full);
    QCOMPARE(full->data().size(), 255);

    setting(u"DBConfig"_s, u"PassWord"_s, password);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    const auto raw = BrokerTestClient::receive(m_client->requester);
    QVERIFY(raw);
    QCOMPARE(raw->data(), QByteArray("0"));
    // The first line belongs to the request that just fitted, so the one to look at is m_log[1].
    QTRY_COMPARE(m_log.size(), 2);
    QVERIFY2(m_log[1].endsWith(u"127.0.0.1"_s + reason), qPrintable(m_log[1]));
    // The log must name the reason without giving away the password that caused it.
    QVERIFY(!m_log[1].contains(password));
}

void TestBroker::anyPasswordSurvivesTheTrip_data()
{
    // Each row holds something a parser could trip over: the separators of the connection string,
    // blanks that trimming would remove, quotes that could be taken for quoting, and characters
    // outside ASCII.
    QTest::addColumn<QString>("password");
    QTest::newRow("separators and quote") << u"a\"b;c=d 密码"_s;
    QTest::newRow("outer blanks") << u" pass word "_s;
    QTest::newRow("in quotes") << u"\"quoted\""_s;
    QTest::newRow("lone quote") << u"\""_s;
}

void TestBroker::anyPasswordSurvivesTheTrip()
{
    QFETCH(QString, password);
    DbConfig config = ServerSettings(m_ini).readDbConfig();
    config.password = password;
    ServerSettings(m_ini).writeDbConfig(config);
    // Checks the trip through the settings file alone first, so a failure further down points to
    // the connection string or the record.
    QCOMPARE(ServerSettings(m_ini).readDbConfig(), config);
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    const auto record = BrokerTestClient::receive(m_client->listener);
    QVERIFY(record);
    bool ok = false;
    const ConnectionSettings parsed
        = ConnectionString::parse(BrokerDatagram::decode(record->data()).textText(), &ok);
    QVERIFY(ok);
    QCOMPARE(parsed.password, password);
    // The other values are compared too, because a badly quoted password could spill over into its
    // neighbours.
    QCOMPARE(parsed.user, u"pelda"_s);
    QCOMPARE(parsed.host, u"db.local"_s);
    QCOMPARE(parsed.port, 5433);
}

void TestBroker::absentClientListenerDoesNotStopService()
{
    // The record goes to a port nobody listens on; the bare reply still serves the client.
    const quint16 closedPort = m_client->listener.localPort();
    // The port was read before this, because a closed socket reports port 0.
    m_client->listener.close();
    QCOMPARE(setting(u"ServicePort"_s, u"Client"_s, QString::number(closedPort)).toInt(), closedPort);
    // On some systems a datagram sent to a closed port shows up as an error in a later call on the
    // sending socket, so a single request would prove little.
    for (int i = 0; i < 3; ++i) {
        m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
        QVERIFY(BrokerTestClient::receive(m_client->requester));
    }
    QTRY_COMPARE(m_log.size(), 3);
}

void TestBroker::requesterGoneBeforeReply()
{
    // The bare reply meets a closed port; the broker's socket must keep serving others.
    for (int i = 0; i < 3; ++i) {
        QUdpSocket gone;
        QVERIFY(gone.bind(QHostAddress::LocalHost, 0));
        gone.writeDatagram(BrokerTestClient::request(), QHostAddress::LocalHost, m_broker->listeningPort());
        // The event loop has not run since the request was sent, so the broker cannot have
        // answered yet and its reply is bound to find the port closed.
        gone.close();
        // Makes sure the broker has taken up this request before the next round begins.
        QTRY_COMPARE(m_log.size(), i + 1);
    }
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    QVERIFY(BrokerTestClient::receive(m_client->requester));
    QTRY_COMPARE(m_log.size(), 4);
}

void TestBroker::twoRequestsTwoLinesTwoPairs()
{
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    // Both requests are sent before the event loop runs, so they can wait in the broker's socket
    // together. A broker that read just one datagram per signal could leave the second unanswered.
    m_client->send(m_broker->listeningPort(), BrokerTestClient::request());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(BrokerTestClient::receive(m_client->requester));
        QVERIFY(BrokerTestClient::receive(m_client->listener));
    }
    QTRY_COMPARE(m_log.size(), 2);
}

void TestBroker::listenerRefusesTakenOrBadPort_data()
{
    QTest::addColumn<QString>("port"); // "taken" is replaced by a port in use
    QTest::newRow("in use") << u"taken"_s;
    // A lenient conversion could stop at the letter and accept 59.
    QTest::newRow("not a number") << u"59x1"_s;
    QTest::newRow("zero") << u"0"_s;
    // One above the highest port; cut down to 16 bits it would turn into 0.
    QTest::newRow("too large") << u"65536"_s;
}

void TestBroker::listenerRefusesTakenOrBadPort()
{
    QFETCH(QString, port);
    QUdpSocket holder;
    // Bound on all addresses, so the port counts as taken whichever address the broker listens on.
    QVERIFY(holder.bind(QHostAddress::Any, 0));
    if (port == u"taken"_s)
        port = QString::number(holder.localPort());
    setting(u"ServicePort"_s, u"Server"_s, port);

    // No setPortOverride() here, unlike in startBroker(), so that the Server key written above
    // decides the port.
    Broker broker{ServerSettings(m_ini)};
    QSignalSpy listening(&broker, &Broker::listeningChanged);
    QString error;
    QVERIFY(!broker.startListening(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!broker.isListening());
    // A start that fails must not announce any change, since the broker was not listening before
    // either.
    QVERIFY(listening.isEmpty());
}

QTEST_GUILESS_MAIN(TestBroker)
#include "tst_broker.moc"
