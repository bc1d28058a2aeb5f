#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QtCharts/QChartView>

class QPainter;

// What the chart settings dialog edits.
struct ChartLook
{
    QColor background = Qt::white;
    bool gradient = false;
    QColor gradientStart = Qt::white;
    QColor gradientEnd = QColor(0xc0, 0xd8, 0xf0);
    bool legendVisible = true;
    int offsetX = 0; // pixels the plot is moved right
    int offsetY = 0; // pixels the plot is moved down
    int zoomPercent = 100;

    bool operator==(const ChartLook &) const = default;
};

// The chart of the analysis windows: bars side by side, lines or a pie over one list of
// categories, with a title, a legend that can sit on any side, zoom and picture export.
class ReportChart : public QChartView
{
    Q_OBJECT

public:
    enum class Kind { Bars, Lines, Pie };

    struct Series
    {
        QString name;
        QColor color;
        QList<double> values; // one per category
    };

    explicit ReportChart(QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    // Bars and lines: one point per category in each series.
    void setData(const QStringList &categories, const QList<Series> &series);
    // One slice per label for a pie; as bars, one bar per label, each its own colour.
    void setShares(const QStringList &labels, const QList<double> &values);
    // Numbers written on the bars or slices.
    void setValueMarksVisible(bool visible);

    void setTitle(const QString &title);
    QString title() const;
    void setTitleFont(const QFont &font);
    QFont titleFont() const;
    // Axis, legend and mark texts.
    void setTextFont(const QFont &font, const QColor &color = Qt::black);

    void setLegendAlignment(Qt::Alignment alignment);
    Qt::Alignment legendAlignment() const;

    ChartLook look() const { return m_look; }
    void setLook(const ChartLook &look);
    int zoomPercent() const { return m_look.zoomPercent; }
    void setZoomPercent(int percent);

    // By the file's suffix: a picture (bmp, png, jpg), a drawing (svg) or a one-page pdf;
    // without a suffix a bitmap. False when it cannot be written.
    bool savePicture(const QString &fileName);
    // Draws the chart into `target` of any paint device; `proportional` keeps its shape.
    void renderTo(QPainter *painter, const QRectF &target, bool proportional);

Q_SIGNALS:
    void lookChanged();

private:
    void rebuild();
    void applyLook();

    Kind m_kind = Kind::Bars;
    QStringList m_categories;
    QList<Series> m_series;
    bool m_shares = false;
    bool m_marks = false;
    QFont m_textFont;
    QColor m_textColor = Qt::black;
    bool m_textFontSet = false;
    ChartLook m_look;
    QMargins m_baseMargins;
};
