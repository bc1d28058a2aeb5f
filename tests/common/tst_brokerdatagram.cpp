/*
 * Pins down the byte layout of the broker datagram and how it behaves with texts or input of the
 * wrong length. Setters store the encoded bytes, encode() lays them out in a fixed 357 bytes, and
 * decode() accepts input of any length. The tests go from the exact layout through cutting on the
 * way out and clamping on the way in to the GBK encoding of Chinese text.
 */
#include "common/brokerdatagram.h"
#include "common/gbk.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestBrokerDatagram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exactLayout();
    void cutsOverlongTexts_data();
    void cutsOverlongTexts();
    void decodesAnyLength_data();
    void decodesAnyLength();
    void chineseTravelsAsGbk();
};

// The layout is one length byte and 100 address bytes, then one length byte and 255 text bytes: 1
// + 100 + 1 + 255 = 357. The second length byte therefore sits at 101 and the text starts at 102.
void TestBrokerDatagram::exactLayout()
{
    BrokerDatagram d;
    d.setAddress(u"192.168.1.5"_s);
    d.setText(u"GetConn"_s);
    const QByteArray bytes = d.encode();
    QCOMPARE(bytes.size(), 357);
    QCOMPARE(quint8(bytes[0]), quint8(11));
    QCOMPARE(bytes.mid(1, 11), QByteArray("192.168.1.5"));
    QCOMPARE(quint8(bytes[101]), quint8(7));
    QCOMPARE(bytes.mid(102, 7), QByteArray("GetConn"));
    // The seven text bytes end at 108, and the rest of the field has to be zero.
    QCOMPARE(bytes.mid(109), QByteArray(357 - 109, '\0'));
    const BrokerDatagram back = BrokerDatagram::decode(bytes);
    QCOMPARE(back.addressText(), u"192.168.1.5"_s);
    QCOMPARE(back.textText(), u"GetConn"_s);
    QCOMPARE(back.rawText(), QByteArray("GetConn"));
}

void TestBrokerDatagram::cutsOverlongTexts_data()
{
    QTest::addColumn<int>("addressLength");
    QTest::addColumn<int>("textLength");
    QTest::newRow("at capacity") << 100 << 255;
    QTest::newRow("one over") << 101 << 256;
    QTest::newRow("far over") << 400 << 1000;
    QTest::newRow("empty") << 0 << 0;
}

// The length bytes must give the length after cutting: 400 address characters are stored as 100. A
// count of the original length would not even fit in the byte.
void TestBrokerDatagram::cutsOverlongTexts()
{
    QFETCH(int, addressLength);
    QFETCH(int, textLength);
    BrokerDatagram d;
    d.setAddress(QString(addressLength, u'a'));
    d.setText(QString(textLength, u'b'));
    const QByteArray bytes = d.encode();
    QCOMPARE(bytes.size(), 357);
    // Going through quint8 matters where char is signed, as 255 would otherwise read as -1.
    QCOMPARE(int(quint8(bytes[0])), qMin(addressLength, 100));
    QCOMPARE(int(quint8(bytes[101])), qMin(textLength, 255));
    const BrokerDatagram back = BrokerDatagram::decode(bytes);
    QCOMPARE(back.address.size(), qMin(addressLength, 100));
    QCOMPARE(back.text.size(), qMin(textLength, 255));
}

// The cases cut a good datagram at telling places, lengthen it, or give it length bytes that do
// not match.
void TestBrokerDatagram::decodesAnyLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("text");
    BrokerDatagram full;
    full.setAddress(u"10.1.2.3"_s);
    full.setText(u"GetConn"_s);
    const QByteArray good = full.encode();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("one byte claims 5") << QByteArray("\x05", 1) << QByteArray() << QByteArray();
    // Four bytes are the length byte, which says 8, and three characters of the address.
    QTest::newRow("cut inside address") << good.left(4) << QByteArray("10.") << QByteArray();
    // Bytes 102 to 104 hold the first three letters of the text, although its length byte says 7.
    QTest::newRow("cut inside text") << good.left(105) << QByteArray("10.1.2.3") << QByteArray("Get");
    QTest::newRow("356 bytes") << good.left(356) << QByteArray("10.1.2.3") << QByteArray("GetConn");
    QTest::newRow("358 bytes") << good + QByteArray("X") << QByteArray("10.1.2.3") << QByteArray("GetConn");
    // 65507 is the largest payload of a UDP datagram over IPv4; the bytes after the first 357 are
    // ignored.
    QTest::newRow("65507 bytes") << good + QByteArray(65507 - 357, 'Z') << QByteArray("10.1.2.3") << QByteArray("GetConn");
    QByteArray lying(357, 'q');
    lying[0] = char(250);  // length bytes larger than their fields are clamped
    lying[101] = char(255);
    QTest::newRow("length bytes too large") << lying << QByteArray(100, 'q') << QByteArray(255, 'q');
}

void TestBrokerDatagram::decodesAnyLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, text);
    const BrokerDatagram d = BrokerDatagram::decode(bytes);
    // A short datagram yields what its bytes hold; missing bytes read as zero.
    QCOMPARE(d.address.left(address.size()), address);
    // The decoded field may be longer than the expected bytes, but then every extra byte must be
    // zero.
    QVERIFY(d.address.mid(address.size()).count('\0') == d.address.size() - address.size());
    QCOMPARE(d.text.left(text.size()), text);
    QVERIFY(d.text.mid(text.size()).count('\0') == d.text.size() - text.size());
}

void TestBrokerDatagram::chineseTravelsAsGbk()
{
    BrokerDatagram d;
    d.setText(u"进销存"_s);
    QCOMPARE(d.text, QByteArray("\xbd\xf8\xcf\xfa\xb4\xe6"));
    QCOMPARE(BrokerDatagram::decode(d.encode()).textText(), u"进销存"_s);
    // A cut never leaves half a character behind.
    d.setText(QString(200, u'a') + QString(40, u'进'));
    // The 200 letters leave 55 bytes, and each Chinese character takes two. 27 of them fit, making
    // 254, and the last byte stays unused rather than taking half of the next one.
    QCOMPARE(d.text.size(), 254);
    QCOMPARE(Gbk::decode(d.text).right(1), u"进"_s);
}

QTEST_GUILESS_MAIN(TestBrokerDatagram)
#include "tst_brokerdatagram.moc"
