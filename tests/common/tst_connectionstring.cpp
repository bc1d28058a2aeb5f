/*
 * Checks that a connection string can carry any password and that hand-written strings are read
 * tolerantly. One test builds a string from settings and parses it back; the other parses fixed
 * texts and compares both the fields and the success flag.
 */
#include "common/connectionstring.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestConnectionString : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripsAnyPassword_data();
    void roundTripsAnyPassword();
    void parsesHandWritten_data();
    void parsesHandWritten();
};

// These passwords contain the format's own separators, quotes and outer spaces, and one looks like
// further key=value pairs.
void TestConnectionString::roundTripsAnyPassword_data()
{
    QTest::addColumn<QString>("password");
    for (const QString &p : {u"plain"_s, u"s;cret"_s, u"quo\"te"_s, u"\"\""_s, u"a=b"_s, u" lead"_s,
                             u"trail "_s, u"密码;\"=x"_s, u";;;"_s, u"Password=evil;Driver=QSQLITE"_s})
        QTest::newRow(qPrintable(p)) << p;
}

void TestConnectionString::roundTripsAnyPassword()
{
    QFETCH(QString, password);
    ConnectionSettings s;
    s.driver = u"QPSQL"_s;
    s.host = u"192.168.1.5"_s;
    s.port = 5432;
    s.database = u"TovrelDepot"_s;
    s.user = u"pelda"_s;
    s.password = password;
    bool ok = false;
    const ConnectionSettings back = ConnectionString::parse(ConnectionString::build(s), &ok);
    QVERIFY(ok);
    // Comparing the whole settings object shows that no part of the password spilled into another
    // field, such as the driver.
    QCOMPARE(back, s);
}

void TestConnectionString::parsesHandWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::newRow("example") << u"Driver=QPSQL;Host=192.168.1.5;Port=5432;Database=TovrelDepot;User ID=pelda;Password=\"s;cret\""_s
                             << true << u"QPSQL"_s << u"TovrelDepot"_s << u"s;cret"_s;
    QTest::newRow("sqlite path with spaces") << u"driver=QSQLITE; database = /tmp/my data/p.db"_s
                                             << true << u"QSQLITE"_s << u"/tmp/my data/p.db"_s << QString();
    // Failure does not clear the result: the fields read so far are still filled in, here even the
    // unclosed password.
    QTest::newRow("unclosed quote") << u"Driver=QPSQL;Database=x;Password=\"abc"_s
                                    << false << u"QPSQL"_s << u"x"_s << u"abc"_s;
    QTest::newRow("no database") << u"Driver=QPSQL"_s << false << u"QPSQL"_s << QString() << QString();
    // Text without any key fails, yet the driver reads QPSQL, which is thus the default.
    QTest::newRow("reply zero") << u"0"_s << false << u"QPSQL"_s << QString() << QString();
}

void TestConnectionString::parsesHandWritten()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, driver);
    QFETCH(QString, database);
    QFETCH(QString, password);
    // Starts as the opposite of the expected value, so the test fails if parse() leaves the flag
    // untouched.
    bool parsedOk = !ok;
    const ConnectionSettings s = ConnectionString::parse(text, &parsedOk);
    QCOMPARE(parsedOk, ok);
    QCOMPARE(s.driver, driver);
    QCOMPARE(s.database, database);
    QCOMPARE(s.password, password);
}

QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
