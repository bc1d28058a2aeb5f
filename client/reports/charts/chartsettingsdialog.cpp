/*
 * Edits a chart's look while the chart stays in view. The dialog keeps its own copy of the look,
 * read from the chart once at construction, and each control changes one field of that copy.
 * apply() then hands the whole copy to the chart and showLook() brings the controls back in line
 * with it. Changes reach the chart at once, so closing has nothing left to commit and there is no
 * way back to the earlier look.
 */
#include "client/reports/charts/chartsettingsdialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QPushButton *colorButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setIconSize(QSize(28, 14));
    return button;
}

void showColor(QPushButton *button, const QColor &color)
{
    // A new pixmap holds undefined pixels until it is filled. Its size equals the icon size set in
    // colorButton(), so the swatch fills the icon without scaling.
    QPixmap swatch(28, 14);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
}

QSlider *slider(int low, int high)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setRange(low, high);
    s->setMinimumWidth(220);
    return s;
}

}

// Widgets are created without a parent; the layouts and the tab widget adopt them, which is what
// deletes them with the dialog.
ChartSettingsDialog::ChartSettingsDialog(ReportChart *chart, QWidget *parent)
    : QDialog(parent), m_chart(chart), m_look(chart->look())
{
    setWindowTitle(u"设置"_s);
    setModal(true);

    auto *backgroundPage = new QWidget;
    auto *backgroundLayout = new QVBoxLayout(backgroundPage);
    m_background = colorButton(u"背景颜色..."_s);
    auto *backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(m_background);
    backgroundRow->addStretch();
    backgroundLayout->addLayout(backgroundRow);
    m_gradient = new QGroupBox(u"渐变"_s);
    m_gradient->setCheckable(true);
    auto *gradientLayout = new QHBoxLayout(m_gradient);
    m_start = colorButton(u"开始"_s);
    m_end = colorButton(u"结束"_s);
    gradientLayout->addWidget(m_start);
    gradientLayout->addWidget(m_end);
    gradientLayout->addStretch();
    backgroundLayout->addWidget(m_gradient);
    m_legend = new QCheckBox(u"图例可见"_s);
    backgroundLayout->addWidget(m_legend);
    backgroundLayout->addStretch();

    auto *shapePage = new QWidget;
    auto *shapeLayout = new QVBoxLayout(shapePage);
    auto *moveGroup = new QGroupBox(u"图像移动"_s);
    auto *moveLayout = new QFormLayout(moveGroup);
    m_offsetX = slider(-100, 100);
    m_offsetY = slider(-100, 100);
    moveLayout->addRow(u"左右"_s, m_offsetX);
    moveLayout->addRow(u"上下"_s, m_offsetY);
    shapeLayout->addWidget(moveGroup);
    auto *sizeGroup = new QGroupBox(u"大小调整"_s);
    auto *sizeLayout = new QHBoxLayout(sizeGroup);
    // The slider covers less than ReportChart::setZoomPercent() accepts. A chart opened at 500
    // shows the slider at its end, 300, while the label reads 500%; the look keeps 500 until the
    // slider is moved.
    m_zoom = slider(10, 300);
    m_zoomValue = new QLabel;
    m_zoomValue->setMinimumWidth(40);
    m_resetZoom = new QPushButton(u"恢复"_s);
    sizeLayout->addWidget(new QLabel(u"图的大小："_s));
    sizeLayout->addWidget(m_zoom, 1);
    sizeLayout->addWidget(m_zoomValue);
    sizeLayout->addWidget(m_resetZoom);
    shapeLayout->addWidget(sizeGroup);
    shapeLayout->addStretch();

    auto *tabs = new QTabWidget;
    tabs->addTab(backgroundPage, u"背景颜色"_s);
    tabs->addTab(shapePage, u"图形结构"_s);
    auto *close = new QPushButton(u"关闭"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // Fills the controls before any handler is connected, so opening the dialog changes nothing in
    // the chart.
    showLook();

    connect(m_background, &QPushButton::clicked, this, [this] { pickColor(&ChartLook::background); });
    connect(m_start, &QPushButton::clicked, this, [this] { pickColor(&ChartLook::gradientStart); });
    connect(m_end, &QPushButton::clicked, this, [this] { pickColor(&ChartLook::gradientEnd); });
    connect(m_gradient, &QGroupBox::toggled, this, [this](bool on) {
        m_look.gradient = on;
        apply();
    });
    connect(m_legend, &QCheckBox::toggled, this, [this](bool on) {
        m_look.legendVisible = on;
        apply();
    });
    connect(m_offsetX, &QSlider::valueChanged, this, [this](int v) {
        m_look.offsetX = v;
        apply();
    });
    connect(m_offsetY, &QSlider::valueChanged, this, [this](int v) {
        m_look.offsetY = v;
        apply();
    });
    connect(m_zoom, &QSlider::valueChanged, this, [this](int v) {
        m_look.zoomPercent = v;
        apply();
    });
    // Goes through the slider, so its valueChanged handler stores the value and applies it like a
    // drag would.
    connect(m_resetZoom, &QPushButton::clicked, this, [this] { m_zoom->setValue(100); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void ChartSettingsDialog::setBackground(const QColor &color)
{
    m_look.background = color;
    apply();
}

void ChartSettingsDialog::setGradientStart(const QColor &color)
{
    m_look.gradientStart = color;
    apply();
}

void ChartSettingsDialog::setGradientEnd(const QColor &color)
{
    m_look.gradientEnd = color;
    apply();
}

// The member pointer picks which colour of the look is edited, so one function serves all three
// buttons.
void ChartSettingsDialog::pickColor(QColor ChartLook::*member)
{
    const QColor chosen = QColorDialog::getColor(m_look.*member, this);
    // A cancelled colour dialog returns an invalid colour; the look stays as it was.
    if (!chosen.isValid())
        return;
    m_look.*member = chosen;
    apply();
}

// Every edit ends here. The refresh also updates what depends on other fields, such as the zoom
// label and the enabled buttons.
void ChartSettingsDialog::apply()
{
    m_chart->setLook(m_look);
    showLook();
}

void ChartSettingsDialog::showLook()
{
    // Held until the function returns. Without the blockers, setChecked() and setValue() would
    // call the handlers, which call apply() and so this function again, and a value clamped by a
    // slider would be written back into the look.
    const QSignalBlocker b1(m_gradient), b2(m_legend), b3(m_offsetX), b4(m_offsetY), b5(m_zoom);
    showColor(m_background, m_look.background);
    showColor(m_start, m_look.gradientStart);
    showColor(m_end, m_look.gradientEnd);
    m_gradient->setChecked(m_look.gradient);
    m_start->setEnabled(m_look.gradient);
    m_end->setEnabled(m_look.gradient);
    // The chart paints either the plain colour or the gradient, so only the buttons that have an
    // effect can be pressed.
    m_background->setEnabled(!m_look.gradient);
    m_legend->setChecked(m_look.legendVisible);
    m_offsetX->setValue(m_look.offsetX);
    m_offsetY->setValue(m_look.offsetY);
    m_zoom->setValue(m_look.zoomPercent);
    m_zoomValue->setText(QString::number(m_look.zoomPercent) + u'%');
    m_resetZoom->setEnabled(m_look.zoomPercent != 100);
}
