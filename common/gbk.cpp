#include "common/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray encodeCut(const QString &text, int maxBytes)
{
    const QByteArray bytes = encode(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    // Walk the bytes: a lead byte of 0x81 or above starts a two-byte character.
    int cut = 0;
    while (cut < bytes.size()) {
        const int width = static_cast<unsigned char>(bytes[cut]) >= 0x81 ? 2 : 1;
        if (cut + width > maxBytes)
            break;
        cut += width;
    }
    return bytes.left(cut);
}

} // namespace Gbk
