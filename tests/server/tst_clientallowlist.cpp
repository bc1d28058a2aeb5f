/*
 * Checks how a written allow list is read and then applied to a sender's address. Two table-driven
 * tests cover the single rules: matches compares the verdict for a list and an address,
 * skipsWithWarning puts a bad entry beside a good one and expects one warning and no wider access.
 * The other two cover the word any and the built-in default, which is held against the addresses
 * of the machine the test runs on.
 */
#include "server/core/clientallowlist.h"

#include <QNetworkInterface>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestClientAllowList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
    void skipsWithWarning_data();
    void skipsWithWarning();
    void anyIsWrittenOnPurpose();
    void defaultCoversLoopbackAndOwnNetworks();
};

void TestClientAllowList::matches_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("single address") << u"192.168.1.5"_s << u"192.168.1.5"_s << true;
    QTest::newRow("single, other") << u"192.168.1.5"_s << u"192.168.1.6"_s << false;
    QTest::newRow("range inside") << u"192.168.1.0/24"_s << u"192.168.1.200"_s << true;
    QTest::newRow("range outside") << u"192.168.1.0/24"_s << u"192.168.2.1"_s << false;
    // An IPv4 sender can show up in the ::ffff: form on a dual-stack socket, so both spellings
    // have to reach the same verdict, in the source and in the entry.
    QTest::newRow("mapped source") << u"192.168.1.0/24"_s << u"::ffff:192.168.1.9"_s << true;
    QTest::newRow("mapped source, outside") << u"192.168.1.0/24"_s << u"::ffff:10.0.0.1"_s << false;
    QTest::newRow("mapped entry") << u"::ffff:10.1.2.3"_s << u"10.1.2.3"_s << true;
    QTest::newRow("mapped range") << u"::ffff:10.1.2.0/120"_s << u"10.1.2.77"_s << true;
    QTest::newRow("second of several") << u" 10.0.0.0/8 , 172.16.0.0/12"_s << u"172.20.1.1"_s << true;
    QTest::newRow("widest IPv4 range") << u"10.0.0.0/8"_s << u"10.200.1.1"_s << true;
    QTest::newRow("zero octets") << u"10.0.0.0/24"_s << u"10.0.0.0"_s << true;
    QTest::newRow("IPv6 range") << u"fd00::/16"_s << u"fd00:12::1"_s << true;
    QTest::newRow("IPv6, other") << u"fd00::/16"_s << u"fd12::1"_s << false;
    QTest::newRow("IPv4 list, IPv6 source") << u"10.0.0.0/8"_s << u"fd12::1"_s << false;
    // With no entries nobody gets in, not even loopback.
    QTest::newRow("empty list") << QString() << u"127.0.0.1"_s << false;
}

void TestClientAllowList::matches()
{
    QFETCH(QString, list);
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(ClientAllowList::parse(list).allows(QHostAddress(address)), allowed);
}

