/*
 * Checks the text under which a password is stored and the answer given when a typed password is
 * compared with it. PasswordHash::hash makes a salted text, and PasswordHash::verify tells a
 * match, a mismatch or a match with the older form made by ScramblePassword. The data slots build
 * their stored texts with these same functions, so no fixed hash is written down here.
 */
#include "client/data/auth/passwordhash.h"
#include "client/data/text/scramble.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using PasswordHash::Check;

class TestPasswordHash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hashNeverRevealsThePassword_data();
    void hashNeverRevealsThePassword();
    void verify_data();
    void verify();
    void damagedHashNeverMatches_data();
    void damagedHashNeverMatches();
};

void TestPasswordHash::hashNeverRevealsThePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << u"secret"_s;
    QTest::newRow("chinese") << u"仓库管理员123"_s;
    QTest::newRow("one character") << u"x"_s;
}

void TestPasswordHash::hashNeverRevealsThePassword()
{
    QFETCH(QString, password);
    const QString first = PasswordHash::hash(password);
    const QString second = PasswordHash::hash(password);
    QVERIFY(PasswordHash::isHash(first));
    QVERIFY(first != second); // salted
    if (password.size() > 3) // a single letter may well occur in base64
        QVERIFY(!first.contains(password));
    QVERIFY(first != ScramblePassword(password));
    QVERIFY(first.size() <= 100);
    QCOMPARE(PasswordHash::verify(first, password), Check::Match);
    // The two texts differ, yet both fit the password, because each carries its own salt for
    // verify to read back.
    QCOMPARE(PasswordHash::verify(second, password), Check::Match);
}

void TestPasswordHash::verify_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Check>("expected");
    const QString hashed = PasswordHash::hash(u"abc"_s);
    // An empty stored text means a user without a password: only an empty entry matches it, and
    // anything typed is a mismatch.
    QTest::newRow("empty password, nothing typed") << QString() << QString() << Check::Match;
    QTest::newRow("empty password, something typed") << QString() << u"abc"_s << Check::Mismatch;
    QTest::newRow("hash, right") << hashed << u"abc"_s << Check::Match;
    QTest::newRow("hash, wrong") << hashed << u"abd"_s << Check::Mismatch;
    QTest::newRow("hash, nothing typed") << hashed << QString() << Check::Mismatch;
    QTest::newRow("hash, case differs") << hashed << u"ABC"_s << Check::Mismatch;
    // The old form gets its own answer, so a caller can tell that the password is right but still
    // stored the old way.
    QTest::newRow("old form, right") << ScramblePassword(u"abc"_s) << u"abc"_s << Check::MatchOldForm;
    QTest::newRow("old form, wrong") << ScramblePassword(u"abc"_s) << u"abcd"_s << Check::Mismatch;
    QTest::newRow("old form, nothing typed") << ScramblePassword(u"abc"_s) << QString() << Check::Mismatch;
    // A plain comparison of the two texts would succeed here. Knowing the stored text must not be
    // enough to log in.
    QTest::newRow("the hash typed as password") << hashed << hashed << Check::Mismatch;
}

void TestPasswordHash::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(Check, expected);
    QCOMPARE(PasswordHash::verify(stored, typed), expected);
}

void TestPasswordHash::damagedHashNeverMatches_data()
{
    QTest::addColumn<QString>("stored");
    const QString good = PasswordHash::hash(u"abc"_s);
    // The text has four parts joined by dollar signs: scheme, iterations, salt and key. Each row
    // spoils one part and keeps the other three, so a mismatch can only come from that part.
    const QStringList parts = good.split(u'$');
    QTest::newRow("iterations zero") << QStringList{parts[0], u"0"_s, parts[2], parts[3]}.join(u'$');
    QTest::newRow("iterations absurd") << QStringList{parts[0], u"999999999"_s, parts[2], parts[3]}.join(u'$');
    QTest::newRow("salt not base64") << QStringList{parts[0], parts[1], u"!!"_s, parts[3]}.join(u'$');
    // The eight characters left are a true beginning of the key, so a check that compared only as
    // many bytes as are stored would accept them.
    QTest::newRow("key cut short") << QStringList{parts[0], parts[1], parts[2], parts[3].left(8)}.join(u'$');
    QTest::newRow("other scheme") << QStringList{u"md5"_s, parts[1], parts[2], parts[3]}.join(u'$');
}

void TestPasswordHash::damagedHashNeverMatches()
{
    QFETCH(QString, stored);
    // The typed password is the right one for the undamaged text, so the damage alone must cause
    // the mismatch.
    QVERIFY(PasswordHash::verify(stored, u"abc"_s) == Check::Mismatch);
}

QTEST_APPLESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
