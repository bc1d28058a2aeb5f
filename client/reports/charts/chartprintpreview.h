#pragma once

#include <QDialog>
#include <QMarginsF>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;
class ReportChart;

// "打印": a page with the chart on it, the printer, orientation, margins and detail to choose,
// then "打印" sends it and "退出" closes.
class ChartPrintPreview : public QDialog
{
    Q_OBJECT

public:
    ChartPrintPreview(ReportChart *chart, QPrinter *printer, QWidget *parent = nullptr);

    static QMarginsF defaultMargins(); // millimetres

    QMarginsF margins() const;
    void setMargins(const QMarginsF &millimetres);
    void setLandscape(bool landscape);
    void setFineDetail(bool fine);
    void setProportional(bool proportional);
    QPrintPreviewWidget *preview() const { return m_preview; }

public Q_SLOTS:
    void printNow();

private:
    void paintPage(QPrinter *printer);
    void choosePrinter(int index);

    ReportChart *m_chart;
    QPrinter *m_printer;
    QPrintPreviewWidget *m_preview;
    QComboBox *m_printers;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_bottom;
    QCheckBox *m_showMargins;
    QRadioButton *m_fine;
    QRadioButton *m_normal;
    QCheckBox *m_proportional;
    bool m_printing = false;
};

// The chart window's "打印": without an installed printer the error "打印机没有安装。",
// otherwise the preview on the default printer.
void PrintChart(QWidget *parent, ReportChart *chart);
