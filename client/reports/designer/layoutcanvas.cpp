/*
 * Shows a report layout as a stack of bands on a grey ground and lets mouse and keys edit it. The
 * layout is in millimetres and pxPerMm() converts it; painting and hit testing share bandTop() and
 * itemRect(), so what is seen is what is hit. The selection is a pair of indexes: no item means
 * the band itself is selected, no band means nothing is. The canvas's own edits emit
 * aboutToChange() while the layout is still the old one and changed() once it is done.
 */
#include "client/reports/designer/layoutcanvas.h"

#include "client/data/format/fieldcaptions.h"
#include "client/reports/engine/reportrenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// Pixels of grey around the page, the same at every zoom.
constexpr int Margin = 24;
constexpr int Handle = 7;

QString systemText(SystemField field)
{
    switch (field) {
    case SystemField::PageNumber: return u"<页码>"_s;
    case SystemField::PageCount: return u"<总页数>"_s;
    case SystemField::PageOfPages: return u"<第 n 页 / 共 m 页>"_s;
    case SystemField::Date: return u"<日期>"_s;
    case SystemField::DateTime: return u"<打印时间>"_s;
    case SystemField::CompanyName: return u"<公司名称>"_s;
    }
    return {};
}
} // namespace

LayoutCanvas::LayoutCanvas(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Move events are needed without a pressed button too, so that the cursor can change over a
    // band's lower edge.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
}

// The selection is kept by position, not by identity: the same indexes may mean another band or
// item in the new layout. Sorting comes first because it decides what the indexes refer to, and
// the item is checked only after the band is known to exist.
void LayoutCanvas::setLayout(const ReportLayout &layout)
{
    m_layout = layout;
    m_layout.sortBands();
    if (m_band >= m_layout.bands.size())
        m_band = -1;
    if (m_band < 0 || m_item >= m_layout.bands.at(m_band).items.size())
        m_item = -1;
    resizeToContents();
    update();
    Q_EMIT selectionChanged();
}

void LayoutCanvas::setTool(Tool tool)
{
    m_tool = tool;
    setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

void LayoutCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.5, zoom, 3.0);
    resizeToContents();
    update();
}

// At 96 dpi and zoom 1 a millimetre is about 3.78 pixels.
double LayoutCanvas::pxPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

int LayoutCanvas::left() const
{
    return Margin;
}

// Returns the top of the band's white area, below its header; callers subtract BandHeaderHeight to
// get the header. `band` may equal the number of bands, which sizeHint() uses to find the end of
// the stack. The extra pixel per band is the dividing line. Heights are added up unrounded and
// rounded once, so errors do not grow down the page.
int LayoutCanvas::bandTop(int band) const
{
    double y = Margin;
    for (int i = 0; i < band; ++i)
        y += BandHeaderHeight + m_layout.bands.at(i).height * pxPerMm() + 1;
    return int(std::round(y)) + BandHeaderHeight;
}

QSize LayoutCanvas::sizeHint() const
{
    const int width = int(m_layout.pageWidth * pxPerMm()) + 2 * Margin;
    const int height = (m_layout.bands.isEmpty() ? Margin : bandTop(int(m_layout.bands.size())) - BandHeaderHeight) + Margin;
    return {width, height};
}

void LayoutCanvas::resizeToContents()
{
    setMinimumSize(sizeHint());
    // Enlarges the widget where the contents need it and otherwise keeps its present size.
    resize(sizeHint().expandedTo(size()));
    updateGeometry();
}

QRectF LayoutCanvas::itemRect(int band, int item) const
{
    const ReportItem &it = m_layout.bands.at(band).items.at(item);
    const double s = pxPerMm();
    // A lying line may have height 0. It gets at least 1 mm here, which gives it an area that can
    // be seen as selected and hit with the mouse.
    const double h = it.kind == ItemKind::Line && it.width >= it.height ? qMax(it.height, 1.0) : it.height;
    return QRectF(left() + (m_layout.marginLeft + it.x) * s, bandTop(band) + it.y * s, it.width * s, h * s);
}

