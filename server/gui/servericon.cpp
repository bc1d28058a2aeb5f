/*
 * Paints the icon for a service state at six sizes and puts them into one QIcon. No image files
 * are involved, and only the lamp's colour differs between states.
 */
#include "server/gui/servericon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size, ServiceState state)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in a 32 by 32 grid; a 16 pixel icon is drawn at a factor of 0.5.
    p.scale(size / 32.0, size / 32.0);

    // The drum: three stacked discs.
    const QColor body(52, 101, 164);
    const QColor top(114, 159, 207);
    p.setPen(QPen(QColor(32, 74, 135), 1.2));
    // Drawn from the bottom up, at y = 20, 13 and 6, so each disc covers the top face of the one
    // below it.
    for (int i = 2; i >= 0; --i) {
        const qreal y = 6 + i * 7;
        QPainterPath side;
        side.moveTo(3, y);
        side.lineTo(3, y + 7);
        // Starts at the left end (180 degrees) and sweeps 180 degrees through the bottom to the
        // right end, giving the rounded front edge.
        side.arcTo(QRectF(3, y + 3.5, 22, 7), 180, 180);
        side.lineTo(25, y);
        side.closeSubpath();
        p.setBrush(body);
        p.drawPath(side);
        p.setBrush(top);
        p.drawEllipse(QRectF(3, y - 3.5, 22, 7));
    }

    // The lamp: green started, amber paused, red stopped.
    QColor lamp(78, 154, 6);
    if (state == ServiceState::Paused)
        lamp = QColor(237, 212, 0);
    else if (state == ServiceState::Stopped)
        lamp = QColor(204, 0, 0);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(lamp);
    // Painted last so that the lamp and its white ring lie over the drum.
    p.drawEllipse(QRectF(18, 18, 12.5, 12.5));
    return pixmap;
}

} // namespace

QIcon serviceIcon(ServiceState state)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawIcon(size, state));
    return icon;
}
