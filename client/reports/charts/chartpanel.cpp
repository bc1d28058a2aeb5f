/*
 * Places a chart beside its controls and keeps the two in step. Clicks on the radio buttons arrive
 * as list positions, which chooseKind() and the legend handler translate into chart settings; the
 * public setters take the opposite way and also update the buttons or the title box. Zooming
 * passes through zoomBy() and restoreZoom(), which switch the restore button along with the
 * chart's percentage. Kind changes by the user and the wish to close are passed on as signals for
 * the owning window to act on.
 */
#include "client/reports/charts/chartpanel.h"

#include "client/reports/charts/chartprintpreview.h"
#include "client/reports/charts/chartsettingsdialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

struct LegendSide
{
    QString caption;
    Qt::Alignment alignment;
};

// The position in this list serves as the button id in the legend group, so both loops and the
// click handler depend on the same order. The list is built once, at the first call.
const QList<LegendSide> &legendSides()
{
    static const QList<LegendSide> sides = {{u"左边"_s, Qt::AlignLeft},
                                            {u"右边"_s, Qt::AlignRight},
                                            {u"顶部"_s, Qt::AlignTop},
                                            {u"底部"_s, Qt::AlignBottom}};
    return sides;
}

}

ChartPanel::ChartPanel(const QList<KindChoice> &kinds, const Captions &captions, QWidget *parent)
    : QWidget(parent), m_kinds(kinds), m_chart(new ReportChart)
{
    auto *kindBox = new QGroupBox(u"图形选择"_s);
    auto *kindLayout = new QVBoxLayout(kindBox);
    m_kindGroup = new QButtonGroup(this);
    for (int i = 0; i < kinds.size(); ++i) {
        auto *button = new QRadioButton(kinds.at(i).caption);
        // The id is the index into m_kinds, which lets the click handler and chooseKind() look up
        // the kind directly.
        m_kindGroup->addButton(button, i);
        kindLayout->addWidget(button);
    }

    auto *legendBox = new QGroupBox(u"图例位置"_s);
    auto *legendLayout = new QGridLayout(legendBox);
    m_legendGroup = new QButtonGroup(this);
    for (int i = 0; i < legendSides().size(); ++i) {
        auto *button = new QRadioButton(legendSides().at(i).caption);
        m_legendGroup->addButton(button, i);
        // Two buttons to a row: index 2, the top side, lands in row 1, column 0.
        legendLayout->addWidget(button, i / 2, i % 2);
    }

    auto *titleBox = new QGroupBox(u"表头"_s);
    auto *titleLayout = new QVBoxLayout(titleBox);
    m_title = new QLineEdit;
    auto *font = new QPushButton(u"字体..."_s);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(font);

    m_zoomIn = new QPushButton(captions.zoomIn);
    m_zoomOut = new QPushButton(captions.zoomOut);
    m_restore = new QPushButton(captions.restore);
    m_restore->setEnabled(false);
    auto *settings = new QPushButton(captions.settings);
    auto *saveButton = new QPushButton(captions.save);
    auto *print = new QPushButton(captions.print);
    auto *close = new QPushButton(captions.close);

    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(m_zoomIn);
    zoomRow->addWidget(m_zoomOut);
    auto *side = new QVBoxLayout;
    side->addWidget(kindBox);
    side->addWidget(legendBox);
    side->addWidget(titleBox);
    side->addLayout(zoomRow);
    side->addWidget(m_restore);
    side->addWidget(settings);
    side->addWidget(saveButton);
    side->addWidget(print);
    side->addStretch();
    side->addWidget(close);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_chart, 1);
    auto *sideWidget = new QWidget;
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(170);
    layout->addWidget(sideWidget);

    // idClicked is sent for clicks and not for setChecked(), so choosing a kind from code does not
    // emit kindChosen. The chart is switched before the signal goes out, so a receiver already
    // finds the new kind in place.
    connect(m_kindGroup, &QButtonGroup::idClicked, this, [this](int id) {
        chooseKind(id);
        Q_EMIT kindChosen(m_kinds.at(id).kind);
    });
    connect(m_legendGroup, &QButtonGroup::idClicked, this,
            [this](int id) { m_chart->setLegendAlignment(legendSides().at(id).alignment); });
    // textEdited reports typing only; a title set from code reaches the chart through setTitle()
    // instead.
    connect(m_title, &QLineEdit::textEdited, m_chart, &ReportChart::setTitle);
    connect(font, &QPushButton::clicked, this, &ChartPanel::chooseTitleFont);
    connect(m_zoomIn, &QPushButton::clicked, this, &ChartPanel::zoomIn);
    connect(m_zoomOut, &QPushButton::clicked, this, &ChartPanel::zoomOut);
    connect(m_restore, &QPushButton::clicked, this, &ChartPanel::restoreZoom);
    connect(settings, &QPushButton::clicked, this, [this] {
        ChartSettingsDialog dialog(m_chart, this);
        dialog.exec();
        // The settings dialog works on the chart itself and may have changed its zoom, so the
        // button's state is worked out again from the percentage.
        m_restore->setEnabled(m_chart->zoomPercent() != 100);
    });
    connect(saveButton, &QPushButton::clicked, this, &ChartPanel::save);
    connect(print, &QPushButton::clicked, this, [this] { PrintChart(this, m_chart); });
    connect(close, &QPushButton::clicked, this, &ChartPanel::closeRequested);

    // The first kind is the initial choice; with an empty list no kind button is checked.
    if (!kinds.isEmpty())
        chooseKind(0);
    setLegendAlignment(Qt::AlignRight);
}

