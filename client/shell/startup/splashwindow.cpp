/*
 * Draws the start-up picture in code and lets other start-up code change its status line without
 * holding a pointer to the window. The constructor puts three labels at fixed pixel positions and
 * registers the window in a function-local pointer; ShowSplashStatus writes through that pointer,
 * and the destructor clears it. The version label is filled when the window is shown, so
 * versionText is empty until then. The rest of the picture is painted in paintEvent, with
 * coordinates that rely on the fixed size of 422 by 253.
 */
#include "client/shell/startup/splashwindow.h"

#include "client/shell/appstate.h"
#include "common/version.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QScreen>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the window that ShowSplashStatus writes to, or null. The QPointer does not own the window.
// Constructing a second splash window makes that one the target instead of the first.
QPointer<SplashWindow> &currentSplash()
{
    static QPointer<SplashWindow> splash;
    return splash;
}

// Sets the colour for both WindowText and Link, because an anchor inside a label takes its colour
// from a different palette role than plain text. The parent owns the label.
QLabel *makeLabel(QWidget *parent, const QString &name, int pointSize, const QColor &color, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Link, color);
    label->setPalette(palette);
    return label;
}

// Three stacked cartons and a rising bar chart: the trade of the program at a glance.
void drawEmblem(QPainter &p, const QRectF &area)
{
    p.save();
    // From here the emblem uses its own coordinates, with the origin at the top left of the area.
    // The size of the area is not used, so nothing is scaled or clipped to it.
    p.translate(area.topLeft());
    const QColor face(255, 255, 255, 70);
    const QColor edge(255, 255, 255, 150);
    p.setPen(QPen(edge, 1.2));
    // The upper carton sits centred over the lower pair: the pair spans x 0 to 96 and the upper
    // one 25 to 71, so both have their middle at 48.
    const QList<QRectF> boxes = {QRectF(0, 58, 46, 38), QRectF(50, 58, 46, 38), QRectF(25, 18, 46, 38)};
    for (const QRectF &box : boxes) {
        p.setBrush(face);
        p.drawRoundedRect(box, 3, 3);
        p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.top() + 12));
    }
    const QList<qreal> bars = {20, 34, 27, 48, 62};
    for (int i = 0; i < bars.size(); ++i) {
        // Since y grows downwards, the height is subtracted from a common base line at 96, where
        // the lower cartons end too. The last bar, 62 high, runs from y 34 to 96.
        const QRectF bar(112 + i * 14, 96 - bars[i], 9, bars[i]);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, QColor(255, 214, 102, 230));
        g.setColorAt(1, QColor(255, 170, 60, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, 2, 2);
    }
    p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath trend;
    trend.moveTo(108, 80);
    trend.lineTo(130, 66);
    trend.lineTo(146, 72);
    trend.lineTo(166, 44);
    trend.lineTo(186, 28);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trend);
    p.restore();
}

} // namespace

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"FM_Splash"_s);
    // Closing merely hides the window, so it stays registered for ShowSplashStatus until it is
    // destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(Width, Height);
    setWindowTitle(AppState::builtInTitle());

    m_version = makeLabel(this, u"Lbl_Version"_s, 10, QColor(255, 236, 179), true);
    m_version->setGeometry(292, 16, 114, 22);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_tip = makeLabel(this, u"LblTip"_s, 9, QColor(230, 240, 255));
    m_tip->setGeometry(20, 222, 260, 20);
    m_tip->setText(u"正在启动..."_s);

    m_link = makeLabel(this, u"Lbl_WebSite"_s, 9, QColor(200, 225, 255));
    m_link->setGeometry(282, 222, 124, 20);
    m_link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_link->setText(u"<a href=\"%1\" style=\"color:#c8e1ff\">访问我们的网站</a>"_s.arg(makerWebSite()));
    m_link->setTextFormat(Qt::RichText);
    // With this off, the label emits linkActivated instead of opening the address itself, and the
    // connection below passes it to the desktop.
    m_link->setOpenExternalLinks(false);
    m_link->setCursor(Qt::PointingHandCursor);
    connect(m_link, &QLabel::linkActivated, this, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });

    // Registered last, when m_tip exists, because a status call dereferences that label.
    currentSplash() = this;
}

