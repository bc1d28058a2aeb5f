/*
 * Checks the INI settings file: defaults, case-insensitive names, values that must survive
 * unchanged, file permissions and failed writes. SettingsFile goes back to the disk for each read,
 * while SettingsSnapshot loads the file once and must give the same answers. Each test that needs
 * a real file works in its own temporary folder, which is removed when the test ends.
 */
#include "common/settingsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileSectionOrKeyGiveDefault();
    void writeThenReadWithoutCaching();
    void keepsOtherSectionsAndKeys();
    void awkwardValuesRoundTrip_data();
    void awkwardValuesRoundTrip();
    void booleanTexts_data();
    void booleanTexts();
    void secretFileIsOwnerOnly();
    void writeErrorsAreSwallowed();
    void snapshotReadsLikeTheFile();
};

// The default is returned at each level where the lookup can fail: no file, no section, no key,
// and an object without any path.
void TestSettingsFile::missingFileSectionOrKeyGiveDefault()
{
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(u"none.ini"_s));
    QCOMPARE(file.read(u"System"_s, u"ServerIP"_s, u"dflt"_s), u"dflt"_s);
    QVERIFY(file.write(u"System"_s, u"ServerIP"_s, u"10.0.0.1"_s));
    QCOMPARE(file.read(u"Other"_s, u"ServerIP"_s, u"d2"_s), u"d2"_s);
    QCOMPARE(file.read(u"System"_s, u"Missing"_s, u"d3"_s), u"d3"_s);
    QCOMPARE(SettingsFile().read(u"System"_s, u"ServerIP"_s, u"d4"_s), u"d4"_s);
}

void TestSettingsFile::writeThenReadWithoutCaching()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.ini"_s);
    // Two objects on one path stand for two users of the file; a value cached in either would show
    // up as a stale read.
    SettingsFile one(path), two(path);
    one.write(u"ServicePort"_s, u"Client"_s, u"6000"_s);
    // Section and key are found whatever their case.
    QCOMPARE(two.read(u"serviceport"_s, u"CLIENT"_s, u"5990"_s), u"6000"_s);
    // An edit made behind our back is seen by the next read.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Written by hand with spaces around the equals sign and CRLF line ends; the value must come
    // back without either.
    f.write("[ServicePort]\r\nClient = 7000\r\n");
    f.close();
    QCOMPARE(one.read(u"ServicePort"_s, u"Client"_s), u"7000"_s);
}

void TestSettingsFile::keepsOtherSectionsAndKeys()
{
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(u"b.ini"_s));
    file.write(u"A"_s, u"x"_s, u"1"_s);
    file.write(u"B"_s, u"y"_s, u"2"_s);
    file.write(u"A"_s, u"z"_s, u"3"_s);
    file.write(u"A"_s, u"X"_s, u"4"_s); // same key, other case: replaced, not added
    QCOMPARE(file.read(u"A"_s, u"x"_s), u"4"_s);
    QCOMPARE(file.read(u"A"_s, u"z"_s), u"3"_s);
    QCOMPARE(file.read(u"B"_s, u"y"_s), u"2"_s);
    QFile f(file.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The count is case-sensitive, so zero shows that the old line is gone and not merely hidden
    // behind the new one.
    QCOMPARE(f.readAll().count("x="), 0); // written as given: "X=4"
}

void TestSettingsFile::awkwardValuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("chinese") << u"岚澈进销存管理软件SQL网络版"_s;
    QTest::newRow("semicolon and equals") << u"a;b=c"_s;
    QTest::newRow("comma list") << u"127.0.0.1, 10.0.0.0/8"_s;
    QTest::newRow("hash") << u"#notacomment"_s;
    // A stored empty value is not the same as a missing key: it reads back as empty, not as the
    // default.
    QTest::newRow("empty") << QString();
    QTest::newRow("inner quote") << u"pa\"ss"_s;
}

void TestSettingsFile::awkwardValuesRoundTrip()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(u"c.ini"_s));
    QVERIFY(file.write(u"DBConfig"_s, u"PassWord"_s, value));
    QCOMPARE(file.read(u"DBConfig"_s, u"PassWord"_s, u"default"_s), value);
}

