/*
 * Drives the main window, its dialogs and the log window against a real broker and a settings file
 * in a temporary folder. init builds these anew for each test row and installs a handler that
 * stores message texts in m_messages and answers with m_answerYes; cleanup takes them apart again.
 * Tests act through buttons, fields or public methods, then compare the messages, the broker's
 * state and the file. Dialogs that the main window opens itself are reached by a zero timer set
 * before the call that opens them.
 */
#include "brokertestkit.h"

#include "server/core/broker.h"
#include "server/core/requestlog.h"
#include "server/core/servertexts.h"
#include "server/gui/dbconfigdialog.h"
#include "server/gui/logwindow.h"
#include "server/gui/messages.h"
#include "server/gui/portdialog.h"
#include "server/gui/servermainwindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// The broker's windows, driven offscreen; message boxes are recorded instead of shown.
class TestServerWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void testButtonOpensTypedDatabase_data();
    void testButtonOpensTypedDatabase();
    void dbDialogWritesOrRefuses();
    void portDialogWritesBothPortsAndRebinds();
    void portDialogCancelStillRestartsListener_data();
    void portDialogCancelStillRestartsListener();
    void portDialogRefusesBadPort();
    void startOnTakenPortTellsOperator();
    void stateButtonsAndStatusBar();
    void closeAsksUnlessSessionEnds();
    void autostartBoxWritesAndRemovesEntry();
    void logWindowSavesAndClears();
    void startShowsWindowWithoutTrayAndAsksForDatabase_data();
    void startShowsWindowWithoutTrayAndAsksForDatabase();

private:
    QString settingsText() const;
    static quint16 freePort();
    // Runs `act` on the dialog of type D once the window has opened it modally.
    template <typename D> void whenOpened(const std::function<void(D *)> &act);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
    QStringList m_messages;
    bool m_answerYes = false;
    // The window gets plain pointers to broker and log, so both have to outlive it.
    std::unique_ptr<Broker> m_broker;
    std::unique_ptr<RequestLog> m_log;
    std::unique_ptr<ServerMainWindow> m_window;
};

// The folder is static because it must last for the whole run; as a plain local it would be
// deleted on return. The variable has to be set before a window works out the autostart path.
void TestServerWindows::initTestCase()
{
    // The autostart entry goes to a private configuration folder, never the user's own.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

void TestServerWindows::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_ini = m_dir->filePath(u"PeldaServer.ini"_s);
    writeSettingsFile(m_ini, "[ServicePort]\nServer=" + QByteArray::number(freePort()) + "\nClient=5990\n");
    m_messages.clear();
    m_answerYes = false;
    Messages::setHandler([this](QWidget *, Messages::Kind, const QString &text) {
        m_messages << text;
        return m_answerYes;
    });
    m_broker = std::make_unique<Broker>(ServerSettings(m_ini));
    m_log = std::make_unique<RequestLog>();
    m_window = std::make_unique<ServerMainWindow>(m_broker.get(), m_log.get());
}

// The window goes first since it was given pointers to the broker and the log. The message handler
// captures this and a file chooser may refer to locals of a finished test, so both are taken out
// before the next one.
void TestServerWindows::cleanup()
{
    m_window.reset();
    m_log.reset();
    m_broker.reset();
    Messages::setHandler({});
    Messages::setSaveFileChooser({});
    m_dir.reset();
}

// Gives an empty text if the file can't be opened. Tests take it before and after an action to see
// that nothing was written.
QString TestServerWindows::settingsText() const
{
    QFile file(m_ini);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Port 0 makes the system choose. The probe closes on return, which frees the port for the broker
// to bind.
quint16 TestServerWindows::freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::Any, 0);
    return probe.localPort();
}

// Has to be called before the window opens the dialog: the timer fires in the dialog's own event
// loop, while the opening call is still blocked. The dialog is looked up among the window's
// children, and act must end it, or that call doesn't come back. Locals of the test caught by
// reference are still alive at that time.
template <typename D> void TestServerWindows::whenOpened(const std::function<void(D *)> &act)
{
    QTimer::singleShot(0, this, [this, act] {
        D *dialog = m_window->findChild<D *>();
        QVERIFY(dialog);
        act(dialog);
    });
}

void TestServerWindows::testButtonOpensTypedDatabase_data()
{
    QTest::addColumn<QString>("file"); // relative to the test folder
    QTest::addColumn<QString>("message");
    QTest::newRow("existing database") << u"depot.db"_s << u"测试连接成功!"_s;
    QTest::newRow("folder missing") << u"missing/depot.db"_s << u"测试连接失败!"_s;
    QTest::newRow("file missing") << u"absent.db"_s << u"测试连接失败!"_s;
    QTest::newRow("not a database") << u"notes.txt"_s << u"测试连接失败!"_s;
}

