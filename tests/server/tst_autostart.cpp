/*
 * Checks how a start-at-login entry gets its Exec line quoted, written and removed. The config
 * home is redirected to a temporary folder before the tests run, so the path the write test asks
 * for lies inside it and the user's own entries stay untouched.
 */
#include "server/core/autostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAutostart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void quotesExecArguments_data();
    void quotesExecArguments();
    void writesAndRemovesEntry();

private:
    QTemporaryDir m_config;
};

void TestAutostart::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void TestAutostart::quotesExecArguments_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << u"/opt/pelda/PeldaServer"_s << u"\"/opt/pelda/PeldaServer\""_s;
    QTest::newRow("blank") << u"/opt/my pelda/x"_s << u"\"/opt/my pelda/x\""_s;
    QTest::newRow("quote and dollar") << u"a\"b$c`d"_s << u"\"a\\\\\"b\\\\$c\\\\`d\""_s;
    // One backslash becomes four: it is doubled for the quoted argument and doubled again for the
    // string value in the entry file.
    QTest::newRow("backslash") << u"a\\b"_s << u"\"a\\\\\\\\b\""_s;
    QTest::newRow("field code sign") << u"100%"_s << u"\"100%%\""_s;
}

void TestAutostart::quotesExecArguments()
{
    QFETCH(QString, argument);
    QFETCH(QString, exec);
    QCOMPARE(Autostart::quoteExecArgument(argument), exec);
}

void TestAutostart::writesAndRemovesEntry()
{
    const QString entry = Autostart::entryPath();
    // Stops the test before apply() could write outside the temporary folder.
    QVERIFY(entry.startsWith(m_config.path()));
    QVERIFY(Autostart::apply(true, u"/opt/pelda/PeldaServer"_s, {u"--settings"_s, u"/etc/pelda/a b.ini"_s}));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\nExec=\"/opt/pelda/PeldaServer\" \"--settings\" \"/etc/pelda/a b.ini\"\n"));
    file.close();
    // The entry file is line based, so a line break would end Exec early; apply() has to report
    // failure.
    QVERIFY(!Autostart::apply(true, u"/opt/pelda/PeldaServer"_s, {u"line\nbreak"_s}));
    QVERIFY(Autostart::apply(false, {}));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(Autostart::apply(false, {})); // already gone is fine
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
