#pragma once

#include <QRectF>
#include <QTransform>

#include "client/data/reporting/reportlayout.h"
#include "client/reports/engine/reportdata.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

// Lays a report out into pages and paints them on any device (preview, printer, PDF).
// Page breaks depend on band heights alone, so the page count is known before painting
// and "第 1 页 / 共 3 页" is right on every page.
class ReportRenderer
{
public:
    // `rowsPerPage` > 0 starts a new page after that many detail rows (bill forms).
    ReportRenderer(const ReportLayout &layout, const ReportData &data, int rowsPerPage = 0);

    int pageCount() const { return int(m_pages.size()); }
    const ReportLayout &layout() const { return m_layout; }
    // Paints page `index` with its top left at the painter's origin, `pxPerMm` device pixels
    // to the millimetre.
    void paintPage(QPainter &painter, int index, double pxPerMm) const;
    // Sets the printer's paper to the layout's and prints every page.
    void print(QPrinter *printer) const;
    static void preparePrinter(QPrinter *printer, const ReportLayout &layout);
    // The part of the paper a printer can print on, in millimetres from the paper's corner.
    static QRectF printableArea(const QPrinter *printer);
    // How to place a page so that every band and item lands inside `printableMm`: nothing
    // when it already does, else moved and, only if it must, shrunk (millimetres to
    // millimetres). A printer's unprintable edge or a smaller paper would cut it otherwise.
    static QTransform fitToPrintable(const ReportLayout &layout, const QRectF &printableMm);
    // Writes a PDF file; false when the file cannot be written.
    bool writePdf(const QString &fileName) const;

    // The text an item shows in a band placed for `row` (or the rows first..last for totals).
    QString itemText(const ReportItem &item, int row, int first, int last, int page) const;

private:
    struct Placed
    {
        const ReportBand *band;
        double top;   // millimetres from the page top
        int row;      // the row a detail or group band prints, -1 otherwise
        int first;    // rows a total covers
        int last;
    };
    struct Page
    {
        QList<Placed> bands;
    };

    void paginate();

    ReportLayout m_layout;
    ReportData m_data;
    QList<Page> m_pages;
    QDateTime m_printedAt;
    int m_rowsPerPage = 0;
};

// Draws one item into `rect` (device pixels) the same way in the report and the designer.
void paintReportItem(QPainter &painter, const ReportItem &item, const QRectF &rect, double pxPerMm,
                     const QString &text, const QString &defaultFamily);
