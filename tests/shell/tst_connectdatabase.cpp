/*
 * Runs ConnectDatabase from the broker request to the opened and upgraded database, and checks its
 * result, the messages and the dialogs, on success and on several kinds of failure. init prepares
 * a settings folder and a fresh database, then closes the connection so that ConnectDatabase has
 * to open it. Messages and modal dialogs are caught into lists instead of waiting for a user. A
 * test starts the real broker or a FakeBroker, writes its port with pointClientAt and only then
 * connects. cleanup takes down the handler, the timer and the broker process before the next test.
 */
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/schema/schema.h"
#include "client/data/schema/upgrade.h"
#include "client/shell/appstate.h"
#include "client/shell/startup/connectdatabase.h"
#include "client/shell/startup/serversetdialog.h"
#include "client/shell/startup/splashwindow.h"
#include "client/shell/startup/startupmessages.h"
#include "fakebroker.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// ConnectDatabase against the real broker program, started here on free loopback ports and
// pointed at a fresh database of the back end under test.
class TestConnectDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void connectsThroughTheBroker_data();
    void connectsThroughTheBroker();
    void pausedBrokerSaysTheServiceIsOff();
    void noBrokerOffersTheSettingsDialog();
    void settingsDialogFixesThePortForTheNextAttempt();
    void recordAloneStillConnects();
    void databaseRefusingGivesTheSettingsDialog();
    void failedUpgradeLeavesTheConnectionOpen();
    void upgradeByAnotherClientFailsCleanly();

private:
    bool startBroker(const QStringList &extra = {});
    void pointClientAt(const QString &address, quint16 serverPort);
    // Watches for modal dialogs; `act` may fill one in before it is cancelled.
    void watchDialogs(std::function<bool(QDialog *)> act = {});

    // Holds the client's ini file and the broker's; replaced in init, so no settings carry over.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_broker;
    std::unique_ptr<QTimer> m_dialogWatch;
    // Settings of the database made in init. They go into the broker's configuration or the fake
    // reply, and are what the opened connection is compared with.
    ConnectionSettings m_db;
    // Read from the broker's output, so it is usable only after startBroker has returned true.
    quint16 m_brokerPort = 0;
    // Told to both sides: the broker sends its record to this port and the client listens on it.
    quint16 m_clientPort = 0;
    QStringList m_messages;
    QStringList m_dialogs;
};

void TestConnectDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    AppState::initialize(m_dir->path());
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(Database::connection());
    m_db = TestDb::current();
    // Without this, IsDatabaseConnected could be true because of the set-up and not because of
    // ConnectDatabase.
    Database::close();

    m_clientPort = freeUdpPort();
    m_messages.clear();
    m_dialogs.clear();
    SetInformationHandler([this](QWidget *, const QString &text) { m_messages << text; });
    // From here on a dialog is noted and cancelled, so a failed connection cannot block the test
    // run.
    watchDialogs();
}

void TestConnectDatabase::cleanup()
{
    // The handler captures this test object, so it is taken off before anything else is torn down.
    SetInformationHandler({});
    m_dialogWatch.reset();
    // Only tests that called startBroker have a process. Resetting the pointer keeps the next
    // cleanup from ending it twice.
    if (m_broker) {
        m_broker->terminate();
        m_broker->waitForFinished(5000);
        m_broker.reset();
    }
    Database::close();
}

