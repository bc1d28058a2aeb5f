#pragma once

#include "client/reports/charts/reportchart.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "统计图" page of the analysis windows: the chart with its tools beside it. The kinds
// to choose from, shape ("图形选择"), legend side ("图例位置"), the title ("表头") and its
// font, zoom in and out with restore, the chart settings, saving as a picture, printing
// and closing the window.
class ChartPanel : public QWidget
{
    Q_OBJECT

public:
    struct KindChoice
    {
        QString caption; // "方柱图"
        ReportChart::Kind kind;
        bool zoomable = true;
    };
    // The button captions, which differ a little from window to window.
    struct Captions
    {
        QString zoomIn = QStringLiteral("放大");
        QString zoomOut = QStringLiteral("缩小");
        QString restore = QStringLiteral("恢复");
        QString settings = QStringLiteral("设置");
        QString save = QStringLiteral("保存");
        QString print = QStringLiteral("打印");
        QString close = QStringLiteral("退出");
    };

    ChartPanel(const QList<KindChoice> &kinds, const Captions &captions, QWidget *parent = nullptr);

    ReportChart *chart() const { return m_chart; }
    QLineEdit *titleBox() const { return m_title; }
    QPushButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *zoomOutButton() const { return m_zoomOut; }
    QPushButton *restoreButton() const { return m_restore; }

    // The title box and the chart's title together.
    void setTitle(const QString &title);
    void chooseKind(int index);
    int kindIndex() const;
    void setLegendAlignment(Qt::Alignment alignment);

    void zoomIn();   // by a tenth
    void zoomOut();  // by a tenth
    void restoreZoom();

    // The save dialog's file types, in its order; the first is chosen at start.
    static QStringList pictureFilters();
    // The file name with the suffix of the chosen type added when it has none.
    static QString withSuffix(const QString &fileName, const QString &filter);
    // Saves the chart; a message box says so when it cannot be written.
    bool saveTo(const QString &fileName);

Q_SIGNALS:
    // The kind chosen by the user (the window redraws the data for it).
    void kindChosen(ReportChart::Kind kind);
    void closeRequested();

private:
    void zoomBy(double factor);
    void save();
    void chooseTitleFont();

    QList<KindChoice> m_kinds;
    ReportChart *m_chart;
    QButtonGroup *m_kindGroup;
    QButtonGroup *m_legendGroup;
    QLineEdit *m_title;
    QPushButton *m_zoomIn;
    QPushButton *m_zoomOut;
    QPushButton *m_restore;
};
