/*
 * Divides a report into pages once, at construction, and then paints those pages on request.
 * paginate() records for each placed band its top in millimetres and the rows it stands for;
 * paintPage() later gets the texts from itemText() and draws them with paintReportItem(). The
 * pixel scale enters only when painting, so page breaks do not depend on zoom or device. print()
 * and writePdf() both go through paintPage(), but only print() shrinks or shifts pages to fit the
 * printer's printable area.
 */
#include "client/reports/engine/reportrenderer.h"

#include "client/data/db/dbdate.h"
#include "client/data/format/fieldcaptions.h"
#include "client/data/format/fieldformat.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tries the value as a number first and by its type second. An explicit decimals value of 0 or
// more overrides the one derived from the field name; when neither gives a count, or the value
// does not convert to a number, the type decides.
QString displayText(const QVariant &value, const QString &field, int decimals)
{
    if (value.isNull() || !value.isValid())
        return {};
    const FieldClass cls = classifyField(field);
    const int n = decimals >= 0 ? decimals : decimalsFor(cls);
    if (n >= 0) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return formatNumber(d, n);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken to mean a plain date, so only the date is printed.
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd"_s) : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case QMetaType::QString: {
        // SQLite hands a stored date back in its stored text form; it prints as a date.
        const QString text = value.toString();
        // Only text of exactly 23 characters is parsed as a date; text of that length that does
        // not parse is printed unchanged.
        const QDateTime dt = text.size() == 23 ? QDateTime::fromString(text, QString::fromUtf16(DbDate::Format)) : QDateTime();
        if (!dt.isValid())
            return text;
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd"_s) : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole numbers print without decimals, others with two: 12.0 gives "12" and 12.5 gives
        // "12.50".
        return QString::number(d, 'f', std::floor(d) == d ? 0 : 2);
    }
    default:
        return value.toString();
    }
}

Qt::Alignment alignmentOf(TextAlign align)
{
    switch (align) {
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

// The rectangle is in device pixels, while line width and padding are millimetres scaled by
// pxPerMm. save() and restore() keep pen, font and clip from leaking into the next item.
void paintReportItem(QPainter &painter, const ReportItem &item, const QRectF &rect, double pxPerMm,
                     const QString &text, const QString &defaultFamily)
{
    painter.save();
    QPen pen(Qt::black);
    // At least one pixel wide, so thin lines survive small scales: 0.1 mm at 4 pixels per mm would
    // be 0.4 and becomes 1.
    pen.setWidthF(qMax(1.0, item.lineWidth * pxPerMm));
    switch (item.kind) {
    case ItemKind::Line:
        painter.setPen(pen);
        // A line runs along the longer side of its box.
        if (rect.width() >= rect.height())
            painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
        else
            painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.left(), rect.bottom()));
        break;
    case ItemKind::Box:
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        break;
    default: {
        if (item.border) {
            QPen thin(Qt::black);
            thin.setWidthF(qMax(1.0, 0.15 * pxPerMm));
            painter.setPen(thin);
            painter.drawRect(rect);
        }
        QFont font(item.fontFamily.isEmpty() ? defaultFamily : item.fontFamily);
        // Point sizes are physical: convert through the device's own resolution so that the
        // same item is as large on paper as in the preview at 100%.
        const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
        // A 10 point font at 300 dpi (11.81 pixels per mm) is 41.7 pixels and goes back to 10
        // points. On a 96 dpi screen at 200% (7.56 pixels per mm) it is 26.7 pixels, set as 20
        // points, so text grows with the zoom.
        const double pixels = item.fontSize / 72.0 * 25.4 * pxPerMm;
        font.setPointSizeF(qMax(1.0, pixels * 72.0 / dpi));
        font.setBold(item.bold);
        font.setItalic(item.italic);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double pad = 0.8 * pxPerMm;
        const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
        // Text is cut at the left and right edges of its box but may run 1 mm over the top and
        // bottom, so a slightly low box does not clip its letters. Intersecting keeps any clip the
        // caller has set.
        painter.setClipRect(rect.adjusted(0, -pxPerMm, 0, pxPerMm), Qt::IntersectClip);
        painter.drawText(inner, int(alignmentOf(item.align) | Qt::AlignVCenter | Qt::TextSingleLine), text);
        break;
    }
    }
    painter.restore();
}