// Writes the broker's ini file, starts it with port 0 so that a free port is chosen, and learns
// that port from the first line of output. Returns false if the file cannot be opened, the process
// does not start or the line names no port.
bool TestConnectDatabase::startBroker(const QStringList &extra)
{
    const QString ini = m_dir->filePath(u"PeldaServer.ini"_s);
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed to the owner before the content is written, because the file holds the database
    // password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // All values go into one arg call. With chained calls a "%1" inside a password or path would
    // be replaced as well. The port is left empty when the settings carry none.
    const QString content = u"[DBConfig]\nDriver=%1\nDBServer=%2\nPort=%3\nDBName=%4\nUserName=%5\nPassWord=%6\n"
                            "[ServicePort]\nClient=%7\n[Security]\nAllowedClients=127.0.0.0/8\n"_s
                                .arg(m_db.driver, m_db.host, m_db.port > 0 ? QString::number(m_db.port) : QString(),
                                     m_db.database, m_db.user, m_db.password, QString::number(m_clientPort));
    file.write(content.toUtf8());
    file.close();

    m_broker = std::make_unique<QProcess>();
    m_broker->start(QStringLiteral(PELDASERVER_PATH),
                    QStringList{u"--headless"_s, u"--settings"_s, ini, u"--port"_s, u"0"_s} + extra);
    if (!m_broker->waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(5000);
    // Waits for a complete line, so that a port number is not parsed from half of its digits. With
    // no output by the deadline the match below fails.
    while (!m_broker->canReadLine() && !deadline.hasExpired())
        m_broker->waitForReadyRead(50);
    const QString first = QString::fromUtf8(m_broker->readLine());
    const auto match = QRegularExpression(u"端口 (\\d+)"_s).match(first);
    // Without a match the captured text is empty and the port becomes 0; the return value tells
    // the caller.
    m_brokerPort = quint16(match.captured(1).toUInt());
    return match.hasMatch();
}

void TestConnectDatabase::pointClientAt(const QString &address, quint16 serverPort)
{
    WriteLocalSetting(u"System"_s, u"ServerIP"_s, address);
    WriteLocalSetting(u"ServicePort"_s, u"Server"_s, QString::number(serverPort));
    WriteLocalSetting(u"ServicePort"_s, u"Client"_s, QString::number(m_clientPort));
}

// Replaces the previous watch, so a test can put its own in place of the one from init. The timer
// also fires inside a dialog's own event loop, which is what makes it possible to close a dialog
// while ConnectDatabase is still waiting for it.
void TestConnectDatabase::watchDialogs(std::function<bool(QDialog *)> act)
{
    m_dialogWatch = std::make_unique<QTimer>();
    connect(m_dialogWatch.get(), &QTimer::timeout, this, [this, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Noted at every tick that finds a dialog, so an act that returns true must have closed
        // it, or the same dialog is listed again 30 ms later.
        m_dialogs << dialog->objectName();
        if (act && act(dialog))
            return;
        dialog->reject();
    });
    m_dialogWatch->start(30);
}

void TestConnectDatabase::connectsThroughTheBroker_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::newRow("address") << u"127.0.0.1"_s;
    QTest::newRow("localhost") << u"LocalHost"_s;
    QTest::newRow("empty: this computer") << QString();
}

void TestConnectDatabase::connectsThroughTheBroker()
{
    QFETCH(QString, serverIp);
    QVERIFY(startBroker());
    pointClientAt(serverIp, m_brokerPort);
    SplashWindow splash;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ConnectDatabase(nullptr));
    // Less than the 5000 ms receive time-out, so a reply must have ended the wait.
    QVERIFY(clock.elapsed() < 4000);
    QVERIFY(IsDatabaseConnected());
    QCOMPARE(Database::connection().databaseName(), m_db.database);
    QCOMPARE(Database::settings(), m_db);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_dialogs, QStringList());
    // The comparison is exact, so the twelve trailing blanks belong to the expected text.
    QCOMPARE(splash.status(), u"数据库升级完成..."_s + QString(12, u' '));
}

void TestConnectDatabase::pausedBrokerSaysTheServiceIsOff()
{
    // A paused broker does answer. The client can therefore tell it from a missing one, names the
    // reason and does not offer the settings dialog.
    QVERIFY(startBroker({u"--paused"_s}));
    pointClientAt(u"127.0.0.1"_s, m_brokerPort);
    QVERIFY(!ConnectDatabase(nullptr));
    QCOMPARE(m_messages, QStringList{u"数据器端服务未开启，无法连接数据库！"_s});
    QCOMPARE(m_dialogs, QStringList());
    QVERIFY(!IsDatabaseConnected());
}

