#pragma once

#include "client/reports/charts/reportchart.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSlider;
class QLabel;

// "设置": edits a chart as you go. Background colour, gradient and legend on one tab; the
// picture's offset and size on the other. It opens on the chart's current values.
class ChartSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChartSettingsDialog(ReportChart *chart, QWidget *parent = nullptr);

    // The colour dialog stands behind these; tests set colours directly.
    void setBackground(const QColor &color);
    void setGradientStart(const QColor &color);
    void setGradientEnd(const QColor &color);

    QGroupBox *gradientBox() const { return m_gradient; }
    QCheckBox *legendBox() const { return m_legend; }
    QSlider *horizontalOffset() const { return m_offsetX; }
    QSlider *verticalOffset() const { return m_offsetY; }
    QSlider *zoom() const { return m_zoom; }
    QPushButton *resetZoomButton() const { return m_resetZoom; }

private:
    void pickColor(QColor ChartLook::*member);
    void apply();
    void showLook();

    ReportChart *m_chart;
    ChartLook m_look;
    QPushButton *m_background;
    QGroupBox *m_gradient;
    QPushButton *m_start;
    QPushButton *m_end;
    QCheckBox *m_legend;
    QSlider *m_offsetX;
    QSlider *m_offsetY;
    QSlider *m_zoom;
    QLabel *m_zoomValue;
    QPushButton *m_resetZoom;
};
