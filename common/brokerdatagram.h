#pragma once

#include <QByteArray>
#include <QString>

// The fixed 357-byte record of the broker exchange: a length byte and 100 bytes of
// address, then a length byte and 255 bytes of text. GBK bytes, no terminator.
struct BrokerDatagram
{
    static constexpr int AddressCapacity = 100;
    static constexpr int TextCapacity = 255;
    static constexpr int Size = 1 + AddressCapacity + 1 + TextCapacity; // 357
    static constexpr int AddressLengthOffset = 0;
    static constexpr int AddressOffset = 1;
    static constexpr int TextLengthOffset = 101;
    static constexpr int TextOffset = 102;

    QByteArray address; // raw bytes, at most AddressCapacity
    QByteArray text;    // raw bytes, at most TextCapacity

    // Texts are GBK-encoded and cut to the field size.
    void setAddress(const QString &value);
    void setText(const QString &value);
    QString addressText() const;
    QString textText() const;

    // Always exactly Size bytes; unused field bytes are zero.
    QByteArray encode() const;
    // Reads at most Size bytes and never past the end of `bytes`: bytes a short datagram
    // lacks read as zero, a length byte larger than its field is clamped to the field.
    static BrokerDatagram decode(const QByteArray &bytes);
    // The raw reply: only the text's bytes, no length byte and no padding.
    QByteArray rawText() const { return text; }
};