SplashWindow::~SplashWindow()
{
    // A newer window may have taken over the registration; destroying an older one must then leave
    // it alone.
    if (currentSplash() == this)
        currentSplash() = nullptr;
}

QString SplashWindow::versionCaption(const QString &shortVersion)
{
    return u"V"_s + shortVersion + u"版"_s;
}

QString SplashWindow::makerWebSite()
{
    return u"https://pelda.example.com/"_s;
}

void SplashWindow::setStatus(const QString &text)
{
    m_tip->setText(text);
    // repaint draws at once, where update would wait for the event loop, so the text appears even
    // while start-up work keeps that loop from running.
    m_tip->repaint();
}

QString SplashWindow::status() const
{
    return m_tip->text();
}

QString SplashWindow::versionText() const
{
    return m_version->text();
}

void SplashWindow::showEvent(QShowEvent *event)
{
    m_version->setText(versionCaption(ShortVersionText()));
    // Subtracting the window's own centre turns the centre of the screen area into a top left
    // corner. With an available area of 1920 by 1040 at the origin, (959, 519) minus (210, 126)
    // puts the window at (749, 393).
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

// Paints from back to front, so the order of the steps decides what covers what. The labels are
// child widgets and appear above everything painted here.
void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();

    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0.0, QColor(18, 52, 110));
    sky.setColorAt(0.55, QColor(22, 98, 160));
    sky.setColorAt(1.0, QColor(20, 140, 170));
    p.fillRect(r, sky);

    QRadialGradient glow(QPointF(r.width() * 0.78, r.height() * 0.2), r.width() * 0.55);
    // The glow fades to full transparency at its radius, which leaves no visible rim where the
    // gradient ends.
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);

    // Two soft waves along the bottom carry the status line.
    QPainterPath wave;
    wave.moveTo(0, r.height() - 58);
    wave.cubicTo(r.width() * 0.3, r.height() - 92, r.width() * 0.6, r.height() - 20, r.width(), r.height() - 64);
    wave.lineTo(r.width(), r.height());
    wave.lineTo(0, r.height());
    wave.closeSubpath();
    p.fillPath(wave, QColor(255, 255, 255, 28));
    QPainterPath band;
    // The band covers y 215 to 253 and so lies behind the status and link labels, which occupy y
    // 222 to 242.
    band.addRect(QRectF(0, r.height() - 38, r.width(), 38));
    p.fillPath(band, QColor(8, 30, 70, 120));

    drawEmblem(p, QRectF(228, 48, 190, 100));

    p.setPen(QColor(255, 255, 255));
    QFont title = font();
    // Pixel sizes keep the painted text in the same units as the fixed rectangles, whatever the
    // font resolution of the screen.
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(22, 44, 260, 46), Qt::AlignLeft | Qt::AlignVCenter, u"岚澈进销存"_s);

    QFont subtitle = font();
    subtitle.setPixelSize(16);
    p.setFont(subtitle);
    p.setPen(QColor(214, 232, 255));
    p.drawText(QRectF(24, 94, 240, 24), Qt::AlignLeft | Qt::AlignVCenter, u"管理软件 · SQL网络版"_s);

    p.setPen(QPen(QColor(255, 214, 102), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 126), QPointF(84, 126));

    QFont small = font();
    small.setPixelSize(11);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(small);
    p.setPen(QColor(190, 214, 240));
    p.drawText(QRectF(24, 136, 240, 18), Qt::AlignLeft | Qt::AlignVCenter, u"采购 · 销售 · 库存 · 财务"_s);
    p.drawText(QRectF(24, 156, 240, 18), Qt::AlignLeft | Qt::AlignVCenter, u"PELDA PURCHASE SALES INVENTORY"_s);

    p.setPen(QColor(255, 255, 255, 40));
    p.setBrush(Qt::NoBrush);
    // The inset of half a pixel puts the outline on pixel centres; on whole coordinates
    // antialiasing would spread it over two pixels and the window edge would cut off the outer
    // half.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void ShowSplashStatus(const QString &text)
{
    if (SplashWindow *splash = currentSplash())
        splash->setStatus(text);
}