ReportRenderer::ReportRenderer(const ReportLayout &layout, const ReportData &data, int rowsPerPage)
    : m_layout(layout)
    , m_data(data)
    , m_printedAt(QDateTime::currentDateTime())
    , m_rowsPerPage(qMax(0, rowsPerPage))
{
    // Must come before paginate(), because the pages keep pointers to the bands of m_layout;
    // reordering the bands later would leave those pointers at the wrong ones.
    m_layout.sortBands();
    paginate();
}

void ReportRenderer::paginate()
{
    const ReportBand *title = m_layout.band(BandKind::Title);
    const ReportBand *pageHeader = m_layout.band(BandKind::PageHeader);
    const ReportBand *columnHeader = m_layout.band(BandKind::ColumnHeader);
    const ReportBand *groupHeader = m_layout.band(BandKind::GroupHeader);
    const ReportBand *detail = m_layout.band(BandKind::Detail);
    const ReportBand *groupFooter = m_layout.band(BandKind::GroupFooter);
    const ReportBand *summary = m_layout.band(BandKind::Summary);
    const ReportBand *pageFooter = m_layout.band(BandKind::PageFooter);

    const double top = m_layout.marginTop;
    // The page footer's height is reserved here, but the footer is never placed as a band;
    // paintPage() draws it. A 297 mm page with a 10 mm margin and an 8 mm footer leaves room down
    // to 279 mm.
    const double bottom = m_layout.pageHeight - m_layout.marginBottom - (pageFooter ? pageFooter->height : 0);
    double y = top;
    bool content = false; // the page holds more than its repeated headers
    int rowsOnPage = 0;

    // Repeated headers leave `content` false, so a page holding nothing else still counts as empty
    // for place(). The title goes on the first page only, above the page header.
    auto newPage = [&] {
        m_pages.append(Page{});
        y = top;
        content = false;
        rowsOnPage = 0;
        if (m_pages.size() == 1 && title) {
            // Row -1 marks a band outside the rows, and the range 0 to last lets an aggregate in
            // it cover the whole report, not just this page.
            m_pages.last().bands.append({title, y, -1, 0, m_data.rowCount() - 1});
            y += title->height;
        }
        if (pageHeader) {
            m_pages.last().bands.append({pageHeader, y, -1, 0, m_data.rowCount() - 1});
            y += pageHeader->height;
        }
        if (columnHeader) {
            m_pages.last().bands.append({columnHeader, y, -1, 0, m_data.rowCount() - 1});
            y += columnHeader->height;
        }
    };
    auto place = [&](const ReportBand *band, int row, int first, int last) {
        if (!band)
            return;
        // A band that does not fit goes to the next page; one taller than a whole page is
        // printed on a page of its own and cut at the bottom.
        if (y + band->height > bottom + 1e-6 && content)
            newPage();
        // The fit test above allows 1e-6 mm for rounding in the summed heights. It also needs
        // `content`, since otherwise a band taller than a page would leave a page with only
        // headers before it. With the bottom at 279, a 6 mm band at 275 would end at 281 and moves
        // on.
        m_pages.last().bands.append({band, y, row, first, last});
        y += band->height;
        content = true;
    };

    // place() appends to the last page, so one must exist first. This also gives a report without
    // rows one page.
    newPage();
    const int rows = m_data.rowCount();
    // When there is a group header its field counts, even if empty; the footer's field is used
    // only without a header.
    const QString groupField = groupHeader ? groupHeader->groupField : (groupFooter ? groupFooter->groupField : QString());
    int groupStart = 0;
    for (int r = 0; r < rows; ++r) {
        // Only neighbouring rows are compared, so the data must arrive sorted by the group field:
        // A, A, B, A makes three groups, with rows 0 to 1, 2 and 3.
        if (!groupField.isEmpty() && r > 0 && m_data.value(r, groupField) != m_data.value(r - 1, groupField)) {
            // The footer belongs to the group just ended, so it gets that group's last row and
            // range, and must be placed before groupStart moves on.
            place(groupFooter, r - 1, groupStart, r - 1);
            groupStart = r;
        }
        if (!groupField.isEmpty() && r == groupStart)
            place(groupHeader, r, r, r);
        // A limit of 0 means that height alone breaks pages. With a limit of 20 the 21st row
        // starts a new page; newPage() resets the count whichever cause broke the page.
        if (m_rowsPerPage > 0 && rowsOnPage >= m_rowsPerPage)
            newPage();
        place(detail, r, r, r);
        if (detail)
            ++rowsOnPage;
    }
    if (!groupField.isEmpty() && rows > 0)
        place(groupFooter, rows - 1, groupStart, rows - 1);
    // Without rows the range is 0 to -1, so the aggregate loop in itemText() does not run and
    // totals print as zero.
    place(summary, -1, 0, rows - 1);
}