// The flag is rewritten for each band passed, so on return it belongs to the band returned. A band
// also claims 3 pixels below its end, though the next header starts there; being tested first, the
// upper band wins and its edge can be grabbed from both sides.
int LayoutCanvas::bandAt(const QPoint &pos, bool *onLowerEdge) const
{
    for (int i = 0; i < m_layout.bands.size(); ++i) {
        const int top = bandTop(i) - BandHeaderHeight;
        const int bottom = bandTop(i) + int(m_layout.bands.at(i).height * pxPerMm());
        if (onLowerEdge)
            *onLowerEdge = std::abs(pos.y() - bottom) <= 3;
        if (pos.y() >= top && pos.y() <= bottom + 3)
            return i;
    }
    if (onLowerEdge)
        *onLowerEdge = false;
    return -1;
}

QString LayoutCanvas::designText(const ReportItem &item) const
{
    switch (item.kind) {
    case ItemKind::Label:
        // These tags stand for goods fields and show the field's caption. Without one, the label
        // falls through to its own text or name.
        if (item.tag >= 1001 && item.tag <= 1010) {
            const QString caption = goodFieldCaptions().value(goodsFieldForTag(item.tag).toLower());
            if (!caption.isEmpty())
                return caption;
        }
        if (item.text.isEmpty() && !item.name.isEmpty()) {
            // Labels filled at print time show what fills them.
            if (item.name == u"Subtitle"_s)
                return u"<副标题>"_s;
            return u"<"_s + item.name + u">"_s;
        }
        return item.text;
    case ItemKind::Field: {
        // A field without a caption shows its raw name, so a sum over qty reads "Σ [qty]".
        const QString caption = m_captions.value(item.field.toLower(), item.field);
        const QString prefix = item.aggregate == Aggregate::Sum ? u"Σ "_s : item.aggregate == Aggregate::Count ? u"# "_s : QString();
        return prefix + u"["_s + caption + u"]"_s;
    }
    case ItemKind::System:
        return systemText(item.system);
    default:
        return {};
    }
}

void LayoutCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double s = pxPerMm();
    const int pageLeft = left();
    const int pageWidth = int(m_layout.pageWidth * s);
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        const ReportBand &band = m_layout.bands.at(b);
        const QRect header(pageLeft, bandTop(b) - BandHeaderHeight, pageWidth, BandHeaderHeight);
        // The header is highlighted only when the band itself is selected, not when one of its
        // items is.
        p.fillRect(header, b == m_band && m_item < 0 ? QColor(145, 187, 255) : QColor(232, 232, 232));
        p.setPen(QColor(90, 90, 90));
        QString caption = bandKindName(band.kind);
        if (!band.groupField.isEmpty())
            caption += u"（分组：%1）"_s.arg(m_captions.value(band.groupField.toLower(), band.groupField));
        p.drawText(header.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        const QRect area(pageLeft, bandTop(b), pageWidth, int(band.height * s));
        p.fillRect(area, Qt::white);
        // Margins and a 5 mm grid help placing items by eye.
        p.setPen(QPen(QColor(210, 225, 245), 1, Qt::DotLine));
        const int bodyLeft = pageLeft + int(m_layout.marginLeft * s);
        const int bodyRight = pageLeft + int((m_layout.pageWidth - m_layout.marginRight) * s);
        p.drawLine(bodyLeft, area.top(), bodyLeft, area.bottom());
        p.drawLine(bodyRight, area.top(), bodyRight, area.bottom());
        p.setPen(QColor(225, 225, 225));
        // Rows start at 5 mm and stop short of the lower edge: a band 10 mm high gets a single
        // row. Columns count from the left margin, as item positions do.
        for (double mm = 5; mm < band.height; mm += 5)
            for (double x = 0; x < m_layout.bodyWidth(); x += 5)
                p.drawPoint(QPointF(bodyLeft + x * s, area.top() + mm * s));
        // Clipping keeps an item that is larger than its band from painting over the neighbours;
        // restore() lifts it before the dividing line is drawn.
        p.save();
        p.setClipRect(area);
        for (int i = 0; i < band.items.size(); ++i)
            paintReportItem(p, band.items.at(i), itemRect(b, i), s, designText(band.items.at(i)), m_layout.fontFamily);
        p.restore();
        p.setPen(QColor(170, 170, 170));
        p.drawLine(area.bottomLeft(), area.bottomRight());
    }
    // Drawn after all bands and without clipping, so the frame stays visible where an item reaches
    // beyond its band.
    if (m_band >= 0 && m_item >= 0 && m_band < m_layout.bands.size() && m_item < m_layout.bands.at(m_band).items.size()) {
        const QRectF r = itemRect(m_band, m_item).adjusted(-1, -1, 1, 1);
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.fillRect(QRectF(r.right() - Handle + 1, r.bottom() - Handle + 1, Handle, Handle), QColor(0, 90, 200));
    }
}