void ChartPanel::setTitle(const QString &title)
{
    m_title->setText(title);
    m_chart->setTitle(title);
}

void ChartPanel::chooseKind(int index)
{
    // Also turns away -1, the value kindIndex() returns when no button is checked.
    if (index < 0 || index >= m_kinds.size())
        return;
    m_kindGroup->button(index)->setChecked(true);
    const KindChoice &choice = m_kinds.at(index);
    // Zoom left over from the previous kind is taken back before a kind without zoom is shown,
    // since its zoom buttons are disabled below.
    if (!choice.zoomable)
        restoreZoom();
    m_zoomIn->setEnabled(choice.zoomable);
    m_zoomOut->setEnabled(choice.zoomable);
    m_chart->setKind(choice.kind);
}

int ChartPanel::kindIndex() const
{
    return m_kindGroup->checkedId();
}

// An alignment other than the four listed sides still goes to the chart, but then the checked
// button does not change.
void ChartPanel::setLegendAlignment(Qt::Alignment alignment)
{
    for (int i = 0; i < legendSides().size(); ++i)
        if (legendSides().at(i).alignment == alignment)
            m_legendGroup->button(i)->setChecked(true);
    m_chart->setLegendAlignment(alignment);
}

void ChartPanel::zoomIn()
{
    zoomBy(1.1);
}

void ChartPanel::zoomOut()
{
    zoomBy(0.9);
}

// Each step multiplies the current percentage and rounds it to a whole number: zooming in from 100
// asks for 110, then 121, then 133. In and out do not cancel exactly, as 110 * 0.9 gives 99, so
// restoreZoom() is the way back to exactly 100.
void ChartPanel::zoomBy(double factor)
{
    m_chart->setZoomPercent(qRound(m_chart->zoomPercent() * factor));
    m_restore->setEnabled(true);
}

void ChartPanel::restoreZoom()
{
    m_chart->setZoomPercent(100);
    m_restore->setEnabled(false);
}

void ChartPanel::chooseTitleFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_chart->titleFont(), this, u"字体"_s);
    // When the font dialog is cancelled, ok is false and the title keeps its font.
    if (ok)
        m_chart->setTitleFont(font);
}

QStringList ChartPanel::pictureFilters()
{
    return {u"Bitmap(*.BMP)"_s, u"PNG(*.PNG)"_s, u"SVG(*.SVG)"_s, u"PDF(*.PDF)"_s};
}

QString ChartPanel::withSuffix(const QString &fileName, const QString &filter)
{
    // An ending the user typed wins over the chosen type: "sales.png" stays as it is even with the
    // BMP filter.
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    // Picks the letters after "*." from the filter: "sales" with "PNG(*.PNG)" becomes "sales.png".
    // A filter without such a pattern leaves the name unchanged.
    static const QRegularExpression pattern(u"\\*\\.(\\w+)"_s);
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? fileName + u'.' + match.captured(1).toLower() : fileName;
}

bool ChartPanel::saveTo(const QString &fileName)
{
    if (m_chart->savePicture(fileName))
        return true;
    QMessageBox::warning(this, u"保存"_s, u"图形无法保存到 "_s + QDir::toNativeSeparators(fileName));
    return false;
}

void ChartPanel::save()
{
    const QStringList filters = pictureFilters();
    // Goes in as the preselected type and comes back as the one the user chose, which withSuffix()
    // needs.
    QString filter = filters.first();
    const QString fileName =
        QFileDialog::getSaveFileName(this, u"保存"_s, QString(), filters.join(u";;"_s), &filter);
    // The name is empty when the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    saveTo(withSuffix(fileName, filter));
}