void TestConnectDatabase::noBrokerOffersTheSettingsDialog()
{
    // Stays bound during the whole attempt: the request is taken in and left unread, so the client
    // has to wait and is not told that the port is closed.
    QUdpSocket nobody; // a port where no broker listens, surely not the client port
    QVERIFY(nobody.bind(QHostAddress::LocalHost, 0));
    pointClientAt(u"127.0.0.1"_s, nobody.localPort());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ConnectDatabase(nullptr));
    QVERIFY2(clock.elapsed() >= 5000, qPrintable(QString::number(clock.elapsed()))); // the whole receive time-out was waited
    QCOMPARE(m_messages, QStringList{u"数据库无法连接!"_s});
    QCOMPARE(m_dialogs, QStringList{u"Fm_ServerSet"_s});
    QVERIFY(!IsDatabaseConnected());
}

void TestConnectDatabase::settingsDialogFixesThePortForTheNextAttempt()
{
    QVERIFY(startBroker());
    QUdpSocket nobody; // a port where no broker listens
    QVERIFY(nobody.bind(QHostAddress::LocalHost, 0));
    pointClientAt(u"127.0.0.1"_s, nobody.localPort());
    watchDialogs([this](QDialog *dialog) {
        auto *set = qobject_cast<ServerSetDialog *>(dialog);
        // Returning false leaves any other dialog to the watcher, which cancels it.
        if (!set)
            return false;
        set->serverPortEdit()->setText(QString::number(m_brokerPort));
        set->accept();
        return true;
    });
    // Saving the new port does not rescue the running attempt; it still fails, and the next call
    // reads the setting.
    QVERIFY(!ConnectDatabase(nullptr));
    QCOMPARE(ReadLocalSetting(u"ServicePort"_s, u"Server"_s), QString::number(m_brokerPort));
    // "登录" tries again: the new port is used without a restart.
    QVERIFY(ConnectDatabase(nullptr));
    // One entry for two attempts: the second one opened no dialog.
    QCOMPARE(m_dialogs, QStringList{u"Fm_ServerSet"_s});
}

void TestConnectDatabase::recordAloneStillConnects()
{
    FakeBroker broker; // its raw reply is lost on the way
    // The record sent to the client port is now the only way the connection string can arrive.
    broker.sendRaw = false;
    broker.clientPort = m_clientPort;
    broker.replyText = ConnectionString::build(m_db);
    pointClientAt(u"127.0.0.1"_s, broker.port());
    QVERIFY(ConnectDatabase(nullptr));
    QVERIFY(IsDatabaseConnected());
    QCOMPARE(m_messages, QStringList());
}

void TestConnectDatabase::databaseRefusingGivesTheSettingsDialog()
{
    ConnectionSettings wrong = m_db;
    // SQLite has no password to refuse. It would create a missing file but not a missing folder,
    // so the path leads into one; the other back ends get a wrong password.
    if (wrong.isSqlite())
        wrong.database = m_dir->filePath(u"no/such/folder/x.db"_s);
    else
        wrong.password += u"-wrong"_s;
    FakeBroker broker;
    broker.clientPort = m_clientPort;
    broker.replyText = ConnectionString::build(wrong);
    pointClientAt(u"127.0.0.1"_s, broker.port());
    QVERIFY(!ConnectDatabase(nullptr));
    QCOMPARE(m_messages, QStringList{u"数据库无法连接!"_s});
    QCOMPARE(m_dialogs, QStringList{u"Fm_ServerSet"_s});
    QVERIFY(!IsDatabaseConnected());
}

