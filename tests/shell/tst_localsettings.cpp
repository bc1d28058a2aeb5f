/*
 * Checks what the client keeps on the local computer: its paths, the ini settings, values per
 * user, the single-instance lock and the local IPv4 address. init makes a new folder and
 * initialises AppState with it before each test, so no settings file exists at the start. The
 * settings path is shared state in AppState, and two tests change it for themselves.
 */
#include "client/shell/appstate.h"
#include "common/localip.h"
#include "common/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

class TestLocalSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void programFolderAndPaths();
    void defaultsUntilWrittenThenEveryReadSeesTheFile();
    void writeWithoutPathUsesPeldaIni();
    void writeErrorsAreSwallowed();
    void userRegistryValue();
    void singleInstance();
    void localAddress();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalSettings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true); // the user's own settings stay untouched
}

void TestLocalSettings::init()
{
    // Assigning the new folder removes the old one with the files in it.
    m_dir = std::make_unique<QTemporaryDir>();
    AppState::initialize(m_dir->path());
}

void TestLocalSettings::programFolderAndPaths()
{
    QCOMPARE(AppState::programFolder(), m_dir->path() + u'/');
    QCOMPARE(AppState::localSettingsPath(), m_dir->path() + u"/PeldaClient.ini"_s);
    QCOMPARE(AppState::layoutFolder(), m_dir->path() + u"/Cfg/"_s);
    // The folder was empty a moment ago, so the calls above have created Cfg, not merely named it.
    QVERIFY(QDir(AppState::layoutFolder()).exists());
    QCOMPARE(AppState::builtInTitle(), u"岚澈进销存管理软件SQL网络版"_s);
}

void TestLocalSettings::defaultsUntilWrittenThenEveryReadSeesTheFile()
{
    QCOMPARE(ReadServerAddress(), QString());
    QCOMPARE(ReadLocalSetting(u"ServicePort"_s, u"Client"_s, u"5990"_s), u"5990"_s);
    // Reading with a default must not create the file.
    QVERIFY(!QFile::exists(AppState::localSettingsPath()));

    WriteLocalSetting(u"System"_s, u"ServerIP"_s, u"192.168.1.5"_s);
    QVERIFY(QFile::exists(AppState::localSettingsPath()));
    QCOMPARE(ReadServerAddress(), u"192.168.1.5"_s);
    // The file and its section exist by now, but a missing key still gives the default.
    QCOMPARE(ReadLocalSetting(u"System"_s, u"ProgramName"_s, u"默认"_s), u"默认"_s);

    // Nothing is cached: a change made outside is seen by the next read.
    QFile file(AppState::localSettingsPath());
    // Truncating drops the value written above, so what is read next can only come from this text.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[System]\nServerIP=db-server\nProgramName=东方商贸\n");
    file.close();
    QCOMPARE(ReadServerAddress(), u"db-server"_s);
    QCOMPARE(ReadLocalSetting(u"System"_s, u"ProgramName"_s), u"东方商贸"_s);
}

void TestLocalSettings::writeWithoutPathUsesPeldaIni()
{
    // With an empty path reads give their default. The first write settles on Pelda.ini in the
    // program folder, and that path stays in force for the reads that follow.
    AppState::setLocalSettingsPath(QString());
    QCOMPARE(ReadLocalSetting(u"System"_s, u"TrayOn"_s, u"0"_s), u"0"_s);
    WriteLocalSetting(u"System"_s, u"TrayOn"_s, u"1"_s);
    QCOMPARE(AppState::localSettingsPath(), AppState::programFolder() + u"Pelda.ini"_s);
    QCOMPARE(ReadLocalSetting(u"System"_s, u"TrayOn"_s, u"0"_s), u"1"_s);
}

void TestLocalSettings::writeErrorsAreSwallowed()
{
    // The parent folders do not exist, so the file cannot be created. The default read back shows
    // that the value was not kept in memory either.
    AppState::setLocalSettingsPath(m_dir->filePath(u"missing/folder/PeldaClient.ini"_s));
    WriteLocalSetting(u"System"_s, u"ExitTip"_s, u"1"_s); // no exception, no message
    QCOMPARE(ReadLocalSetting(u"System"_s, u"ExitTip"_s, u"0"_s), u"0"_s);
}

void TestLocalSettings::userRegistryValue()
{
    const QString name = u"LoginName"_s;
    // The test location outlives the process, so a name left by an earlier run is cleared first.
    WriteUserRegistry(name, QString());
    QCOMPARE(ReadUserRegistry(u"NeverWritten"_s), QString());
    WriteUserRegistry(name, u"张三"_s);
    QCOMPARE(ReadUserRegistry(name), u"张三"_s);
}

void TestLocalSettings::singleInstance()
{
    // A random name keeps parallel runs and a running client out of this test.
    const QString name = u"pelda-test-"_s + QUuid::createUuid().toString(QUuid::Id128);
    auto first = std::make_unique<SingleInstance>(name);
    QVERIFY(first->tryLock());
    SingleInstance second(name);
    // Two objects in one process exclude each other just as two processes do.
    QVERIFY(!second.tryLock());
    first.reset(); // the first client ends
    // An object whose first attempt failed can try again once the lock is free.
    QVERIFY(second.tryLock());
}

void TestLocalSettings::localAddress()
{
    // Not a valid address, so a call that returns true without filling it in fails below.
    QString address = u"untouched"_s;
    QVERIFY(LocalIPAddress(&address));
    QHostAddress parsed;
    QVERIFY2(parsed.setAddress(address), qPrintable(address));
    QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    // QHostAddress also accepts shortened forms; three dots demand the full one.
    QCOMPARE(address.count(u'.'), 3);
}

QTEST_GUILESS_MAIN(TestLocalSettings)
#include "tst_localsettings.moc"
