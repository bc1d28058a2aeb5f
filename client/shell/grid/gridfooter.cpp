/*
 * Paints one row of texts beneath a table view, each under its column. It keeps no column geometry
 * of its own: every paint reads positions and widths from the view's header, and the header's and
 * scroll bar's signals only trigger a repaint. Texts and alignments are keyed by logical column,
 * so they follow a column that is moved.
 */
#include "client/shell/grid/gridfooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    QHeaderView *header = view->horizontalHeader();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    setAutoFillBackground(true);
}

// Replaces both maps whole; a column missing from the new texts becomes blank.
void GridFooter::setTexts(const QHash<int, QString> &byColumn, const QHash<int, Qt::Alignment> &alignment)
{
    m_texts = byColumn;
    m_alignment = alignment;
    update();
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QHeaderView *header = m_view->horizontalHeader();
    // The footer lines up with the viewport, which starts right of the frame (and of the
    // vertical header when one is shown).
    const int offset = m_view->viewport()->mapTo(m_view, QPoint(0, 0)).x();
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        // The viewport position already includes scrolling: a section starting at 300, scrolled by
        // 120 with a frame of 1, is drawn at 181.
        const int x = header->sectionViewportPosition(logical) + offset;
        const QRect cell(x, 1, header->sectionSize(logical), height() - 1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_texts.value(logical);
        if (text.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        // A column without an entry in the alignment map is drawn at the left.
        p.drawText(cell.adjusted(4, 0, -4, 0), int(m_alignment.value(logical, Qt::AlignLeft) | Qt::AlignVCenter), text);
    }
}