void TestServerWindows::testButtonOpensTypedDatabase()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    {
        // The handle lives in its own block because removeDatabase wants no QSqlDatabase object
        // left on the connection; otherwise Qt warns that it is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fixture"_s);
        db.setDatabaseName(m_dir->filePath(u"depot.db"_s));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(u"Create Table Goods (GoodsID integer)"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"fixture"_s);
    QFile notes(m_dir->filePath(u"notes.txt"_s));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // The file exists and can be read but has no SQLite header, so a check that only looks for the
    // file would wrongly report success.
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    // SQLite by default creates a missing file on opening. Comparing the listing before and after
    // shows that trying absent.db leaves none behind.
    const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString settingsBefore = settingsText();

    DbConfigDialog dialog{ServerSettings(m_ini)};
    auto *driver = dialog.findChild<QComboBox *>();
    driver->setCurrentIndex(driver->findData(u"QSQLITE"_s));
    dialog.findChild<QLineEdit *>(u"EdtDBName"_s)->setText(m_dir->filePath(file));
    dialog.findChild<QPushButton *>(u"BtnTest"_s)->click();

    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    QCOMPARE(settingsText(), settingsBefore);
}

void TestServerWindows::dbDialogWritesOrRefuses()
{
    DbConfigDialog dialog{ServerSettings(m_ini)};
    DbConfig typed;
    typed.server = u"db.local"_s;
    typed.port = u"5433"_s;
    typed.name = u"Depot"_s;
    typed.user = u"pelda"_s;
    typed.password = QString(200, u'x'); // the string would pass 255 bytes
    dialog.setValues(typed);
    const QString before = settingsText();
    dialog.findChild<QPushButton *>(u"BtnOK"_s)->click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains(u"255"_s));
    QCOMPARE(settingsText(), before);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // The blank and the quotes check that such a password survives being written and read back.
    typed.password = u"pw \"1\""_s;
    dialog.setValues(typed);
    dialog.findChild<QPushButton *>(u"BtnOK"_s)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ServerSettings(m_ini).readDbConfig(), typed);
    // Qt reports the user bits along with the owner bits for a file one owns, so this is mode
    // 0600: the password is not readable by group or others.
    QVERIFY(QFileInfo(m_ini).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
}

void TestServerWindows::portDialogWritesBothPortsAndRebinds()
{
    // Listening already, so the dialog's new port has to move a bound listener and not just start
    // one.
    QVERIFY(m_window->startListener());
    const quint16 server = freePort();
    const quint16 client = freePort();
    whenOpened<PortDialog>([&](PortDialog *dialog) {
        dialog->serverPortEdit()->setText(QString::number(server));
        dialog->clientPortEdit()->setText(QString::number(client));
        dialog->accept();
    });
    m_window->openPortSettings();
    ServerSettings settings(m_ini);
    QCOMPARE(settings.serverPortText(), QString::number(server));
    QCOMPARE(settings.clientPortText(), QString::number(client));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(m_broker->isListening());
    QCOMPARE(m_broker->listeningPort(), server);
}

void TestServerWindows::portDialogCancelStillRestartsListener_data()
{
    QTest::addColumn<bool>("taken");
    QTest::newRow("free port") << false;
    QTest::newRow("port in use") << true;
}

// Even a cancelled dialog makes the broker listen anew on the port now in the file. With a free
// port it moves there; with a taken one it ends up not listening, though its old port had worked,
// and the operator gets one message.
void TestServerWindows::portDialogCancelStillRestartsListener()
{
    QFETCH(bool, taken);
    QVERIFY(m_window->startListener());
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::Any, 0));
    // freePort runs while holder is still bound, so it yields a different number. In the taken row
    // holder keeps its port to the end.
    const quint16 port = taken ? holder.localPort() : freePort();
    if (!taken)
        holder.close();
    // Changed behind the window's back, as an editor on the file would.
    ServerSettings(m_ini).writeServerPort(QString::number(port));
    whenOpened<PortDialog>([](PortDialog *dialog) { dialog->reject(); });
    m_window->openPortSettings();
    if (taken) {
        QCOMPARE(m_messages, QStringList{u"端口冲突，该端口不可用，请重新设置服务端口!"_s});
        QVERIFY(!m_broker->isListening());
    } else {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_broker->listeningPort(), port);
    }
}

void TestServerWindows::portDialogRefusesBadPort()
{
    const QString before = settingsText();
    PortDialog dialog{ServerSettings(m_ini)};
    dialog.serverPortEdit()->clear();
    dialog.accept();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(settingsText(), before);
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestServerWindows::startOnTakenPortTellsOperator()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::Any, 0));
    ServerSettings(m_ini).writeServerPort(QString::number(holder.localPort()));
    QVERIFY(!m_window->startListener());
    QCOMPARE(m_messages, QStringList{u"端口冲突，启动服务失败，请重新设置服务端口!"_s});
}

