/*
 * Draws bars, lines or a pie from data held in the widget. Setters for kind, data, marks and text
 * font store their value and call rebuild(), which replaces the whole QChart and ends in
 * applyLook(). A change of look alone skips the rebuild and only runs applyLook(). Title and
 * legend alignment are stored nowhere but in the QChart, so rebuild() has to carry them over.
 * Every export format is drawn through renderTo().
 */
#include "client/reports/charts/reportchart.h"

#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

using namespace Qt::Literals::StringLiterals;

namespace {

// Room is left around the pie for the value marks beside the slices.
constexpr qreal PieSize = 0.5;

// Colours for bars and slices that come without one of their own.
QColor paletteColor(int i)
{
    // Ten colours, repeated from the start when they run out: index 12 gives 12 % 10 = 2, the
    // green one. The index must not be negative.
    static const QList<QColor> colors = {QColor(0xd0, 0x30, 0x30), QColor(0x30, 0x60, 0xd0), QColor(0x30, 0xa0, 0x40),
                                         QColor(0xe0, 0xa0, 0x20), QColor(0x80, 0x40, 0xb0), QColor(0x20, 0xa0, 0xb0),
                                         QColor(0xe0, 0x60, 0x90), QColor(0x80, 0x80, 0x30), QColor(0x60, 0x60, 0x60),
                                         QColor(0xa0, 0x50, 0x20)};
    return colors.at(i % colors.size());
}

QString markText(double value)
{
    return QString::number(value, 'f', 2);
}

}

// The view owns the chart it is given. The margins are read before applyLook() changes them,
// because they are the base that later offsets are added to.
ReportChart::ReportChart(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->legend()->setAlignment(Qt::AlignRight);
    m_baseMargins = chart()->margins();
    m_textFont = chart()->legend()->font();
    applyLook();
}

void ReportChart::setKind(Kind kind)
{
    m_kind = kind;
    rebuild();
}

// A series may hold fewer values than there are categories; the missing ones are drawn as 0, since
// rebuild() reads them with value(i).
void ReportChart::setData(const QStringList &categories, const QList<Series> &series)
{
    m_shares = false;
    m_categories = categories;
    m_series = series;
    rebuild();
}

// Shares are stored as one unnamed series without a colour. The flag makes the bar branch split it
// into one set per label; the pie reads the first series with or without it.
void ReportChart::setShares(const QStringList &labels, const QList<double> &values)
{
    m_shares = true;
    m_categories = labels;
    m_series = {{QString(), QColor(), values}};
    rebuild();
}

void ReportChart::setValueMarksVisible(bool visible)
{
    m_marks = visible;
    rebuild();
}

void ReportChart::setTitle(const QString &title)
{
    chart()->setTitle(title);
}

QString ReportChart::title() const
{
    return chart()->title();
}

void ReportChart::setTitleFont(const QFont &font)
{
    chart()->setTitleFont(font);
}

QFont ReportChart::titleFont() const
{
    return chart()->titleFont();
}

// Until this is called, axes and legend keep the chart's own fonts, while value marks use the
// legend font taken in the constructor. The flag records that the caller made a choice.
void ReportChart::setTextFont(const QFont &font, const QColor &color)
{
    m_textFont = font;
    m_textColor = color;
    m_textFontSet = true;
    rebuild();
}

void ReportChart::setLegendAlignment(Qt::Alignment alignment)
{
    chart()->legend()->setAlignment(alignment);
}

Qt::Alignment ReportChart::legendAlignment() const
{
    return chart()->legend()->alignment();
}

// An equal look returns early, so a listener that sets the same look again does not start a loop
// of signals. The data is untouched, hence no rebuild.
void ReportChart::setLook(const ChartLook &look)
{
    if (look == m_look)
        return;
    m_look = look;
    applyLook();
    Q_EMIT lookChanged();
}

// Bounds the value before it enters the look: 5 becomes 10 and 2000 becomes 1000. setLook() itself
// does not check the range.
void ReportChart::setZoomPercent(int percent)
{
    ChartLook look = m_look;
    look.zoomPercent = qBound(10, percent, 1000);
    setLook(look);
}

