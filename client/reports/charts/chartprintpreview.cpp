/*
 * Previews a chart on one page and prints it with adjustable printer, orientation, margins and
 * detail. The controls hold the state: nearly every change ends in updatePreview(), which makes
 * the preview widget ask for the page, and paintPage() then reads the controls again. Printing
 * uses the same paintPage(), so paper and preview agree except for the margin frame. PrintChart()
 * is the entry point and owns the printer for as long as the dialog runs.
 */
#include "client/reports/charts/chartprintpreview.h"

#include "client/reports/charts/reportchart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The range is 0 to 100 mm in steps of tenths. The box has no parent yet; it gets one from the
// layout it is added to.
QDoubleSpinBox *marginBox()
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(u" mm"_s);
    return box;
}

}

// Chart and printer are only borrowed and must outlive the dialog. Initial values are set before
// the signals are connected, so filling the controls does not call the handlers.
ChartPrintPreview::ChartPrintPreview(ReportChart *chart, QPrinter *printer, QWidget *parent)
    : QDialog(parent), m_chart(chart), m_printer(printer)
{
    setWindowTitle(u"打印"_s);
    setModal(true);

    m_preview = new QPrintPreviewWidget(m_printer);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);

    auto *printerGroup = new QGroupBox(u"打印机"_s);
    auto *printerLayout = new QVBoxLayout(printerGroup);
    m_printers = new QComboBox;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    m_printers->addItems(names);
    // Gives -1 when the printer's name is not in the list; the box then keeps its own first
    // selection.
    const int current = int(names.indexOf(m_printer->printerName()));
    if (current >= 0)
        m_printers->setCurrentIndex(current);
    // Choosing a printer makes sense only for native output, not when the QPrinter writes a file.
    m_printers->setEnabled(!names.isEmpty() && m_printer->outputFormat() == QPrinter::NativeFormat);
    auto *setup = new QPushButton(u"打印设置"_s);
    printerLayout->addWidget(m_printers);
    printerLayout->addWidget(setup);

    auto *orientationGroup = new QGroupBox(u"纸张方向"_s);
    auto *orientationLayout = new QHBoxLayout(orientationGroup);
    m_portrait = new QRadioButton(u"纵向"_s);
    m_landscape = new QRadioButton(u"横向"_s);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    (m_printer->pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    auto *marginGroup = new QGroupBox(u"边距"_s);
    auto *marginLayout = new QFormLayout(marginGroup);
    m_left = marginBox();
    m_top = marginBox();
    m_right = marginBox();
    m_bottom = marginBox();
    marginLayout->addRow(u"左"_s, m_left);
    marginLayout->addRow(u"上"_s, m_top);
    marginLayout->addRow(u"右"_s, m_right);
    marginLayout->addRow(u"下"_s, m_bottom);
    m_showMargins = new QCheckBox(u"边距浏览"_s);
    m_showMargins->setChecked(true);
    auto *resetMargins = new QPushButton(u"恢复边距"_s);
    marginLayout->addRow(m_showMargins);
    marginLayout->addRow(resetMargins);

    auto *detailGroup = new QGroupBox(u"调整"_s);
    auto *detailLayout = new QHBoxLayout(detailGroup);
    m_fine = new QRadioButton(u"细微"_s);
    m_normal = new QRadioButton(u"普通"_s);
    m_fine->setChecked(true);
    detailLayout->addWidget(m_fine);
    detailLayout->addWidget(m_normal);

    m_proportional = new QCheckBox(u"成比例"_s);
    m_proportional->setChecked(true);
    auto *print = new QPushButton(u"打印"_s);
    auto *quit = new QPushButton(u"退出"_s);

    auto *side = new QVBoxLayout;
    side->addWidget(printerGroup);
    side->addWidget(orientationGroup);
    side->addWidget(marginGroup);
    side->addWidget(detailGroup);
    side->addWidget(m_proportional);
    side->addStretch();
    side->addWidget(print);
    side->addWidget(quit);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addLayout(side);
    resize(900, 640);

    setMargins(defaultMargins());

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ChartPrintPreview::paintPage);
    connect(m_printers, &QComboBox::currentIndexChanged, this, &ChartPrintPreview::choosePrinter);
    connect(setup, &QPushButton::clicked, this, [this] {
        QPageSetupDialog dialog(m_printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            (m_printer->pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
                ->setChecked(true);
            // Needed even if the orientation stayed the same, because paper size or other page
            // settings may have changed.
            m_preview->updatePreview();
        }
    });
    // One connection covers both directions: the two buttons exclude each other, so choosing
    // portrait switches this one off and reports false.
    connect(m_landscape, &QRadioButton::toggled, this, &ChartPrintPreview::setLandscape);
    for (QDoubleSpinBox *box : {m_left, m_top, m_right, m_bottom})
        connect(box, &QDoubleSpinBox::valueChanged, m_preview, &QPrintPreviewWidget::updatePreview);
    connect(m_showMargins, &QCheckBox::toggled, m_preview, &QPrintPreviewWidget::updatePreview);
    connect(resetMargins, &QPushButton::clicked, this, [this] { setMargins(defaultMargins()); });
    connect(m_fine, &QRadioButton::toggled, m_preview, &QPrintPreviewWidget::updatePreview);
    connect(m_proportional, &QCheckBox::toggled, m_preview, &QPrintPreviewWidget::updatePreview);
    connect(print, &QPushButton::clicked, this, &ChartPrintPreview::printNow);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

QMarginsF ChartPrintPreview::defaultMargins()
{
    return QMarginsF(15, 15, 15, 15);
}

QMarginsF ChartPrintPreview::margins() const
{
    return QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
}

void ChartPrintPreview::setMargins(const QMarginsF &millimetres)
{
    // Without blocking, each changed box would redraw the preview, up to four times and with half
    // of the margins still old. The single update at the end replaces these.
    for (QDoubleSpinBox *box : {m_left, m_top, m_right, m_bottom})
        box->blockSignals(true);
    m_left->setValue(millimetres.left());
    m_top->setValue(millimetres.top());
    m_right->setValue(millimetres.right());
    m_bottom->setValue(millimetres.bottom());
    for (QDoubleSpinBox *box : {m_left, m_top, m_right, m_bottom})
        box->blockSignals(false);
    m_preview->updatePreview();
}

void ChartPrintPreview::setLandscape(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_landscape->setChecked(landscape);
    m_preview->updatePreview();
}

// Does not redraw by itself: checking either button toggles m_fine if the choice changed, and that
// signal updates the preview.
void ChartPrintPreview::setFineDetail(bool fine)
{
    (fine ? m_fine : m_normal)->setChecked(true);
}

void ChartPrintPreview::setProportional(bool proportional)
{
    m_proportional->setChecked(proportional);
}

void ChartPrintPreview::choosePrinter(int index)
{
    // A combo box reports -1 when it has no current entry.
    if (index < 0)
        return;
    m_printer->setPrinterName(m_printers->itemText(index));
    m_preview->updatePreview();
}

void ChartPrintPreview::printNow()
{
    // print() requests the page through paintPage() before it returns, so the flag is up exactly
    // while the paper copy is drawn and keeps the margin frame off it. The dialog stays open
    // afterwards.
    m_printing = true;
    m_preview->print();
    m_printing = false;
}

// Draws the single page for preview and paper alike. The margins are turned from millimetres into
// device pixels and taken off the full sheet; the chart is then drawn straight into the remaining
// area or by way of a screen-sized picture.
void ChartPrintPreview::paintPage(QPrinter *printer)
{
    // The chart fills the page inside the margins; the printer's own margins are not added.
    printer->setFullPage(true);
    QPainter painter(printer);
    const QRectF page = printer->pageLayout().fullRectPixels(printer->resolution());
    // An inch has 25.4 mm: at 600 dots per inch this is about 23.6 pixels per mm, so a 15 mm
    // margin takes about 354 pixels.
    const qreal perMm = printer->resolution() / 25.4;
    const QMarginsF m = margins() * perMm;
    const QRectF area = page.marginsRemoved(m);
    // Large margins can use up the sheet: 100 mm left and right leave nothing of a page 148 mm
    // wide. The page then stays blank.
    if (area.width() <= 1 || area.height() <= 1)
        return;

    if (m_fine->isChecked()) {
        // Drawn directly with the printer's painter, so the chart can use the full resolution of
        // the page.
        m_chart->renderTo(&painter, area, m_proportional->isChecked());
    } else {
        // Normal detail: the chart as the screen shows it, scaled onto the page.
        QImage image(m_chart->size().expandedTo(QSize(200, 150)), QImage::Format_RGB32);
        // A new QImage has undefined contents, so it needs a background before the chart is drawn.
        image.fill(Qt::white);
        {
            // The inner block ends this painter before the image is used below.
            QPainter screen(&image);
            screen.setRenderHint(QPainter::Antialiasing);
            m_chart->renderTo(&screen, image.rect(), false);
        }
        QRectF to = area;
        if (m_proportional->isChecked()) {
            // Enlarges or shrinks the picture until it touches the area on one side, then centres
            // it. A picture of 800 x 600 in an area of 1000 x 1000 becomes 1000 x 750, with 125
            // free above and below.
            QSizeF fitted = image.size();
            fitted.scale(area.size(), Qt::KeepAspectRatio);
            to = QRectF(area.topLeft(), fitted);
            to.moveCenter(area.center());
        }
        painter.drawImage(to, image);
    }
    if (m_showMargins->isChecked() && !m_printing) {
        QPen pen(Qt::gray);
        pen.setStyle(Qt::DashLine);
        // A cosmetic pen keeps its width whatever the scale, so the frame stays thin when the
        // preview is zoomed.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
    }
}

void PrintChart(QWidget *parent, ReportChart *chart)
{
    // Without an installed printer the user gets a message and the preview does not open.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        QMessageBox::critical(parent, u"打印"_s, u"打印机没有安装。"_s);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Declared after the printer and so destroyed before it, which the dialog needs because it and
    // its preview widget hold a pointer to the printer.
    ChartPrintPreview preview(chart, &printer, parent);
    preview.exec();
}
