/*
 * Converts between Unicode texts and a fixed-size record of two length-prefixed GBK fields. The
 * setters encode and cut, encode places both fields at their offsets, and decode takes them out
 * again.
 */
#include "common/brokerdatagram.h"

#include "common/gbk.h"

#include <algorithm>

void BrokerDatagram::setAddress(const QString &value)
{
    address = Gbk::encodeCut(value, AddressCapacity);
}

void BrokerDatagram::setText(const QString &value)
{
    text = Gbk::encodeCut(value, TextCapacity);
}

QString BrokerDatagram::addressText() const
{
    return Gbk::decode(address);
}

QString BrokerDatagram::textText() const
{
    return Gbk::decode(text);
}

QByteArray BrokerDatagram::encode() const
{
    QByteArray out(Size, '\0');
    // The fields are public and can be filled without the setters, so they are cut again; a longer
    // address would run into the text's length byte.
    const QByteArray a = address.left(AddressCapacity);
    const QByteArray t = text.left(TextCapacity);
    out[AddressLengthOffset] = static_cast<char>(a.size());
    std::copy(a.cbegin(), a.cend(), out.begin() + AddressOffset);
    out[TextLengthOffset] = static_cast<char>(t.size());
    std::copy(t.cbegin(), t.cend(), out.begin() + TextOffset);
    return out;
}

BrokerDatagram BrokerDatagram::decode(const QByteArray &bytes)
{
    // Pad a short datagram with zeros so every read below stays inside the record.
    QByteArray record = bytes.left(Size);
    if (record.size() < Size)
        record.append(QByteArray(Size - record.size(), '\0'));

    BrokerDatagram result;
    // Read through unsigned char, since a byte of 200 would be -56 where char is signed. For the
    // address, 200 is then clamped to 100.
    const int addressLength = std::min<int>(static_cast<unsigned char>(record[AddressLengthOffset]), AddressCapacity);
    const int textLength = std::min<int>(static_cast<unsigned char>(record[TextLengthOffset]), TextCapacity);
    result.address = record.mid(AddressOffset, addressLength);
    result.text = record.mid(TextOffset, textLength);
    return result;
}
