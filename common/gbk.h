#pragma once

#include <QByteArray>
#include <QString>

// The broker's wire format and the pinyin initials work on GBK bytes; inside the
// programs every text is a QString.
namespace Gbk {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
// Encodes `text` and cuts it to at most `maxBytes`, never leaving half a double-byte character.
QByteArray encodeCut(const QString &text, int maxBytes);
}