// Every entry here is skipped with a warning and admits nobody, not even the address a
// lenient reader would take it for.
void TestClientAllowList::skipsWithWarning_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("probe"); // what the entry would admit if read leniently
    QTest::newRow("prefix only") << u"/0"_s << u"203.0.113.9"_s;
    QTest::newRow("zero address, zero prefix") << u"0/0"_s << u"203.0.113.9"_s;
    QTest::newRow("prefix /1") << u"/1"_s << u"10.0.0.1"_s;
    QTest::newRow("everyone") << u"0.0.0.0/0"_s << u"203.0.113.9"_s;
    QTest::newRow("host with /0") << u"10.0.0.1/0"_s << u"203.0.113.9"_s;
    // A /7 would take in both 10.x and 11.x, hence the probe in 11.
    QTest::newRow("wider than /8") << u"10.0.0.0/7"_s << u"11.0.0.1"_s;
    QTest::newRow("IPv6 everyone") << u"::/0"_s << u"2001:db8::1"_s;
    QTest::newRow("wider than /16") << u"fd00::/8"_s << u"fd12::1"_s;
    // 100 - 96 = 4, so this is an IPv4 /4 in mapped form and falls under the same limit.
    QTest::newRow("mapped, wide") << u"::ffff:10.0.0.0/100"_s << u"10.1.1.1"_s;
    QTest::newRow("octal octet") << u"127.0.0.010"_s << u"127.0.0.8"_s;
    QTest::newRow("leading zero") << u"127.0.0.01"_s << u"127.0.0.1"_s;
    QTest::newRow("short form") << u"127.1"_s << u"127.0.0.1"_s;
    QTest::newRow("hex") << u"0x7f.1"_s << u"127.0.0.1"_s;
    QTest::newRow("hex octets") << u"0x7f.0.0.1"_s << u"127.0.0.1"_s;
    // 127 * 16777216 + 1 = 2130706433, the whole address as one number.
    QTest::newRow("integer") << u"2130706433"_s << u"127.0.0.1"_s;
    // 256 cut to one byte is 0, hence the probe.
    QTest::newRow("octet too large") << u"127.0.0.256"_s << u"127.0.0.0"_s;
    QTest::newRow("five parts") << u"127.0.0.1.1"_s << u"127.0.0.1"_s;
    QTest::newRow("octal in range") << u"010.0.0.0/8"_s << u"10.0.0.1"_s;
    QTest::newRow("mapped octal") << u"::ffff:127.0.0.010"_s << u"127.0.0.8"_s;
    QTest::newRow("prefix too long") << u"127.0.0.1/33"_s << u"127.0.0.1"_s;
    QTest::newRow("prefix leading zero") << u"127.0.0.0/08"_s << u"127.0.0.1"_s;
    QTest::newRow("prefix not a number") << u"127.0.0.0/x"_s << u"127.0.0.1"_s;
    QTest::newRow("empty prefix") << u"127.0.0.1/"_s << u"127.0.0.1"_s;
    QTest::newRow("zone id") << u"fe80::1%eth0"_s << u"fe80::1"_s;
    QTest::newRow("host name") << u"localhost"_s << u"127.0.0.1"_s;
    QTest::newRow("word") << u"all"_s << u"127.0.0.1"_s;
}

void TestClientAllowList::skipsWithWarning()
{
    QFETCH(QString, entry);
    QFETCH(QString, probe);
    QStringList warnings;
    const ClientAllowList list = ClientAllowList::parse(u"192.0.2.1, "_s + entry, &warnings);
    // Exactly one, so the good entry in front raises none and the bad one is not reported twice.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(entry), qPrintable(warnings[0]));
    QVERIFY(!list.allows(QHostAddress(probe)));
    QVERIFY(list.allows(QHostAddress(u"192.0.2.1"_s))); // the good entry still counts
}

void TestClientAllowList::anyIsWrittenOnPurpose()
{
    QStringList warnings;
    const ClientAllowList list = ClientAllowList::parse(u"10.0.0.1, any"_s, &warnings);
    QVERIFY(warnings.isEmpty());
    // The word opens the list to both address families although a single address stands before it.
    QVERIFY(list.allowsAny());
    QVERIFY(list.allows(QHostAddress(u"203.0.113.9"_s)));
    QVERIFY(list.allows(QHostAddress(u"2001:db8::1"_s)));
    QVERIFY(!ClientAllowList::parse(u"10.0.0.1"_s).allowsAny());
}

void TestClientAllowList::defaultCoversLoopbackAndOwnNetworks()
{
    const ClientAllowList list = ClientAllowList::localDefault();
    QVERIFY(list.allows(QHostAddress(u"127.0.0.1"_s)));
    QVERIFY(list.allows(QHostAddress(u"::ffff:127.0.0.1"_s)));
    QVERIFY(list.allows(QHostAddress::LocalHostIPv6));
    for (const QHostAddress &own : QNetworkInterface::allAddresses())
        QVERIFY2(list.allows(own), qPrintable(own.toString()));
    QVERIFY(!list.allows(QHostAddress(u"198.51.100.77"_s))); // documentation range, never local
}

QTEST_GUILESS_MAIN(TestClientAllowList)
#include "tst_clientallowlist.moc"
