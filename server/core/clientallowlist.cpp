/*
 * Turns comma-separated text into a list of subnets and tests client addresses against it. parse()
 * sends each address through parseStrictAddress(), which checks the spelling before Qt converts
 * it, then settles the prefix length and stores the two as a pair. allows() folds an IPv4-mapped
 * client to plain IPv4 before comparing, so both sides use the same family. An entry that fails a
 * check is dropped with a warning, and the remaining entries still count.
 */
#include "server/core/clientallowlist.h"

#include <QNetworkInterface>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Decimal 0..max without a leading zero: "010" would be octal to some readers and
// decimal to others, so it is neither.
int plainNumber(QStringView text, int maxDigits, int max)
{
    // A single "0" passes, since the leading zero only matters in longer text; empty text already
    // fails in isDigits().
    if (!isDigits(text) || text.size() > maxDigits || (text.size() > 1 && text.front() == u'0'))
        return -1;
    // Both callers allow three digits at most, so toInt() cannot overflow here. 256 against a max
    // of 255 gives -1.
    const int value = text.toInt();
    return value <= max ? value : -1;
}

bool isDottedQuad(QStringView text)
{
    // split() keeps empty parts: "10.1.2." has four parts and fails on the empty last one, while
    // "10.1.2" fails on the count.
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts)
        if (plainNumber(part, 3, 255) < 0)
            return false;
    return true;
}

// Checks the characters only; the number and length of the groups are left to setAddress() in
// parseStrictAddress(). A zone id fails here because '%' is not in the set.
bool isIPv6Text(QStringView text)
{
    if (!text.contains(u':'))
        return false;
    // An embedded IPv4 tail (::ffff:10.1.2.3) follows the IPv4 rule.
    QStringView hexPart = text;
    const qsizetype lastColon = text.lastIndexOf(u':');
    const QStringView tail = text.mid(lastColon + 1);
    if (tail.contains(u'.')) {
        if (!isDottedQuad(tail))
            return false;
        hexPart = text.left(lastColon + 1);
    }
    for (const QChar c : hexPart)
        if (!(c == u':' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

} // namespace

QHostAddress parseStrictAddress(const QString &text)
{
    // The spelling test must come first, because setAddress() also reads looser IPv4 forms.
    if (!isDottedQuad(text) && !isIPv6Text(text))
        return {};
    QHostAddress address;
    if (!address.setAddress(text))
        return {};
    return address;
}

QHostAddress plainAddress(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const quint32 v4 = address.toIPv4Address(&mapped);
        if (mapped)
            return QHostAddress(v4);
    }
    return address;
}

ClientAllowList ClientAllowList::parse(const QString &text, QStringList *warnings)
{
    ClientAllowList list;
    const auto warn = [warnings](const QString &message) {
        if (warnings)
            warnings->append(message);
    };
    const QStringList entries = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &raw : entries) {
        // SkipEmptyParts drops the gap in "a,,b" but not the one in "a, ,b", which is empty only
        // once trimmed.
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        if (entry.compare(u"any"_s, Qt::CaseInsensitive) == 0) {
            // The loop goes on after "any", so wrong entries beside it are still reported.
            list.m_any = true;
            continue;
        }
        const qsizetype slash = entry.indexOf(u'/');
        const QString addressText = slash < 0 ? entry : entry.left(slash);
        QHostAddress address = parseStrictAddress(addressText);
        if (address.isNull()) {
            warn(u"忽略 %1：不是完整的IP地址或网段"_s.arg(entry));
            continue;
        }
        const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        int prefix = v6 ? 128 : 32;
        if (slash >= 0) {
            // The full length of the family is the upper limit: "/33" on an IPv4 address, "/024"
            // and a bare "/" all give -1.
            prefix = plainNumber(QStringView(entry).mid(slash + 1), 3, prefix);
            if (prefix < 0) {
                warn(u"忽略 %1：网段前缀长度无效"_s.arg(entry));
                continue;
            }
        }
        // ::ffff:a.b.c.d/120 is the IPv4 range a.b.c.d/24 and is judged as one.
        bool mapped = false;
        const quint32 v4 = v6 ? address.toIPv4Address(&mapped) : 0;
        // Below /96 the range reaches beyond the mapped addresses and has no IPv4 form, so it
        // stays IPv6.
        if (mapped && prefix >= 96) {
            address = QHostAddress(v4);
            prefix -= 96;
        }
        const bool isV4 = address.protocol() == QAbstractSocket::IPv4Protocol;
        const int minimum = isV4 ? NarrowestIPv4Minimum : NarrowestIPv6Minimum;
        if (prefix < minimum) {
            warn(u"忽略 %1：网段大于 /%2，会向过多地址提供数据库密码（确需向所有地址提供时请写 any）"_s
                     .arg(entry)
                     .arg(minimum));
            continue;
        }
        list.m_subnets.append({address, prefix});
    }
    return list;
}

// The interfaces are read once, during this call; a network that comes up later is not in the
// returned list.
ClientAllowList ClientAllowList::localDefault()
{
    ClientAllowList list;
    list.m_subnets.append({QHostAddress(u"127.0.0.0"_s), 8});
    list.m_subnets.append({QHostAddress::LocalHostIPv6, 128});
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        if (!(nic.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isNull() || ip.isLoopback() || entry.prefixLength() < 0)
                continue;
            list.m_subnets.append({ip, entry.prefixLength()});
        }
    }
    return list;
}

// A null address is refused even under "any", and an empty list without "any" admits nobody.
bool ClientAllowList::allows(const QHostAddress &address) const
{
    if (m_any)
        return !address.isNull();
    const QHostAddress plain = plainAddress(address);
    for (const auto &subnet : m_subnets)
        if (plain.isInSubnet(subnet.first, subnet.second))
            return true;
    return false;
}