// Takes the indexes unchecked; -1 stands for none.
void LayoutCanvas::select(int band, int item)
{
    m_band = band;
    m_item = item;
    update();
    Q_EMIT selectionChanged();
}

// The pointer leads into the layout's own list. It must not be kept once items or bands are added
// or removed or the layout is replaced.
ReportItem *LayoutCanvas::currentItem()
{
    if (m_band < 0 || m_band >= m_layout.bands.size())
        return nullptr;
    auto &items = m_layout.bands[m_band].items;
    return m_item >= 0 && m_item < items.size() ? &items[m_item] : nullptr;
}

ReportBand *LayoutCanvas::currentBand()
{
    return m_band >= 0 && m_band < m_layout.bands.size() ? &m_layout.bands[m_band] : nullptr;
}

// Rounds to half millimetres: 3.3 doubles to 6.6, rounds to 7 and gives 3.5.
double LayoutCanvas::snap(double mm)
{
    return std::round(mm * 2) / 2;
}

// The item goes into the selected band. With none selected it goes into the last detail band, as
// the search does not stop at the first; without one, nothing is added or signalled.
void LayoutCanvas::addItem(const ReportItem &item)
{
    int band = m_band;
    if (band < 0)
        for (int i = 0; i < m_layout.bands.size(); ++i)
            if (m_layout.bands.at(i).kind == BandKind::Detail)
                band = i;
    if (band < 0)
        return;
    Q_EMIT aboutToChange();
    ReportItem placed = item;
    // An item higher than its band is cut to the band's height.
    placed.height = qMin(placed.height, m_layout.bands.at(band).height);
    m_layout.bands[band].items.append(placed);
    select(band, int(m_layout.bands.at(band).items.size()) - 1);
    Q_EMIT changed();
}

void LayoutCanvas::deleteSelected()
{
    if (!currentItem())
        return;
    Q_EMIT aboutToChange();
    m_layout.bands[m_band].items.removeAt(m_item);
    select(m_band, -1);
    Q_EMIT changed();
}

// Emits changed() alone, without aboutToChange(). The size is worked out again because band
// heights may differ.
void LayoutCanvas::layoutEdited()
{
    resizeToContents();
    update();
    Q_EMIT changed();
}

