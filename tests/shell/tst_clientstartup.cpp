/*
 * Starts the client executable as a child process and checks that a second start for the same
 * desktop user prints one message and ends with exit code 0. The single-instance lock is held
 * either by the test process itself or by a real first client. Both kinds of holder and the second
 * client use one temporary runtime folder, so they meet at the same lock. The holder must have the
 * lock before the second client is started.
 */
#include "common/singleinstance.h"
#include "fakebroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// PeldaClient started as a program: one client per desktop user.
class TestClientStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondStartShowsTheMessageAndEnds_data();
    void secondStartShowsTheMessageAndEnds();

private:
    QProcessEnvironment environment() const;
    void startClient(QProcess &client, const QString &folder) const;
    static bool waitForError(QProcess &process, const QString &text, int ms);

    QTemporaryDir m_runtime; // private lock folder, shared with the clients started here
};

void TestClientStartup::initTestCase()
{
    // Checked first, because an invalid folder would give an empty or useless path to every later
    // start.
    QVERIFY(m_runtime.isValid());
    // Needed besides environment(), since one row takes the lock in this process, and it has to
    // look in the same folder as the children.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

QProcessEnvironment TestClientStartup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    return env;
}

void TestClientStartup::startClient(QProcess &client, const QString &folder) const
{
    client.setProcessEnvironment(environment());
    client.start(QStringLiteral(PELDACLIENT_PATH), {u"--unattended"_s, u"--settings-folder"_s, folder});
}

// Collects standard error until the text turns up, the process ends or ms run out. The whole
// buffer is decoded anew in each round, so a UTF-8 character split between two reads is still
// recognised.
bool TestClientStartup::waitForError(QProcess &process, const QString &text, int ms)
{
    QByteArray seen;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20); // lets a broker in this test answer
        process.waitForReadyRead(20);
        seen += process.readAllStandardError();
        if (QString::fromUtf8(seen).contains(text))
            return true;
        // Tested after the read, so the last output of an ending process is still searched.
        if (process.state() == QProcess::NotRunning)
            break;
    }
    qWarning("standard error so far: %s", seen.constData());
    return false;
}

void TestClientStartup::secondStartShowsTheMessageAndEnds_data()
{
    QTest::addColumn<bool>("realFirstClient");
    QTest::newRow("lock held by another process") << false;
    QTest::newRow("a running client") << true;
}

void TestClientStartup::secondStartShowsTheMessageAndEnds()
{
    QFETCH(bool, realFirstClient);
    QTemporaryDir folder;
    QFile ini(folder.filePath(u"PeldaClient.ini"_s));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The configured title does not change the message.
    ini.write("[System]\nProgramName=东方商贸管理系统\nServerIP=127.0.0.1\n");
    ini.close();

    // Declared outside the branch so that the lock lives until the second client has finished.
    std::unique_ptr<SingleInstance> lock;
    FakeBroker broker; // paused: the first client gets past its connection attempt at once
    broker.replyText = u"0"_s;
    QProcess first;
    if (realFirstClient) {
        QFile more(ini.fileName());
        QVERIFY(more.open(QIODevice::Append));
        more.write("[ServicePort]\nServer=" + QByteArray::number(broker.port()) + "\nClient="
                   + QByteArray::number(freeUdpPort()) + "\n");
        more.close();
        startClient(first, folder.path());
        // This message comes after the lock was taken. Starting the second client earlier would
        // let the two race for the lock.
        QVERIFY(waitForError(first, u"数据器端服务未开启，无法连接数据库！"_s, 15000));
    } else {
        lock = std::make_unique<SingleInstance>(u"PeldaNet"_s);
        QVERIFY(lock->tryLock());
    }

    QProcess second;
    startClient(second, folder.path());
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // An exact comparison: any further line on standard error fails the test, only surrounding
    // blanks and line ends are dropped.
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()).trimmed(), u"岚澈进销存管理软件SQL网络版已在本机运行。"_s);

    if (realFirstClient) {
        QCOMPARE(first.state(), QProcess::Running); // the running one is left as it is
        // The first client does not end by itself here, and its QProcess should not be destroyed
        // while it runs.
        first.kill();
        first.waitForFinished(5000);
    }
}

QTEST_GUILESS_MAIN(TestClientStartup)
#include "tst_clientstartup.moc"
