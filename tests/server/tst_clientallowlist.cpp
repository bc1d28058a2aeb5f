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
    void badEntriesNeverWiden();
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
    QTest::newRow("mapped source") << u"192.168.1.0/24"_s << u"::ffff:192.168.1.9"_s << true;
    QTest::newRow("mapped source, outside") << u"192.168.1.0/24"_s << u"::ffff:10.0.0.1"_s << false;
    QTest::newRow("mapped entry") << u"::ffff:10.1.2.3"_s << u"10.1.2.3"_s << true;
    QTest::newRow("second of several") << u" 10.0.0.0/8 , 172.16.0.0/12"_s << u"172.20.1.1"_s << true;
    QTest::newRow("everyone") << u"0.0.0.0/0"_s << u"203.0.113.9"_s << true;
    QTest::newRow("IPv6 range") << u"fd00::/8"_s << u"fd12::1"_s << true;
    QTest::newRow("IPv4 list, IPv6 source") << u"0.0.0.0/0"_s << u"fd12::1"_s << false;
    QTest::newRow("empty list") << QString() << u"127.0.0.1"_s << false;
}

void TestClientAllowList::matches()
{
    QFETCH(QString, list);
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(ClientAllowList::parse(list).allows(QHostAddress(address)), allowed);
}

void TestClientAllowList::badEntriesNeverWiden()
{
    QStringList invalid;
    const ClientAllowList list = ClientAllowList::parse(u"10.0.0.1, all, 10.0.0.0/40, host.example"_s, &invalid);
    QCOMPARE(invalid, (QStringList{u"all"_s, u"10.0.0.0/40"_s, u"host.example"_s}));
    QVERIFY(list.allows(QHostAddress(u"10.0.0.1"_s)));
    QVERIFY(!list.allows(QHostAddress(u"10.0.0.2"_s)));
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