// What was hit is decided in a fixed order: outside all bands, an active tool, an item, a band's
// lower edge, then the band. Items come before the edge, so one lying on it is picked up instead
// of the edge.
void LayoutCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    bool onEdge = false;
    const int band = bandAt(pos, &onEdge);
    m_pressPos = event->position();
    m_dragChanged = false;
    if (band < 0) {
        select(-1, -1);
        return;
    }
    const double s = pxPerMm();
    if (m_tool != Tool::Select) {
        ReportItem item;
        // Turns pixels into millimetres from the left margin. At 3.78 pixels per mm and a margin
        // of 10, a click 100 pixels into the page gives 26.46 - 10 = 16.46, snapped to 16.5.
        // Clicks in the margin give 0.
        item.x = snap(qMax(0.0, (pos.x() - left()) / s - m_layout.marginLeft));
        item.y = snap(qMax(0.0, (pos.y() - bandTop(band)) / s));
        switch (m_tool) {
        case Tool::Label: item.kind = ItemKind::Label; item.text = u"标签"_s; break;
        case Tool::Field: item.kind = ItemKind::Field; break;
        case Tool::System: item.kind = ItemKind::System; item.system = SystemField::PageOfPages; item.width = 40; break;
        case Tool::Line: item.kind = ItemKind::Line; item.height = 0; item.width = 50; break;
        case Tool::Box: item.kind = ItemKind::Box; item.width = 40; item.height = 10; break;
        case Tool::Select: break;
        }
        // Set directly because addItem() places into m_band; its call to select() then announces
        // the new selection.
        m_band = band;
        addItem(item);
        // A tool places one item and is then dropped; the signal tells listeners so.
        setTool(Tool::Select);
        Q_EMIT toolFinished();
        return;
    }
    // Topmost first: the item drawn last is hit first.
    const auto &items = m_layout.bands.at(band).items;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        // Two extra pixels on each side make thin lines easier to hit.
        const QRectF r = itemRect(band, i).adjusted(-2, -2, 2, 2);
        if (!r.contains(event->position()))
            continue;
        select(band, i);
        // The item as it was when pressed. Moves are worked out from this copy, so snapping does
        // not add up during a drag.
        m_pressItem = items.at(i);
        // `r` is already 2 pixels larger than the item, so this covers the square drawn by
        // paintEvent() plus 2 pixels all round.
        const QRectF handle(r.right() - Handle - 2, r.bottom() - Handle - 2, Handle + 4, Handle + 4);
        m_drag = handle.contains(event->position()) ? Drag::Resize : Drag::Move;
        // Sent on the press, before any movement is known, so a plain click on an item emits it
        // without a changed() to follow.
        Q_EMIT aboutToChange();
        return;
    }
    if (onEdge) {
        select(band, -1);
        m_pressBandHeight = m_layout.bands.at(band).height;
        m_drag = Drag::BandHeight;
        Q_EMIT aboutToChange();
        return;
    }
    select(band, -1);
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const double s = pxPerMm();
    if (m_drag == Drag::None) {
        bool onEdge = false;
        bandAt(event->position().toPoint(), &onEdge);
        if (m_tool == Tool::Select)
            setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // The whole distance since the press, not since the last event.
    const QPointF delta = (event->position() - m_pressPos) / s;
    if (m_drag == Drag::BandHeight) {
        ReportBand &band = m_layout.bands[m_band];
        band.height = qBound(2.0, snap(m_pressBandHeight + delta.y()), m_layout.bodyHeight());
        m_dragChanged = true;
        // The bands below move with the edge, so the height of the canvas changes as well.
        resizeToContents();
        update();
        return;
    }
    ReportItem *item = currentItem();
    if (!item)
        return;
    if (m_drag == Drag::Move) {
        // x counts from the left margin, so -marginLeft is the edge of the page. The right limit
        // stops the item's left side 2 mm before the outer edge of the right margin, and the limit
        // on y keeps its top at least 1 mm above the band's end, so a part stays within reach.
        item->x = qBound(-m_layout.marginLeft, snap(m_pressItem.x + delta.x()), m_layout.bodyWidth() + m_layout.marginRight - 2);
        item->y = qBound(0.0, snap(m_pressItem.y + delta.y()), m_layout.bands.at(m_band).height - 1);
    } else {
        // A line may shrink to 0 in either direction, which makes it exactly upright or level;
        // other items keep at least 2 mm.
        item->width = qMax(item->kind == ItemKind::Line ? 0.0 : 2.0, snap(m_pressItem.width + delta.x()));
        item->height = qMax(item->kind == ItemKind::Line ? 0.0 : 2.0, snap(m_pressItem.height + delta.y()));
    }
    m_dragChanged = true;
    update();
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // A press and release without a move reports no change.
    if (m_drag != Drag::None && m_dragChanged)
        Q_EMIT changed();
    m_drag = Drag::None;
}

void LayoutCanvas::keyPressEvent(QKeyEvent *event)
{
    ReportItem *item = currentItem();
    if (event->key() == Qt::Key_Delete) {
        deleteSelected();
        return;
    }
    if (!item) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps are added without snapping: an item at 3.3 goes to 3.8 and keeps its place off the
    // half-millimetre grid.
    const double step = event->modifiers() & Qt::ShiftModifier ? 5 : 0.5;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Q_EMIT aboutToChange();
    // Fetched again because a listener may have copied the layout. Qt's lists share their data
    // until written to, so the old pointer could then change the copy as well; currentItem()
    // detaches the list first.
    item = currentItem();
    item->x += dx;
    item->y = qMax(0.0, item->y + dy);
    update();
    Q_EMIT changed();
}
