/*
 * Starts the server program as a child process and judges it from outside: by its output, its exit
 * code and its UDP replies. init prepares a client and a settings file that names the client's
 * listener port. start launches the program on a port of the system's choice and learns the number
 * from the first output line; nextLine then reads the log line of the request. The tests that
 * expect a refusal launch the program themselves and wait for it to end.
 */
#include "brokertestkit.h"

#include "server/core/servertexts.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// PeldaServer --headless as a service manager runs it: no display, log on standard output,
// a clean end on SIGTERM.
class TestHeadless : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void servesWithoutDisplayAndStopsOnSigterm_data();
    void servesWithoutDisplayAndStopsOnSigterm();
    void takenPortEndsWithMessage();
    void refusesWithoutDatabaseSettings_data();
    void refusesWithoutDatabaseSettings();

private:
    static QString nextLine(QProcess &process, int ms = 5000);
    bool start(QProcess &process, const QStringList &extra, quint16 *port);
    std::unique_ptr<QTemporaryDir> m_dir;
    // Bound in init before the settings are written, because its listener port goes into them.
    std::unique_ptr<BrokerTestClient> m_client;
    QString m_ini;
};

void TestHeadless::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_client = std::make_unique<BrokerTestClient>();
    QVERIFY(m_client->bind());
    m_ini = m_dir->filePath(u"server.ini"_s);
    writeSettingsFile(m_ini, "[DBConfig]\nDriver=QSQLITE\nDBName=/srv/demo.db\n[ServicePort]\nClient="
                                 + QByteArray::number(m_client->listener.localPort())
                                 + "\n[Security]\nAllowedClients=127.0.0.0/8\n");
}

// Waits in slices of up to 50 ms until a whole line is there or the time is up. A timeout gives
// back what has arrived so far, possibly nothing, so callers have to check the content.
QString TestHeadless::nextLine(QProcess &process, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(50);
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Returns true once the program has announced its port. Without a match captured(1) is empty, so
// port becomes 0 and the result is false. The first line is used up here, and the next call to
// nextLine gets the one after it.
bool TestHeadless::start(QProcess &process, const QStringList &extra, quint16 *port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A GUI application would abort here: there is no display to connect to.
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    // Forced to xcb so that an inherited offscreen setting cannot hide a GUI start.
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PELDASERVER_PATH),
                  QStringList{u"--headless"_s, u"--settings"_s, m_ini, u"--port"_s, u"0"_s} + extra);
    if (!process.waitForStarted(5000))
        return false;
    const QString first = nextLine(process);
    const auto match = QRegularExpression(u"端口 (\\d+)"_s).match(first);
    *port = quint16(match.captured(1).toUInt());
    return match.hasMatch();
}

void TestHeadless::servesWithoutDisplayAndStopsOnSigterm_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("started") << QStringList() << QByteArray("Driver=QSQLITE;Database=/srv/demo.db");
    // A paused server still answers, but with "0" in place of the connection string; the record
    // and the log line are expected in both rows.
    QTest::newRow("paused") << QStringList{u"--paused"_s} << QByteArray("0");
}

void TestHeadless::servesWithoutDisplayAndStopsOnSigterm()
{
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, reply);
    QProcess server;
    quint16 port = 0;
    QVERIFY2(start(server, extra, &port), server.readAllStandardError().constData());

    m_client->send(port, BrokerTestClient::request());
    const auto raw = BrokerTestClient::receive(m_client->requester, 5000);
    QVERIFY(raw);
    QCOMPARE(raw->data(), reply);
    QVERIFY(BrokerTestClient::receive(m_client->listener, 5000));

    const QString line = nextLine(server);
    QVERIFY2(line.endsWith(u"\t127.0.0.1"_s + ServerTexts::RequestPassed), qPrintable(line));

    server.terminate(); // SIGTERM
    QVERIFY(server.waitForFinished(5000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
}

void TestHeadless::takenPortEndsWithMessage()
{
    QUdpSocket holder;
    // Held to the end of the test, so the port stays taken while the program tries it.
    QVERIFY(holder.bind(QHostAddress::Any, 0));
    QProcess server;
    server.start(QStringLiteral(PELDASERVER_PATH),
                 {u"--headless"_s, u"--settings"_s, m_ini, u"--port"_s, QString::number(holder.localPort())});
    QVERIFY(server.waitForFinished(5000));
    QCOMPARE(server.exitCode(), 1);
    QVERIFY(QString::fromUtf8(server.readAllStandardError()).contains(ServerTexts::StartPortConflict));
}

void TestHeadless::refusesWithoutDatabaseSettings_data()
{
    QTest::addColumn<QString>("file"); // inside the test folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // A null array means that no file is written; the empty but non-null one two rows down writes
    // an empty file.
    QTest::newRow("missing file") << u"absent.ini"_s << QByteArray() << u"不存在"_s;
    QTest::newRow("a folder") << u"folder.ini"_s << QByteArray() << u"无法读取"_s;
    QTest::newRow("empty file") << u"empty.ini"_s << QByteArray("") << u"没有指定数据库"_s;
    QTest::newRow("no database name") << u"nameless.ini"_s
                                      << QByteArray("[DBConfig]\nDriver=QPSQL\nDBServer=db.local\nDBName=\n")
                                      << u"没有指定数据库"_s;
}

void TestHeadless::refusesWithoutDatabaseSettings()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(file);
    // A folder under that name exists but can't be read as a file, which must give another reason
    // than a missing one.
    if (file == u"folder.ini"_s)
        QVERIFY(QDir().mkpath(path));
    else if (!content.isNull())
        writeSettingsFile(path, content);
    QProcess server;
    server.start(QStringLiteral(PELDASERVER_PATH), {u"--headless"_s, u"--settings"_s, path, u"--port"_s, u"0"_s});
    // A program that went on serving would run past the 5 seconds and fail here.
    QVERIFY(server.waitForFinished(5000));
    QCOMPARE(server.exitCode(), 1);
    QVERIFY(server.readAllStandardOutput().isEmpty()); // never reported as serving
    const QString error = QString::fromUtf8(server.readAllStandardError());
    QVERIFY2(error.contains(ServerTexts::NoDatabaseSettings) && error.contains(path) && error.contains(reason),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