// A negative row means the band stands outside the rows; `first` and `last` are inclusive and
// matter only to aggregates; `page` counts from 0.
QString ReportRenderer::itemText(const ReportItem &item, int row, int first, int last, int page) const
{
    switch (item.kind) {
    case ItemKind::Label: {
        // Labels try three sources in turn: the caption of the goods field behind the tag, a
        // parameter with the item's name, and last the text in the layout.
        if (item.tag >= 1001 && item.tag <= 1010) {
            const QString caption = goodFieldCaptions().value(goodsFieldForTag(item.tag).toLower());
            if (!caption.isEmpty())
                return caption;
        }
        if (!item.name.isEmpty() && m_data.hasParameter(item.name))
            return m_data.parameter(item.name).toString();
        return item.text;
    }
    case ItemKind::Field: {
        if (item.aggregate == Aggregate::None) {
            // Outside the rows (title, headers) a field shows a parameter, or the first row.
            if (row < 0 && m_data.hasParameter(item.field))
                return displayText(m_data.parameter(item.field), item.field, item.decimals);
            return displayText(m_data.value(row < 0 ? 0 : row, item.field), item.field, item.decimals);
        }
        double sum = 0;
        int count = 0;
        // Null values are neither added nor counted: 5, null, 7 gives a sum of 12 and a count of
        // 2.
        for (int r = first; r <= last && r < m_data.rowCount(); ++r) {
            const QVariant v = m_data.value(r, item.field);
            if (v.isNull())
                continue;
            sum += v.toDouble();
            ++count;
        }
        if (item.aggregate == Aggregate::Count)
            return QString::number(count);
        const FieldClass cls = classifyField(item.field);
        // The item's own setting comes first, then the field's class, and two decimals for a field
        // without a class.
        const int decimals = item.decimals >= 0 ? item.decimals : (cls == FieldClass::None ? 2 : decimalsFor(cls));
        return formatNumber(sum, decimals);
    }
    case ItemKind::System:
        switch (item.system) {
        case SystemField::PageNumber: return QString::number(page + 1);
        case SystemField::PageCount: return QString::number(pageCount());
        case SystemField::PageOfPages: return u"第 %1 页 / 共 %2 页"_s.arg(page + 1).arg(pageCount());
        case SystemField::Date: return m_printedAt.date().toString(u"yyyy-MM-dd"_s);
        case SystemField::DateTime: return m_printedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
        case SystemField::CompanyName: return m_data.parameter(u"CorpName"_s).toString();
        }
        return {};
    case ItemKind::Line:
    case ItemKind::Box:
        break;
    }
    return {};
}

// An index outside the pages paints nothing. Item positions are relative to the left margin and
// the band's top: margin 10, x 5 and 4 pixels per mm give pixel 60.
void ReportRenderer::paintPage(QPainter &painter, int index, double pxPerMm) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    const Page &page = m_pages.at(index);
    auto paintBand = [&](const ReportBand *band, double top, int row, int first, int last) {
        for (const ReportItem &item : band->items) {
            const QRectF rect((m_layout.marginLeft + item.x) * pxPerMm, (top + item.y) * pxPerMm,
                              item.width * pxPerMm, item.height * pxPerMm);
            paintReportItem(painter, item, rect, pxPerMm, itemText(item, row, first, last, index), m_layout.fontFamily);
        }
    };
    for (const Placed &placed : page.bands)
        paintBand(placed.band, placed.top, placed.row, placed.first, placed.last);
    // The footer sits at a fixed height, in the space paginate() kept free, even when the page is
    // only partly filled. Its aggregates cover all rows.
    if (const ReportBand *footer = m_layout.band(BandKind::PageFooter))
        paintBand(footer, m_layout.pageHeight - m_layout.marginBottom - footer->height, -1, 0, m_data.rowCount() - 1);
}