// Numbers other than 0 are true, and true and false are accepted in different case. Other text,
// including empty text, falls back to the default.
void TestSettingsFile::booleanTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("0") << u"0"_s << true << false;
    QTest::newRow("1") << u"1"_s << false << true;
    QTest::newRow("-1") << u"-1"_s << false << true;
    QTest::newRow("42") << u"42"_s << false << true;
    QTest::newRow("True") << u"True"_s << false << true;
    QTest::newRow("false lower") << u"false"_s << true << false;
    QTest::newRow("garbage keeps default") << u"yes"_s << true << true;
    QTest::newRow("empty keeps default") << QString() << false << false;
}

void TestSettingsFile::booleanTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    // The same row is tested on the conversion alone and then through a file, so a failure tells
    // which of the two layers is wrong.
    QCOMPARE(settingTextToBool(text, defaultValue), expected);
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(u"d.ini"_s));
    file.write(u"System"_s, u"TrayOn"_s, text);
    QCOMPARE(file.readBool(u"System"_s, u"TrayOn"_s, defaultValue), expected);
}

void TestSettingsFile::secretFileIsOwnerOnly()
{
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(u"PeldaServer.ini"_s), SettingsFile::Access::Secret);
    QVERIFY(file.write(u"DBConfig"_s, u"PassWord"_s, u"s3cret"_s));
    const auto perms = QFile::permissions(file.path());
    QVERIFY(perms.testFlag(QFileDevice::ReadOwner));
    QVERIFY(!perms.testFlag(QFileDevice::ReadGroup));
    QVERIFY(!perms.testFlag(QFileDevice::ReadOther));
    // The second write changes an existing file, and the permissions are checked again because
    // rewriting must not open it up to others.
    QVERIFY(file.write(u"DBConfig"_s, u"UserName"_s, u"pelda"_s));
    QVERIFY(!QFile::permissions(file.path()).testFlag(QFileDevice::ReadOther));
}

// A write into a folder that does not exist reports false, and a later read still gives the
// default.
void TestSettingsFile::writeErrorsAreSwallowed()
{
    SettingsFile file(u"/nonexistent-folder/x/y.ini"_s);
    QVERIFY(!file.write(u"System"_s, u"A"_s, u"1"_s));
    QCOMPARE(file.read(u"System"_s, u"A"_s, u"d"_s), u"d"_s);
}

// The snapshot answers every key as a read of the file itself would.
void TestSettingsFile::snapshotReadsLikeTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.ini"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Packs the awkward cases into one file: a byte order mark, a key before any section, a
    // comment, doubled quotes, repeated keys, a section that returns in other case with spaces,
    // and lines lacking a value, an equals sign or a key.
    file.write("\xEF\xBB\xBFLoose=before any section\n"
               "[DBConfig]\n  DBName = \"Depot\" \n; DBServer=commented\nPassWord=\"\"x\"\"\nUser=first\nUser=second\n"
               "[ dbconfig ]\nDBServer=later section\nUser=third\n"
               "[服务]\n名称=岚澈\n[Empty]\nKey=\nNoEquals\n=no key\n");
    file.close();
    const SettingsFile settings(path);
    const SettingsSnapshot snapshot = SettingsSnapshot::load(path);
    QVERIFY(snapshot.fileRead());
    const QList<QPair<QString, QString>> keys = {
        {u"DBConfig"_s, u"dbname"_s}, {u"DBCONFIG"_s, u"DBServer"_s}, {u"DBConfig"_s, u"PassWord"_s},
        {u"DBConfig"_s, u"User"_s},   {u"服务"_s, u"名称"_s},          {u"Empty"_s, u"Key"_s},
        {u"Empty"_s, u"NoEquals"_s},  {u"Empty"_s, QString()},        {QString(), u"Loose"_s},
        {u"Missing"_s, u"Key"_s}};
    // The two readers are compared with each other, not with fixed answers, so a change to the
    // parsing rules has to reach both.
    for (const auto &[section, key] : keys)
        QCOMPARE(snapshot.read(section, key, u"<default>"_s), settings.read(section, key, u"<default>"_s));
    // The first of several equal keys wins, both within a section and over the later section of
    // the same name.
    QCOMPARE(snapshot.read(u"DBConfig"_s, u"User"_s), u"first"_s);

    const SettingsSnapshot missing = SettingsSnapshot::load(dir.filePath(u"absent.ini"_s));
    // fileRead() tells an absent file from one that merely lacks the key; read() returns the
    // default in both cases.
    QVERIFY(!missing.fileRead());
    QCOMPARE(missing.read(u"DBConfig"_s, u"DBName"_s, u"d"_s), u"d"_s);
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