void ReportChart::rebuild()
{
    // A fresh chart for every drawing: axes taken off a chart that changes kind leave their
    // labels painted behind the new ones.
    QChart *old = chart();
    // These properties live in the old chart, so they are copied while it still exists. Legend
    // text colour is not among them; it is set again further down once setTextFont() has been
    // used.
    auto *c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    c->setTitle(old->title());
    c->setTitleFont(old->titleFont());
    c->setTitleBrush(old->titleBrush());
    c->legend()->setAlignment(old->legend()->alignment());
    c->legend()->setFont(old->legend()->font());
    // setChart() hands the previous chart back to the caller instead of deleting it, so it must be
    // deleted here, after the view has let go of it.
    setChart(c);
    delete old;

    if (m_kind == Kind::Pie) {
        auto *pie = new QPieSeries;
        // A pie shows one series, the first. With no series at all, value(i) yields 0 for each
        // slice.
        const QList<double> values = m_series.isEmpty() ? QList<double>() : m_series.first().values;
        for (int i = 0; i < m_categories.size(); ++i) {
            QPieSlice *slice = pie->append(m_categories.at(i), values.value(i));
            slice->setColor(paletteColor(i));
            slice->setLabel(m_marks ? m_categories.at(i) + u' ' + markText(values.value(i)) : m_categories.at(i));
            slice->setLabelVisible(m_marks);
            slice->setLabelFont(m_textFont);
            slice->setLabelColor(m_textColor);
        }
        // Legend markers exist only once the series is in the chart. They start out with the
        // slice's label, which includes the number when marks are on, so they are renamed below.
        c->addSeries(pie);
        // The legend names the slices; the marks beside them carry the values.
        const QList<QLegendMarker *> markers = c->legend()->markers(pie);
        for (int i = 0; i < markers.size() && i < m_categories.size(); ++i)
            markers.at(i)->setLabel(m_categories.at(i));
    } else if (m_kind == Kind::Bars) {
        auto *bars = new QBarSeries;
        if (m_shares) {
            // One bar per label, each its own colour and legend entry.
            const QList<double> values = m_series.isEmpty() ? QList<double>() : m_series.first().values;
            for (int i = 0; i < m_categories.size(); ++i) {
                auto *set = new QBarSet(m_categories.at(i));
                set->append(values.value(i));
                set->setColor(paletteColor(i));
                set->setLabelFont(m_textFont);
                set->setLabelColor(m_textColor);
                bars->append(set);
            }
        } else {
            // Each series becomes a bar set with one value per category; the bar series places the
            // sets side by side within a category.
            for (int s = 0; s < m_series.size(); ++s) {
                auto *set = new QBarSet(m_series.at(s).name);
                for (int i = 0; i < m_categories.size(); ++i)
                    set->append(m_series.at(s).values.value(i));
                set->setColor(m_series.at(s).color.isValid() ? m_series.at(s).color : paletteColor(s));
                set->setLabelFont(m_textFont);
                set->setLabelColor(m_textColor);
                bars->append(set);
            }
        }
        bars->setLabelsVisible(m_marks);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        bars->setLabelsFormat(u"@value"_s);
        // The series and both axes must belong to the chart before attachAxis() can link them.
        c->addSeries(bars);
        auto *x = new QBarCategoryAxis;
        x->append(m_shares ? QStringList{u" "_s} : m_categories); // one unnamed group of bars
        auto *y = new QValueAxis;
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(x);
        bars->attachAxis(y);
        if (m_categories.isEmpty())
            y->setRange(0, 1); // nothing to scale to yet
        else
            y->applyNiceNumbers();
        y->setLabelFormat(u"%g"_s);
    } else {
        // Sum over all series, the base for the percentages in the legend. With two series adding
        // up to 30 and 70, the first is named with " 30.00%". A total of 0 leaves the percentage
        // out rather than dividing by it.
        double total = 0;
        for (const Series &series : m_series)
            for (double v : series.values)
                total += v;
        auto *x = new QBarCategoryAxis;
        x->append(m_categories);
        auto *y = new QValueAxis;
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        // Both ends start at 0, so the value axis always includes zero: values from 20 to 50 give
        // 0 to 50, values from -3 to 8 give -3 to 8.
        double low = 0;
        double high = 0;
        for (int s = 0; s < m_series.size(); ++s) {
            const Series &series = m_series.at(s);
            auto *line = new QLineSeries;
            double sum = 0;
            for (int i = 0; i < m_categories.size(); ++i) {
                const double v = series.values.value(i);
                // The category axis places category i at position i, so the index serves as the x
                // value.
                line->append(i, v);
                sum += v;
                low = qMin(low, v);
                high = qMax(high, v);
            }
            // Each legend entry carries its share of the whole.
            const QString share = total != 0 ? QString::asprintf(" %.2f%%", sum / total * 100) : QString();
            line->setName(series.name + share);
            QPen pen(series.color.isValid() ? series.color : paletteColor(s));
            pen.setWidth(2);
            line->setPen(pen);
            // With a single category there is no segment to draw, and the point is all that shows.
            line->setPointsVisible(true);
            c->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
        }
        // The ends are equal only when every value is 0 or there are none; the range then becomes
        // 0 to 1 instead of being empty.
        y->setRange(low, high > low ? high : low + 1);
        y->applyNiceNumbers();
        y->setLabelFormat(u"%g"_s);
    }

    if (m_textFontSet) {
        for (QAbstractAxis *axis : c->axes()) {
            axis->setLabelsFont(m_textFont);
            axis->setLabelsColor(m_textColor);
        }
        c->legend()->setFont(m_textFont);
        c->legend()->setLabelColor(m_textColor);
    }
    // The new chart has default background, margins and zoom, and pie size and zoom act on series,
    // so this comes after they are added.
    applyLook();
}

