/*
 * Paints the command icons at run time instead of loading image files. commandIcon calls tile once
 * for each of four pixel sizes and gathers the results in one QIcon, so small icons are drawn at
 * their own size, not scaled down. programIcon takes the same path with a fixed character and
 * colour, while menuTint only picks a colour from a menu caption. No state is kept between calls,
 * but QPixmap needs a running QGuiApplication first.
 */
#include "client/shell/mainwindow/commandicons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace {
QPixmap tile(QChar glyph, const QColor &tint, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so without this fill the corners outside the rounded
    // tile could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    QPainterPath path;
    path.addRoundedRect(box.adjusted(size * 0.04, size * 0.04, -size * 0.04, -size * 0.04), size * 0.2, size * 0.2);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, tint.lighter(135));
    fill.setColorAt(1.0, tint.darker(115));
    painter.fillPath(path, fill);
    painter.setPen(QPen(tint.darker(150), size >= 24 ? 1.2 : 0.8));
    painter.drawPath(path);
    // a soft gloss on the upper half
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(size * 0.12, size * 0.1, size * 0.76, size * 0.36), size * 0.15, size * 0.15);
    painter.fillPath(gloss, QColor(255, 255, 255, 60));
    QFont font(u"WenQuanYi Micro Hei"_s);
    // The glyph scales with the tile: 16 gives 9.28, rounded to 9 pixels, and 48 gives 27.84,
    // rounded to 28.
    font.setPixelSize(qRound(size * 0.58));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(box, Qt::AlignCenter, QString(glyph));
    return pixmap;
}
} // namespace

QIcon commandIcon(QChar glyph, const QColor &tint)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(tile(glyph, tint, size));
    return icon;
}

QColor menuTint(const QString &menuCaption)
{
    // Matching by prefix lets both 仓库管理(&D) and the bare 仓库管理 find the same colour. The caption
    // 系统(&Y) does not begin with 系统功能, so it falls through to the grey-blue at the end.
    if (menuCaption.startsWith(u"仓库"_s))
        return QColor(46, 125, 50);
    if (menuCaption.startsWith(u"财务"_s))
        return QColor(230, 126, 34);
    if (menuCaption.startsWith(u"统计"_s))
        return QColor(41, 98, 255);
    if (menuCaption.startsWith(u"基本"_s))
        return QColor(0, 137, 148);
    if (menuCaption.startsWith(u"系统功能"_s))
        return QColor(120, 84, 196);
    if (menuCaption.startsWith(u"帮助"_s))
        return QColor(84, 110, 122);
    return QColor(96, 108, 140);
}

QIcon programIcon()
{
    return commandIcon(u'岚', QColor(33, 110, 200));
}
