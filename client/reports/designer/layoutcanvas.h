#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QHash>
#include <QWidget>

// The drawing surface of the report editor: the bands one under the other, each headed by
// its name, with their items drawn as they print. Items are selected, moved and resized with
// the mouse (arrow keys nudge, Delete removes); a band's lower edge drags its height.
class LayoutCanvas : public QWidget
{
    Q_OBJECT
public:
    enum class Tool { Select, Label, Field, System, Line, Box };

    explicit LayoutCanvas(QWidget *parent = nullptr);

    void setLayout(const ReportLayout &layout);
    const ReportLayout &reportLayout() const { return m_layout; }
    ReportLayout &mutableLayout() { return m_layout; }
    // Captions shown for data fields (lower-case field → caption).
    void setFieldCaptions(const QHash<QString, QString> &captions) { m_captions = captions; update(); }
    void setTool(Tool tool);
    Tool tool() const { return m_tool; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }
    void select(int band, int item);
    ReportItem *currentItem();
    ReportBand *currentBand();

    // Adds an item to the selected band (the detail band when none is selected).
    void addItem(const ReportItem &item);
    void deleteSelected();
    // Called after the layout was changed from outside (the property panel).
    void layoutEdited();

    QSize sizeHint() const override;

    static constexpr int BandHeaderHeight = 18;

Q_SIGNALS:
    // Emitted before each change, so the editor can keep an undo step.
    void aboutToChange();
    void changed();
    void selectionChanged();
    void toolFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    double pxPerMm() const;
    int left() const;
    // Top of band i's drawing area (below its header strip), in pixels.
    int bandTop(int band) const;
    int bandAt(const QPoint &pos, bool *onLowerEdge = nullptr) const;
    QRectF itemRect(int band, int item) const;
    QString designText(const ReportItem &item) const;
    void resizeToContents();
    static double snap(double mm);

    ReportLayout m_layout;
    QHash<QString, QString> m_captions;
    Tool m_tool = Tool::Select;
    double m_zoom = 1.0;
    int m_band = -1;
    int m_item = -1;
    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    ReportItem m_pressItem;
    double m_pressBandHeight = 0;
    bool m_dragChanged = false;
};