void TestServerWindows::stateButtonsAndStatusBar()
{
    // startListener has not run here: the state is Started from construction on, apart from
    // whether a port is bound.
    QCOMPARE(m_window->statusText(), u"服务已启动"_s);
    QVERIFY(m_window->stateButton(ServiceState::Started)->isChecked());

    m_window->stateButton(ServiceState::Paused)->click();
    QCOMPARE(m_broker->state(), ServiceState::Paused);
    QCOMPARE(m_window->statusText(), u"服务已暂停"_s);
    QVERIFY(!m_window->stateButton(ServiceState::Started)->isChecked());

    m_window->stateButton(ServiceState::Stopped)->click();
    QCOMPARE(m_broker->state(), ServiceState::Stopped);
    QCOMPARE(m_window->statusText(), u"服务已停止"_s);
    // From Stopped the way leads through Started; pausing is blocked until then.
    QVERIFY(!m_window->stateButton(ServiceState::Paused)->isEnabled());
    QVERIFY(m_window->stateButton(ServiceState::Started)->isEnabled());

    m_window->stateButton(ServiceState::Started)->click();
    QCOMPARE(m_broker->state(), ServiceState::Started);
    QCOMPARE(m_window->statusText(), u"服务已启动"_s);
}

void TestServerWindows::closeAsksUnlessSessionEnds()
{
    QSignalSpy closed(m_window.get(), &ServerMainWindow::closed);
    m_window->show();
    m_answerYes = false;
    m_window->close();
    QCOMPARE(m_messages, QStringList{u"您确认退出吗？"_s});
    QVERIFY(closed.isEmpty());
    QVERIFY(m_window->isVisible());

    m_messages.clear();
    // The answer is still no, so closing here shows that nobody was asked.
    m_window->closeWithoutConfirmation();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(closed.size(), 1);
}

void TestServerWindows::autostartBoxWritesAndRemovesEntry()
{
    const QString entry = QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")) + u"/autostart/PeldaServer.desktop"_s;
    QFile::remove(entry);
    m_window->prepareFirstShow(); // default on: registers at once
    QVERIFY(m_window->autostartBox()->isChecked());
    QVERIFY(QFile::exists(entry));

    m_window->autostartBox()->click();
    QVERIFY(!QFile::exists(entry));
    // Switching off writes 0 rather than dropping the key, since a missing key counts as on.
    QCOMPARE(ServerSettings(m_ini).file().read(u"System"_s, u"AutoStart"_s), u"0"_s);

    m_window->autostartBox()->click();
    QCOMPARE(ServerSettings(m_ini).file().read(u"System"_s, u"AutoStart"_s), u"1"_s);
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(u"\nExec=\""_s + QCoreApplication::applicationFilePath() + u'"'));
    QVERIFY(text.contains(u"Name=岚澈进销存管理软件SQL网络版"_s));
}

void TestServerWindows::logWindowSavesAndClears()
{
    m_log->append(u"2026-12-14 09:00:00\t192.168.1.5请求连接，已通过"_s);
    m_log->append(u"2026-12-14 09:00:01\t10.0.0.9请求连接，已拒绝"_s);
    const QString path = m_dir->filePath(u"log.txt"_s);
    Messages::setSaveFileChooser([&](QWidget *, const QString &) { return path; });

    LogWindow window(m_log.get());
    // Goes into the window alone. save writes the window's text and ends it with a line break, so
    // the file has three lines while the log keeps two.
    window.textArea()->appendPlainText(u"typed by hand"_s);
    QVERIFY(window.save());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), m_log->lines().join(u'\n') + u"\ntyped by hand\n"_s);
    QCOMPARE(m_log->lines().size(), 2); // what was typed stays in the window

    // The folder doesn't exist, so the write fails. One message in total also shows that the first
    // save was silent.
    Messages::setSaveFileChooser([&](QWidget *, const QString &) { return m_dir->filePath(u"no/such/folder/log.txt"_s); });
    QVERIFY(!window.save());
    QCOMPARE(m_messages.size(), 1);

    window.clearLog();
    QVERIFY(m_log->lines().isEmpty());
    QVERIFY(window.textArea()->toPlainText().isEmpty());
}

void TestServerWindows::startShowsWindowWithoutTrayAndAsksForDatabase_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("database named") << true;
    QTest::newRow("no database yet") << false;
}

void TestServerWindows::startShowsWindowWithoutTrayAndAsksForDatabase()
{
    QFETCH(bool, named);
    // The offscreen desktop has no system tray, like many a server's desktop.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    if (named)
        ServerSettings(m_ini).file().write(u"DBConfig"_s, u"DBName"_s, u"Depot"_s);
    bool asked = false;
    QString shownPath;
    // Set before showAtStart, so that a dialog opened there is found and rejected. It refers to
    // asked and shownPath and therefore has to fire before they go out of scope.
    QTimer::singleShot(0, this, [&] {
        if (auto *dialog = m_window->findChild<DbConfigDialog *>()) {
            asked = true;
            shownPath = dialog->findChild<QLabel *>(u"SettingsPath"_s)->text();
            dialog->reject();
        }
    });
    m_window->showAtStart();
    // With a database named no dialog runs, so the timer gets its turn here at the latest and
    // asked is settled before it is compared.
    QCoreApplication::processEvents();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    QCOMPARE(asked, !named);
    if (!named)
        QVERIFY2(shownPath.contains(QDir::toNativeSeparators(m_ini)), qPrintable(shownPath)); // where the file is
}

QTEST_MAIN(TestServerWindows)
#include "tst_serverwindows.moc"
