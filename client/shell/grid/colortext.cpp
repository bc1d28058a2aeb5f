/*
 * Converts between QColor and the text forms a settings file holds. Writing compares the red,
 * green and blue parts with the fixed table of standard colours and falls back to hexadecimal.
 * Reading tries the standard names, then the system names, then a number, and gives the caller's
 * fallback when none fits. Both directions share the standard table, while system colours are
 * looked up in the palette at the moment of reading. Writing never yields a system name, so a
 * colour read from "clWindow" is written back as a fixed colour.
 */
#include "client/shell/grid/colortext.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct NamedColor
{
    const char16_t *name;
    quint32 value; // 0x00BBGGRR
};

// The standard colour identifiers and their values.
constexpr NamedColor StandardColors[] = {
    {u"clBlack", 0x000000}, {u"clMaroon", 0x000080}, {u"clGreen", 0x008000}, {u"clOlive", 0x008080},
    {u"clNavy", 0x800000}, {u"clPurple", 0x800080}, {u"clTeal", 0x808000}, {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0}, {u"clRed", 0x0000FF}, {u"clLime", 0x00FF00}, {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000}, {u"clFuchsia", 0xFF00FF}, {u"clAqua", 0xFFFF00}, {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0}, {u"clSkyBlue", 0xF0CAA6}, {u"clCream", 0xF0FBFF}, {u"clMedGray", 0xA4A0A0},
    {u"clLtGray", 0xC0C0C0}, {u"clDkGray", 0x808080},
};

struct SystemColor
{
    const char16_t *name;
    int index; // the system colour number the identifier stands for
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr SystemColor SystemColors[] = {
    {u"clScrollBar", 0, QPalette::Active, QPalette::Button},
    {u"clBackground", 1, QPalette::Active, QPalette::Window},
    {u"clActiveCaption", 2, QPalette::Active, QPalette::Highlight},
    {u"clInactiveCaption", 3, QPalette::Inactive, QPalette::Highlight},
    {u"clMenu", 4, QPalette::Active, QPalette::Window},
    {u"clWindow", 5, QPalette::Active, QPalette::Base},
    {u"clWindowFrame", 6, QPalette::Active, QPalette::Shadow},
    {u"clMenuText", 7, QPalette::Active, QPalette::WindowText},
    {u"clWindowText", 8, QPalette::Active, QPalette::Text},
    {u"clCaptionText", 9, QPalette::Active, QPalette::HighlightedText},
    {u"clActiveBorder", 10, QPalette::Active, QPalette::Mid},
    {u"clInactiveBorder", 11, QPalette::Inactive, QPalette::Mid},
    {u"clAppWorkSpace", 12, QPalette::Active, QPalette::Dark},
    {u"clHighlight", 13, QPalette::Active, QPalette::Highlight},
    {u"clHighlightText", 14, QPalette::Active, QPalette::HighlightedText},
    {u"clBtnFace", 15, QPalette::Active, QPalette::Button},
    {u"clBtnShadow", 16, QPalette::Active, QPalette::Dark},
    {u"clGrayText", 17, QPalette::Disabled, QPalette::Text},
    {u"clBtnText", 18, QPalette::Active, QPalette::ButtonText},
    {u"clInactiveCaptionText", 19, QPalette::Inactive, QPalette::HighlightedText},
    {u"clBtnHighlight", 20, QPalette::Active, QPalette::Light},
    {u"cl3DDkShadow", 21, QPalette::Active, QPalette::Shadow},
    {u"cl3DLight", 22, QPalette::Active, QPalette::Midlight},
    {u"clInfoText", 23, QPalette::Active, QPalette::ToolTipText},
    {u"clInfoBk", 24, QPalette::Active, QPalette::ToolTipBase},
};

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0xF0CAA6 gives red 0xA6,
// green 0xCA and blue 0xF0.
QColor fromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Fetches the palette on each call, so a changed application palette shows at the next lookup. A
// number without a table entry gives an invalid colour, which fromValue turns into "no colour".
QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    for (const SystemColor &c : SystemColors)
        if (c.index == index)
            return palette.color(c.group, c.role);
    return {};
}

// A colour value: plain 0x00BBGGRR, or a system colour number with the high byte set.
std::optional<QColor> fromValue(qint64 value)
{
    // The narrowing wraps negative numbers to their 32-bit pattern: -16777211 becomes 0xFF000005,
    // system colour 5 (clWindow).
    const quint32 v = quint32(value);
    const quint32 high = v & 0xFF000000u;
    if (high == 0)
        return fromBgr(v);
    if (high == 0xFF000000u || high == 0x80000000u) {
        // Only the low byte picks the system colour; the two bytes between are ignored.
        const QColor c = systemColor(int(v & 0xFFu));
        if (c.isValid())
            return c;
    }
    return std::nullopt; // clNone, clDefault and the like: no explicit colour
}

} // namespace

QString ColorToSettingText(const QColor &color)
{
    if (!color.isValid())
        return {};
    const quint32 value = quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    // The first match wins, so of two names with one value the earlier is written: 0x808080
    // becomes "clGray", not "clDkGray". Alpha is not part of the comparison and is lost.
    for (const NamedColor &c : StandardColors)
        if (c.value == value)
            return QString::fromUtf16(c.name);
    // Padded to eight digits: red 1, green 2, blue 3 make 0x030201 and the text "$00030201".
    return u"$"_s + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

QColor SettingTextToColor(const QString &text, const QColor &fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    for (const NamedColor &c : StandardColors)
        if (t.compare(QString::fromUtf16(c.name), Qt::CaseInsensitive) == 0)
            return fromBgr(c.value);
    for (const SystemColor &c : SystemColors)
        if (t.compare(QString::fromUtf16(c.name), Qt::CaseInsensitive) == 0)
            return systemColor(c.index);
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // The range spans both signed and unsigned 32-bit notation, so -16777211 and $FF000005 mean
    // the same colour. Anything outside it would lose bits in fromValue and takes the fallback
    // instead.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return fallback;
    return fromValue(value).value_or(fallback);
}