void TestConnectDatabase::failedUpgradeLeavesTheConnectionOpen()
{
    // A database without this system's tables: the upgrade refuses it.
    const ConnectionSettings empty = TestDb::createFresh();
    FakeBroker broker;
    broker.clientPort = m_clientPort;
    broker.replyText = ConnectionString::build(empty);
    pointClientAt(u"127.0.0.1"_s, broker.port());
    QVERIFY(!ConnectDatabase(nullptr));
    QCOMPARE(m_messages, QStringList{u"数据库无法连接!"_s});
    QCOMPARE(m_dialogs, QStringList{u"Fm_ServerSet"_s});
    // Differs from a refused database: here opening worked and only the upgrade failed, so the
    // connection remains although ConnectDatabase returned false.
    QVERIFY(IsDatabaseConnected());
}

// Another client holds the upgrade's lock past the wait: the connection fails in the
// system's words, without the settings dialog, and no key typed meanwhile reaches a window.
void TestConnectDatabase::upgradeByAnotherClientFailsCleanly()
{
    // Short, so that the busy case is reached after 300 ms and not after the default wait.
    Database::setLockWaitMs(300);
    // A destructor restores the wait, because a failing QVERIFY returns from the middle of the
    // test.
    const struct Restore { ~Restore() { Database::setLockWaitMs(Database::DefaultLockWaitMs); } } restore;
    const QString name = u"other-client"_s;
    // Locks belong to a database session, so the other client needs a named connection of its own.
    QSqlDatabase other = Database::openNamed(name, m_db);
    QVERIFY(other.isValid());
    // The advisory lock lasts until it is released or the session ends. In SQLite, Begin Immediate
    // takes the write lock at once, without waiting for a first write.
    runBound(other, Dialect::isPostgres(other) ? u"Select pg_advisory_lock(%1)"_s.arg(UpgradeLockKey) : u"Begin Immediate"_s);

    FakeBroker broker;
    broker.clientPort = m_clientPort;
    broker.replyText = ConnectionString::build(m_db);
    pointClientAt(u"127.0.0.1"_s, broker.port());

    // A window that counts the keys reaching it; F9 is typed once the upgrade has begun.
    QWidget probe;
    int keysReceived = 0;
    bool typed = false;
    struct KeyCounter : QObject
    {
        int *count;
        explicit KeyCounter(int *c) : count(c) {}
        // Counts only and returns false, so the key still goes on to the window.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter(&keysReceived);
    probe.installEventFilter(&counter);
    SplashWindow splash;
    QTimer typist;
    // Runs in the event loop that turns while ConnectDatabase waits. The splash text shows when
    // the upgrade has begun, and the flag limits this to one key.
    connect(&typist, &QTimer::timeout, this, [&] {
        if (!typed && splash.status().startsWith(u"正在升级数据库"_s)) {
            typed = true;
            QTest::keyClick(&probe, Qt::Key_F9);
        }
    });
    typist.start(0);

    QVERIFY(!ConnectDatabase(nullptr));
    QCOMPARE(m_messages, QStringList{QString::fromUtf16(UpgradeBusyText)});
    QCOMPARE(m_dialogs, QStringList());
    QVERIFY(!IsDatabaseConnected());
    // Proves that the key was really sent; otherwise a count of 0 would say nothing.
    QVERIFY(typed);
    QCOMPARE(keysReceived, 0);

    // Released on the same connection that took it, since another session cannot give the lock
    // back.
    runBound(other, Dialect::isPostgres(other) ? u"Select pg_advisory_unlock(%1)"_s.arg(UpgradeLockKey) : u"Rollback"_s);
    other.close();
    // removeDatabase wants no handle left on the connection, so this one is emptied first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    QVERIFY(ConnectDatabase(nullptr)); // "登录" again once the other client is done
    // The counterpart to the count of 0: after the upgrade a key gets through again, so the
    // counter works and the blocking has ended.
    QTest::keyClick(&probe, Qt::Key_F9);
    QCOMPARE(keysReceived, 1);
}

QTEST_MAIN(TestConnectDatabase)
#include "tst_connectdatabase.moc"