// Can be called any number of times: each setting is worked out from the look and fixed base
// values, not from the chart's present state.
void ReportChart::applyLook()
{
    QChart *c = chart();
    if (m_look.gradient) {
        QLinearGradient gradient(0, 0, 0, 1);
        // Coordinates run from 0 to 1 across the painted area, so the gradient goes from top to
        // bottom at whatever size the chart has.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, m_look.gradientStart);
        gradient.setColorAt(1, m_look.gradientEnd);
        c->setBackgroundBrush(gradient);
    } else {
        c->setBackgroundBrush(m_look.background);
    }
    c->legend()->setVisible(m_look.legendVisible);

    // Moving the picture shifts the plot inside the chart's frame; the frame stays put.
    const QMargins &m = m_baseMargins;
    // What one side gains the other loses, down to 0. With base margins of 10 and offsetX 30, left
    // becomes 40 and right 0, so beyond the base margin the plot also gets narrower.
    c->setMargins(QMargins(qMax(0, m.left() + m_look.offsetX), qMax(0, m.top() + m_look.offsetY),
                           qMax(0, m.right() - m_look.offsetX), qMax(0, m.bottom() - m_look.offsetY)));

    const qreal factor = m_look.zoomPercent / 100.0;
    // A pie has no axes to zoom, so its size is scaled instead. At 200 percent it reaches 0.5 * 2
    // = 1.0, the full plot area, and larger values change nothing more.
    if (m_kind == Kind::Pie) {
        for (QAbstractSeries *series : c->series())
            if (auto *pie = qobject_cast<QPieSeries *>(series))
                pie->setPieSize(qMin(1.0, PieSize * factor));
    } else if (!c->series().isEmpty()) {
        // zoom() multiplies the present zoom. Without the reset, applying 200 percent twice would
        // show 400.
        c->zoomReset();
        if (m_look.zoomPercent != 100)
            c->zoom(factor);
    }
}

bool ReportChart::savePicture(const QString &fileName)
{
    // A small or not yet laid out widget still gives a usable picture: 120 x 300 is saved as 200 x
    // 300.
    const QSize size = this->size().expandedTo(QSize(200, 150));
    const QString format = QFileInfo(fileName).suffix().toLower();
    if (format == u"svg"_s) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title());
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        renderTo(&painter, QRectF(QPointF(0, 0), size), false);
        return painter.end();
    }
    if (format == u"pdf"_s) {
        // One page the chart's own shape, so the picture comes out as it is drawn on screen.
        QPdfWriter pdf(fileName);
        pdf.setTitle(title());
        pdf.setCreator(u"Pelda"_s);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Converts pixels at 96 per inch to millimetres: 960 pixels make a page 254 mm wide.
        pdf.setPageSize(QPageSize(QSizeF(size) * 25.4 / 96.0, QPageSize::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        // The target is in the writer's own device units, which are not widget pixels.
        renderTo(&painter, QRectF(0, 0, pdf.width(), pdf.height()), true);
        return painter.end();
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderTo(&painter, image.rect(), false);
    }
    // The suffix is passed as the format name; save() returns false for one that Qt has no writer
    // for.
    const QByteArray imageFormat = format.isEmpty() ? QByteArray("bmp") : format.toLatin1();
    return image.save(fileName, imageFormat.constData());
}

// Without `proportional` the chart is stretched to fill the target. With it, a 400 x 300 chart in
// an 800 x 300 target stays 400 x 300 and is centred, leaving 200 free on either side. A chart
// without area falls back to the full target.
void ReportChart::renderTo(QPainter *painter, const QRectF &target, bool proportional)
{
    const QRectF source = chart()->sceneBoundingRect();
    QRectF to = target;
    if (proportional && source.width() > 0 && source.height() > 0) {
        QSizeF fitted = source.size();
        fitted.scale(target.size(), Qt::KeepAspectRatio);
        to = QRectF(target.topLeft(), fitted);
        to.moveCenter(target.center());
    }
    // `to` already has the wanted shape; keeping the aspect ratio here would undo the stretching.
    scene()->render(painter, to, source, Qt::IgnoreAspectRatio);
}
