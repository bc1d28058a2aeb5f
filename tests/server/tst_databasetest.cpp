/*
 * Tries testDatabaseConnection on a freshly made database, once with its true settings and then
 * with one value spoiled per row. init renews the database and m_good before each row; the test
 * changes a copy, compares the outcome and the error text, and last looks through Qt's connection
 * list for leftovers.
 */
#include "tests/support/testdb.h"

#include "client/data/db/database.h"
#include "server/core/databasetest.h"
#include "server/core/dbconfig.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The settings dialog's test opens the real database with the typed values.
class TestDatabaseTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void opensOnlyWhatExists_data();
    void opensOnlyWhatExists();

private:
    DbConfig m_good;
};

void TestDatabaseTest::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    const ConnectionSettings s = TestDb::current();
    m_good.driver = s.driver;
    m_good.server = s.host;
    // A port of 0 or less becomes an empty text rather than "0".
    m_good.port = s.port > 0 ? QString::number(s.port) : QString();
    m_good.name = s.database;
    m_good.user = s.user;
    m_good.password = s.password;
}

void TestDatabaseTest::opensOnlyWhatExists_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("opens");
    QTest::newRow("as configured") << QString() << true;
    QTest::newRow("other database") << u"name"_s << false;
    if (TestDb::isPostgres())
        QTest::newRow("wrong password") << u"password"_s << false;
    else
        QTest::newRow("folder missing") << u"folder"_s << false;
}

void TestDatabaseTest::opensOnlyWhatExists()
{
    QFETCH(QString, change);
    QFETCH(bool, opens);
    DbConfig config = m_good;
    // SQLite by default creates a missing file on opening, so with that driver this row demands a
    // refusal where a plain open would succeed.
    if (change == u"name"_s)
        config.name += u"_absent"_s;
    else if (change == u"password"_s)
        config.password += u"x"_s;
    else if (change == u"folder"_s)
        config.name = QFileInfo(config.name).absolutePath() + u"/absent/depot.db"_s;

    QString error;
    QCOMPARE(testDatabaseConnection(config, &error), opens);
    QCOMPARE(error.isEmpty(), opens);
    if (!TestDb::isPostgres())
        QVERIFY(!QFileInfo::exists(config.name) || opens); // a failed test leaves no file behind
    // The test's own connection is gone again; the process connection is untouched.
    QVERIFY(Database::isOpen());
    // The one name left is the process connection; a second would mean that the tested one was not
    // removed.
    QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
}

QTEST_GUILESS_MAIN(TestDatabaseTest)
#include "tst_databasetest.moc"