void ReportRenderer::preparePrinter(QPrinter *printer, const ReportLayout &layout)
{
    const bool landscape = layout.pageWidth > layout.pageHeight;
    // QPageLayout expects the portrait size plus an orientation, so the shorter side goes first:
    // 297 x 210 becomes 210 x 297 with Landscape. Margins are zero because paintPage() adds the
    // layout's own.
    const QSizeF portrait(qMin(layout.pageWidth, layout.pageHeight), qMax(layout.pageWidth, layout.pageHeight));
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

QRectF ReportRenderer::printableArea(const QPrinter *printer)
{
    const QPageLayout page = printer->pageLayout();
    const QRectF paper = page.fullRect(QPageLayout::Millimeter);
    // minimumMargins() comes in the page layout's current unit, while the paper rectangle is asked
    // for in millimetres; a margin of 0.25 inch becomes 6.35 mm.
    double toMm = 25.4 / 72; // points
    switch (page.units()) {
    case QPageLayout::Millimeter: toMm = 1; break;
    case QPageLayout::Inch: toMm = 25.4; break;
    case QPageLayout::Pica: toMm = 25.4 / 6; break;
    case QPageLayout::Didot: toMm = 0.375; break;
    case QPageLayout::Cicero: toMm = 4.5; break;
    case QPageLayout::Point: break;
    }
    const QMarginsF edge = page.minimumMargins() * toMm;
    return QRectF(paper.left() + edge.left(), paper.top() + edge.top(), paper.width() - edge.left() - edge.right(),
                  paper.height() - edge.top() - edge.bottom());
}

// Works in millimetres and never enlarges. It returns the identity when everything already fits or
// the printable area is empty.
QTransform ReportRenderer::fitToPrintable(const ReportLayout &layout, const QRectF &printableMm)
{
    // What a page covers: the area inside the margins, and any item that reaches past it.
    QRectF used(layout.marginLeft, layout.marginTop, layout.bodyWidth(), layout.bodyHeight());
    for (const ReportBand &band : layout.bands)
        for (const ReportItem &item : band.items) {
            // QRectF's edge setters leave the opposite edge in place, so each item can only widen
            // the area. Vertical overhang is measured against the band and assumed at the page's
            // edge: an item at y 6, 4 high, in an 8 mm band adds 2 mm below.
            const double left = layout.marginLeft + item.x;
            used.setLeft(qMin(used.left(), left));
            used.setRight(qMax(used.right(), left + item.width));
            used.setTop(qMin(used.top(), layout.marginTop + qMin(0.0, item.y)));
            used.setBottom(qMax(used.bottom(), layout.pageHeight - layout.marginBottom
                                                   + qMax(0.0, item.y + item.height - band.height)));
        }
    if (printableMm.isEmpty() || printableMm.contains(used))
        return {};
    const double scale = qMin(1.0, qMin(printableMm.width() / used.width(), printableMm.height() / used.height()));
    const double width = used.width() * scale;
    const double height = used.height() * scale;
    // Moves no further than needed: content from 2 to 192 on a printable 5 to 205 keeps its size
    // and shifts 3 mm right.
    const double left = qBound(printableMm.left(), used.left(), printableMm.right() - width);
    const double top = qBound(printableMm.top(), used.top(), printableMm.bottom() - height);
    // Scaling applies to a point first and the shift second, hence the scaled edge in the
    // subtraction.
    return QTransform::fromTranslate(left - used.left() * scale, top - used.top() * scale).scale(scale, scale);
}

void ReportRenderer::print(QPrinter *printer) const
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const double pxPerMm = printer->resolution() / 25.4;
    // The fit is in millimetres but painting is in pixels, so the transform below converts to
    // millimetres, fits, and converts back. It stays set on the painter for all pages.
    const QTransform fit = fitToPrintable(m_layout, printableArea(printer));
    // The same move in printer pixels.
    painter.setTransform(QTransform::fromScale(1 / pxPerMm, 1 / pxPerMm) * fit * QTransform::fromScale(pxPerMm, pxPerMm));
    for (int i = 0; i < pageCount(); ++i) {
        // begin() has already opened the first page, so a new one is asked for only between pages.
        if (i > 0)
            printer->newPage();
        paintPage(painter, i, pxPerMm);
    }
    painter.end();
}

bool ReportRenderer::writePdf(const QString &fileName) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setCreator(u"Pelda"_s);
    printer.setDocName(m_layout.title);
    // Page size and output file have to be set before begin(), which starts the document.
    preparePrinter(&printer, m_layout);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(painter, i, pxPerMm);
    }
    // False means the painter could not start or finish; the pages themselves report no errors.
    return painter.end();
}
